/*
 * Each read and write of a field is forwarded to its dataset, which holds the current record and
 * the edit buffer. The typed accessors convert the forwarded value, and the text accessors go
 * through the optional OnGetText and OnSetText handlers.
 */
#include "db/TField.h"

#include "db/DaoFieldValue.h"
#include "db/DaoTableText.h"
#include "db/EDatabaseError.h"
#include "db/TDataSet.h"

namespace rudavi {

TField::TField(TDataSet& dataSet, QString fieldName, TFieldType dataType, int size, int fieldNo)
    : FieldName(std::move(fieldName)), DataType(dataType), Size(size), FieldNo(fieldNo), dataSet_(&dataSet) {
    DisplayLabel = FieldName;
}

QVariant TField::Value() const {
    return dataSet_->GetFieldValue(*this);
}

void TField::SetValue(const QVariant& value) {
    dataSet_->SetFieldValue(*this, value);
}

QVariant TField::OldValue() const {
    return dataSet_->GetOldFieldValue(*this);
}

bool TField::Modified() const {
    return dataSet_->FieldModified(*this);
}

QString TField::AsString() const {
    // A GUID field is formatted from its raw bytes, not from the dataset's field text.
    if (IsGuid()) return GuidStampText(AsBytes());
    return dataSet_->GetFieldText(*this);
}

int TField::AsInteger() const {
    return IntegerOfFieldValue(Value());
}

bool TField::AsBoolean() const {
    const QVariant value = Value();
    // A text value is true only for "true", "yes" or "-1" in any case, so "Yes" gives true and "1"
    // gives false. Other types use QVariant's own conversion.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().toLower();
        return text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("-1");
    }
    return value.toBool();
}

QDateTime TField::AsDateTime() const {
    const QVariant value = Value();
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
    if (value.isNull()) return {};
    return ParseFieldDateTime(value.toString());
}

QByteArray TField::AsBytes() const {
    const QVariant value = Value();
    if (value.typeId() == QMetaType::QByteArray) return value.toByteArray();
    // A value that is not bytes becomes its text in UTF-8, so Null gives an empty array.
    return value.toString().toUtf8();
}

QString TField::DisplayText() const {
    QString text = AsString();
    if (OnGetText) OnGetText(*this, text, true);
    return text;
}

void TField::SetText(const QString& text) {
    if (OnSetText)
        OnSetText(*this, text);
    else
        SetAsString(text);
}

} // namespace rudavi
