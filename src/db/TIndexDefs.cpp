#include "db/TIndexDefs.h"

#include "db/EDatabaseError.h"

namespace rudavi {

QStringList TIndexDef::FieldList() const {
    QStringList result;
    for (const QString& part : Fields.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) result << name;
    }
    return result;
}

const TIndexDef& TIndexDefs::Item(int index) const {
    if (index < 0 || index >= Count())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items[static_cast<size_t>(index)];
}

} // namespace rudavi
