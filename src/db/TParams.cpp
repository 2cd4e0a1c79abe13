#include "db/TParams.h"

#include "db/EDatabaseError.h"

namespace rudavi {

void TParam::SetValue(const QVariant& value) {
    m_value = value;
    switch (value.typeId()) {
    case QMetaType::QString:
        DataType = ftString;
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        DataType = ftInteger;
        break;
    case QMetaType::Double:
        DataType = ftFloat;
        break;
    case QMetaType::Bool:
        DataType = ftBoolean;
        break;
    case QMetaType::QDateTime:
        DataType = ftDateTime;
        break;
    case QMetaType::QDate:
        DataType = ftDate;
        break;
    case QMetaType::QTime:
        DataType = ftTime;
        break;
    case QMetaType::QByteArray:
        DataType = ftBlob;
        break;
    default:
        break;
    }
}

TParam& TParams::Items(int index) {
    if (index < 0 || index >= Count())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items[static_cast<size_t>(index)];
}

const TParam& TParams::Items(int index) const {
    return const_cast<TParams*>(this)->Items(index);
}

TParam* TParams::FindParam(const QString& name) {
    for (TParam& param : m_items)
        if (param.Name.compare(name, Qt::CaseInsensitive) == 0) return &param;
    return nullptr;
}

TParam& TParams::ParamByName(const QString& name) {
    if (TParam* param = FindParam(name)) return *param;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

void TParams::Rebuild(const QStringList& names) {
    std::vector<TParam> rebuilt;
    rebuilt.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : names) {
        if (TParam* old = FindParam(name)) {
            TParam kept = *old;
            kept.Name = name;
            rebuilt.push_back(kept);
        } else {
            rebuilt.emplace_back(name);
        }
    }
    m_items = std::move(rebuilt);
}

} // namespace rudavi
