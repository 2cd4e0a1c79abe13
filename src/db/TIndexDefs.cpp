/*
 * Splits an index definition's ";"-separated field lists into trimmed names and merges them, and
 * looks up definitions by position.
 */
#include "db/TIndexDefs.h"

#include "db/EDatabaseError.h"

namespace rudavi {

namespace {
QStringList SplitFields(const QString& fields) {
    QStringList result;
    // Blank parts are dropped, so "A; ;B;" gives A and B.
    for (const QString& part : fields.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) result << name;
    }
    return result;
}
} // namespace

QStringList TIndexDef::FieldList() const {
    return SplitFields(Fields);
}

QStringList TIndexDef::DescFieldList() const {
    return SplitFields(DescFields);
}

QStringList TIndexDef::IndexedFieldList() const {
    QStringList result = FieldList();
    // A descending field that Fields already names in any case is not added twice: "A;B" with
    // "b;C" gives A, B, C.
    for (const QString& field : DescFieldList())
        if (!result.contains(field, Qt::CaseInsensitive)) result << field;
    return result;
}

const TIndexDef& TIndexDefs::Item(int index) const {
    if (index < 0 || index >= Count())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return items_[static_cast<size_t>(index)];
}

} // namespace rudavi
