/*
 * Looks up field definitions by position, raising EDatabaseError when out of range, or by name
 * without regard to case, where the first match wins.
 */
#include "db/TFieldDefs.h"

#include "db/EDatabaseError.h"

namespace rudavi {

const TFieldDef& TFieldDefs::Item(int index) const {
    if (index < 0 || index >= Count())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return items_[static_cast<size_t>(index)];
}

const TFieldDef* TFieldDefs::Find(const QString& name) const {
    for (const TFieldDef& def : items_)
        if (def.Name.compare(name, Qt::CaseInsensitive) == 0) return &def;
    return nullptr;
}

} // namespace rudavi
