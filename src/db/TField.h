// A field object of a dataset: one column of the current record, reached by name
// (FieldByName("NOME").AsString()). It holds no value of its own: reads and writes go to its dataset's
// current record or edit buffer.
#pragma once

#include "db/DaoTypeMapping.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace rudavi {

class TDataSet;

// The precision value that marks a field built from a GUID column (its bytes are a GUID).
constexpr int kGuidFieldMarker = 47554944;

class TField {
public:
    TField(TDataSet& dataSet, QString fieldName, TFieldType dataType, int size, int fieldNo);

    TDataSet& DataSet() const { return *dataSet_; }
    QString FieldName;
    TFieldType DataType;
    int Size;
    int FieldNo; // from 1, in field-definition order
    bool Required = false;
    bool ReadOnly = false;
    bool Visible = true;
    QString DisplayLabel;
    QString DefaultExpression;
    int DisplayWidth = 0;
    int Precision = 0;
    // The characters an editor lets the user type into the field; empty: any.
    QString ValidChars;
    // Display text handlers (memo first line, GUID form); when set, DisplayText goes through them.
    std::function<void(const TField& field, QString& text, bool displayText)> OnGetText;
    std::function<void(TField& field, const QString& text)> OnSetText;

    bool IsGuid() const { return Precision == kGuidFieldMarker && DataType == ftBytes; }
    bool IsValidChar(QChar c) const { return ValidChars.isEmpty() || ValidChars.contains(c); }
    bool IsBlob() const {
        return DataType == ftBlob || DataType == ftMemo || DataType == ftGraphic || DataType == ftFmtMemo;
    }

    // The typed value of the current record; null for Null.
    QVariant Value() const;
    // Assigns in edit or insert state (raises otherwise); an empty text means Null.
    void SetValue(const QVariant& value);
    bool IsNull() const { return Value().isNull(); }
    // The value before the edit in progress (Null in insert state).
    QVariant OldValue() const;
    void Clear() { SetValue(QVariant()); }
    // True when the field was assigned since the record was read.
    bool Modified() const;

    // The value as text; a GUID field gives its record text "{guid {...}}" (empty for Null).
    QString AsString() const;
    void SetAsString(const QString& value) { SetValue(value); }
    int AsInteger() const;
    void SetAsInteger(int value) { SetValue(value); }
    bool AsBoolean() const;
    void SetAsBoolean(bool value) { SetValue(value); }
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& value) { SetValue(value); }
    QByteArray AsBytes() const;
    // The text shown for the field (through OnGetText when set).
    QString DisplayText() const;
    // Assigns a typed text (through OnSetText when set).
    void SetText(const QString& text);

private:
    TDataSet* dataSet_;
};

} // namespace rudavi
