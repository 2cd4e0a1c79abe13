/*
 * Holds a dataset's named parameters in order, finds them by name without regard to case, and
 * compares two lists. It saves and loads the list as a QDataStream block: a marker, a count, then
 * each parameter's name, type number and value. Rebuild sets the list to a given order of names
 * and keeps the values of names already present.
 */
#include "db/TParams.h"

#include "db/EDatabaseError.h"

#include <QDataStream>
#include <QIODevice>

namespace rudavi {

void TParam::SetValue(const QVariant& value) {
    value_ = value;
    // The value's type sets DataType; any other type, a null QVariant among them, leaves DataType
    // as it was.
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
    return items_[static_cast<size_t>(index)];
}

TParam* TParams::FindParam(const QString& name) {
    for (TParam& param : items_)
        if (param.Name.compare(name, Qt::CaseInsensitive) == 0) return &param;
    return nullptr;
}

TParam& TParams::ParamByName(const QString& name) {
    if (TParam* param = FindParam(name)) return *param;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

namespace {
// The class library's value marker of a collection.
constexpr quint8 kCollectionMarker = 14;
// A fixed stream version keeps the blocks written by WriteData readable by ReadData under any Qt
// version that runs them.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
} // namespace

bool TParams::SameAs(const TParams& other) const {
    if (items_.size() != other.items_.size()) return false;
    for (size_t i = 0; i < items_.size(); ++i) {
        const TParam& a = items_[i];
        const TParam& b = other.items_[i];
        // Lists are compared position by position, so the same parameters in another order are not
        // the same.
        if (a.Name.compare(b.Name, Qt::CaseInsensitive) != 0 || a.DataType != b.DataType ||
            a.Value() != b.Value() || a.IsNull() != b.IsNull())
            return false;
    }
    return true;
}

QByteArray TParams::WriteData() const {
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kCollectionMarker << static_cast<qint32>(items_.size());
    for (const TParam& param : items_)
        out << param.Name << static_cast<qint32>(param.DataType) << param.Value();
    return data;
}

void TParams::ReadData(const QByteArray& data) {
    // Every failure raises this one error, and items_ is replaced only after the whole block is
    // read, so a damaged block leaves the list as it was.
    const EDatabaseError invalid(QStringLiteral("Invalid parameter data"));
    QDataStream in(data);
    in.setVersion(kStreamVersion);
    quint8 marker = 0;
    qint32 count = 0;
    in >> marker >> count;
    // Each parameter takes at least a few bytes: a count beyond the block is a damaged block.
    if (in.status() != QDataStream::Ok || marker != kCollectionMarker || count < 0 || count > data.size())
        throw invalid;
    std::vector<TParam> items;
    for (qint32 i = 0; i < count; ++i) {
        QString name;
        qint32 type = 0;
        QVariant value;
        in >> name >> type >> value;
        if (in.status() != QDataStream::Ok || type < ftUnknown || type > ftGuid) throw invalid;
        TParam param(name);
        // SetValue runs first, so the stored type number overrides the type it picked.
        param.SetValue(value);
        param.DataType = static_cast<TFieldType>(type);
        items.push_back(param);
    }
    // Bytes left after the last parameter also mark the block as damaged.
    if (!in.atEnd()) throw invalid;
    items_ = std::move(items);
}

void TParams::Rebuild(const QStringList& names) {
    std::vector<TParam> rebuilt;
    rebuilt.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : names) {
        if (TParam* old = FindParam(name)) {
            // The kept parameter takes the new name's spelling, so "id" becoming "ID" keeps its
            // value under "ID".
            TParam kept = *old;
            kept.Name = name;
            rebuilt.push_back(kept);
        } else {
            rebuilt.emplace_back(name);
        }
    }
    items_ = std::move(rebuilt);
}

} // namespace rudavi
