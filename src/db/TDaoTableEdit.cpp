// TDaoTable: field values (the current record, the edit buffer, the grid's rows), editing (Append, Edit,
// Post, Cancel, Delete) and the BLOB streams.
#include "db/TDaoTable.h"

#include "db/DaoFieldValue.h"
#include "db/DaoTableText.h"
#include "db/DaoTextFunctions.h"
#include "db/EDatabaseError.h"
#include "db/TKBlobStream.h"

#include <algorithm>

namespace rudavi {

namespace {

// The value of a GUID field: its 16 bytes, whether the column holds them as a blob or as GUID text; the
// all-zero GUID reads as Null.
QVariant GuidFieldValue(const QVariant& stored) {
    if (stored.isNull()) return {};
    QByteArray bytes = stored.typeId() == QMetaType::QByteArray ? stored.toByteArray()
                                                                : GuidBytesFromText(stored.toString());
    if (bytes.isEmpty() && stored.typeId() != QMetaType::QByteArray) bytes = stored.toString().toLatin1();
    if (bytes.size() == 16 && bytes.count('\0') == 16) return {};
    return bytes;
}

// The 16 bytes to store for a value assigned to a GUID field: the bytes themselves or a GUID text.
QVariant GuidStorage(const QVariant& value) {
    if (value.isNull()) return {};
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        if (bytes.isEmpty()) return {};
        if (bytes.size() == 16) return bytes;
    } else {
        const QString text = value.toString();
        if (text.isEmpty()) return {};
        const QByteArray bytes = GuidBytesFromText(text);
        if (!bytes.isEmpty()) return bytes;
    }
    throw EDatabaseError(QStringLiteral("'%1' is not a valid GUID").arg(value.toString()));
}

} // namespace

// ---- Field values ----

QVariant TDaoTable::RowStoredValue(int row, int fieldIndex) const {
    QVariant value = recordset_->Value(row, fieldColumn_[static_cast<size_t>(fieldIndex)]);
    if (!hookActive_ || value.isNull() || !HookApplies(Fields(fieldIndex))) return value;
    if (value.typeId() == QMetaType::QByteArray)
        return Decoded(QString::fromLatin1(value.toByteArray())).toLatin1();
    return Decoded(value.toString());
}

bool TDaoTable::StoredDateFieldValue(int row, const TField& field, QVariant& value) const {
    if (field.DataType != ftDateTime && field.DataType != ftDate && field.DataType != ftTime) return false;
    const int index = field.FieldNo - 1;
    if (!recordset_ || index < 0 || index >= static_cast<int>(fieldColumn_.size())) return false;
    if (hookActive_ && HookApplies(field)) return false;
    std::string_view bytes;
    if (!recordset_->TextBytes(row, fieldColumn_[static_cast<size_t>(index)], bytes)) return false;
    const QDateTime dateTime = DateTimeFromStoredText(bytes, recordset_->ZoneDays());
    if (!dateTime.isValid()) return false;
    value = dateTime;
    return true;
}

QVariant TDaoTable::StoredFieldValue(const TField& field) const {
    const int index = field.FieldNo - 1;
    if (State() == dsEdit || State() == dsInsert) {
        if (index < 0 || index >= static_cast<int>(editValues_.size())) return {};
        return editValues_[static_cast<size_t>(index)];
    }
    if (!recordset_ || current_ < 0 || index < 0 || index >= static_cast<int>(fieldColumn_.size())) return {};
    return RowStoredValue(current_, index);
}

QVariant TDaoTable::GetFieldValue(const TField& field) const {
    if (State() != dsEdit && State() != dsInsert && current_ >= 0 && !field.IsGuid()) {
        QVariant value;
        if (StoredDateFieldValue(current_, field, value)) return value;
    }
    const QVariant stored = StoredFieldValue(field);
    if (field.IsGuid()) {
        try {
            return GuidFieldValue(GuidStorage(stored));
        } catch (const EDatabaseError&) {
            return stored;
        }
    }
    if (State() == dsEdit || State() == dsInsert) {
        // An assigned value is kept as given until it is posted; read it as the field's type.
        try {
            return StorageToFieldValue(field.DataType, FieldValueToStorage(field.DataType, 0, stored));
        } catch (const EDatabaseError&) {
            return stored;
        }
    }
    return StorageToFieldValue(field.DataType, stored);
}

QString TDaoTable::GetFieldText(const TField& field) const {
    // A text of the current row is made straight from the bytes the recordset holds: the value the
    // general way makes of it is the same text, copied on its way through the conversions.
    const int index = field.FieldNo - 1;
    const bool text = field.DataType == ftString || field.DataType == ftMemo ||
                      field.DataType == ftFixedChar || field.DataType == ftWideString ||
                      field.DataType == ftFmtMemo;
    if (text && State() != dsEdit && State() != dsInsert && current_ >= 0 && recordset_ && index >= 0 &&
        index < static_cast<int>(fieldColumn_.size()) && !field.IsGuid() &&
        !(hookActive_ && HookApplies(field))) {
        std::string_view bytes;
        if (recordset_->TextBytes(current_, fieldColumn_[static_cast<size_t>(index)], bytes))
            return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    return TDataSet::GetFieldText(field);
}

QVariant TDaoTable::RowFieldValue(int row, int fieldIndex) const {
    if (!recordset_ || row < 0 || row >= recordset_->RowCount() || fieldIndex < 0 ||
        fieldIndex >= FieldCount())
        return {};
    const TField& field = Fields(fieldIndex);
    if (row == current_ && (State() == dsEdit || State() == dsInsert)) return GetFieldValue(field);
    QVariant date;
    if (!field.IsGuid() && StoredDateFieldValue(row, field, date)) return date;
    const QVariant stored = RowStoredValue(row, fieldIndex);
    if (field.IsGuid()) return GuidFieldValue(stored);
    return StorageToFieldValue(field.DataType, stored);
}

void TDaoTable::SetStoredFieldValue(TField& field, const QVariant& value) {
    if (State() != dsEdit && State() != dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field.ReadOnly)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field.FieldName));
    const size_t index = static_cast<size_t>(field.FieldNo - 1);
    if (index >= editValues_.size()) return;
    editValues_[index] = value;
    editChanged_[index] = true;
    DataEvent(deFieldChange, &field);
}

void TDaoTable::SetFieldValue(TField& field, const QVariant& value) {
    SetStoredFieldValue(field, value);
}

QVariant TDaoTable::GetOldFieldValue(const TField& field) const {
    if (State() == dsInsert) return {};
    if (State() != dsEdit || !recordset_ || current_ < 0) return GetFieldValue(field);
    // The row as read when the edit began; the edit's values live apart until they are posted.
    const int index = field.FieldNo - 1;
    if (index < 0 || index >= static_cast<int>(fieldColumn_.size())) return {};
    const QVariant stored = RowStoredValue(current_, index);
    return field.IsGuid() ? GuidFieldValue(stored) : StorageToFieldValue(field.DataType, stored);
}

bool TDaoTable::FieldModified(const TField& field) const {
    const size_t index = static_cast<size_t>(field.FieldNo - 1);
    return (State() == dsEdit || State() == dsInsert) && index < editChanged_.size() && editChanged_[index];
}

// ---- Editing ----

void TDaoTable::CheckCanModify() const {
    CheckActive();
    if (ReadOnly()) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDaoTable::CheckBrowseMode() {
    CheckActive();
    if (State() != dsEdit && State() != dsInsert) return;
    bool modified = false;
    for (bool changed : editChanged_) modified = modified || changed;
    if (modified)
        Post();
    else
        Cancel();
}

void TDaoTable::InitEditBuffer(bool fromRow) {
    const size_t count = static_cast<size_t>(FieldCount());
    // A new record starts from the fields' defaults, copied as they are.
    if (!fromRow && defaults_.size() == count) {
        editValues_ = defaults_;
    } else {
        editValues_.assign(count, QVariant());
        for (size_t i = 0; !fromRow && i < std::min(count, defaults_.size()); ++i)
            editValues_[i] = defaults_[i];
    }
    editChanged_.assign(count, false);
    for (size_t i = 0; i < count; ++i) {
        if (fromRow) {
            editValues_[i] = RowStoredValue(current_, static_cast<int>(i));
            continue;
        }
        const TField& field = Fields(static_cast<int>(i));
        if (!field.DefaultExpression.isEmpty()) {
            // A default written as Jet writes it: #1/31/2000#, "text" or a number.
            QString expression = field.DefaultExpression.trimmed();
            if (expression.size() >= 2 && expression.startsWith(QLatin1Char('#')) &&
                expression.endsWith(QLatin1Char('#')))
                expression = expression.mid(1, expression.size() - 2);
            const QString stamp = DaoDateToStampText(expression);
            if (!stamp.isEmpty())
                editValues_[i] = StampTextToVariant(stamp);
            else if (expression.size() >= 2 && expression.startsWith(QLatin1Char('"')) &&
                     expression.endsWith(QLatin1Char('"')))
                editValues_[i] = expression.mid(1, expression.size() - 2);
            else
                editValues_[i] = expression;
            editChanged_[i] = true;
        }
    }
}

void TDaoTable::Append() {
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    Fire(BeforeInsert, *this);
    InitEditBuffer(false);
    SetState(dsInsert);
    bof_ = eof_ = false;
    // A detail's new record starts with its master's key values.
    CopyMasterValuesToNewRecord();
    Fire(OnNewRecord, *this);
    Fire(AfterInsert, *this);
    DataEvent(deDataSetChange);
}

template <typename Body> bool TDaoTable::RunWithErrorEvent(const TDataSetErrorEvent& handler, Body body) {
    while (true) {
        try {
            body();
            return true;
        } catch (const EDatabaseError& error) {
            if (!handler) throw;
            TDataAction action = daFail;
            handler(*this, error, action);
            if (action == daFail) throw;
            if (action == daAbort) return false;
        }
    }
}

void TDaoTable::Edit() {
    CheckActive();
    if (State() == dsEdit || State() == dsInsert) return;
    if (IsEmpty()) {
        Append();
        return;
    }
    CheckCanModify();
    Fire(BeforeEdit, *this);
    // The edit starts from the values stored now, not from those read when the table opened.
    const bool done = RunWithErrorEvent(OnEditError, [this] {
        if (current_ < 0) throw EDatabaseError(QStringLiteral("No current record."));
        if (!recordset_->RefreshRow(current_)) throw EDatabaseError(QStringLiteral("Record is deleted."));
    });
    if (!done) return;
    InitEditBuffer(true);
    SetState(dsEdit);
    Fire(AfterEdit, *this);
    DataEvent(deRecordChange);
}

void TDaoTable::CheckRequiredFields() const {
    for (int i = 0; i < FieldCount(); ++i) {
        const TField& field = Fields(i);
        if (!field.Required || field.ReadOnly) continue;
        const QVariant value = editValues_[static_cast<size_t>(i)];
        if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(field.DisplayLabel));
    }
}

QVariant TDaoTable::StorageForPost(const TField& field, const QVariant& value) const {
    if (field.IsGuid()) return GuidStorage(value);
    if (hookActive_ && HookApplies(field)) {
        // The encrypter sees the text as the program gave it; the database gets (and measures) its
        // encoded form.
        const QVariant plain = FieldValueToStorage(field.DataType, 0, value);
        if (plain.isNull()) return plain;
        if (plain.typeId() == QMetaType::QByteArray)
            return FieldValueToStorage(field.DataType, field.Size,
                                       Encoded(QString::fromLatin1(plain.toByteArray())).toLatin1());
        return FieldValueToStorage(field.DataType, field.Size, Encoded(plain.toString()));
    }
    // A value that does not convert, or a text longer than its field, fails the post as Jet does.
    return FieldValueToStorage(field.DataType, field.Size, value);
}

void TDaoTable::InternalPost() {
    // The storage values of the row being posted, in buffers kept from post to post: a table filled row
    // after row posts the same columns each time. Emptied again once the row is written.
    std::vector<QVariant>& values = postValues_;
    std::vector<bool>& changed = postChanged_;
    // Every value was emptied after the last post: only a buffer of another size is made afresh.
    if (values.size() != static_cast<size_t>(recordset_->ColumnCount()))
        values.assign(static_cast<size_t>(recordset_->ColumnCount()), QVariant());
    changed.assign(values.size(), false);
    struct EmptyWhenDone {
        std::vector<QVariant>& values;
        ~EmptyWhenDone() {
            for (QVariant& value : values) value.clear();
        }
    } empty{values};
    for (int i = 0; i < FieldCount(); ++i) {
        const size_t index = static_cast<size_t>(i);
        if (!editChanged_[index] || Fields(i).ReadOnly) continue;
        const TField& field = Fields(i);
        const size_t column = static_cast<size_t>(fieldColumn_[index]);
        values[column] = StorageForPost(field, editValues_[index]);
        changed[column] = true;
    }
    if (State() == dsInsert) {
        current_ = recordset_->InsertRow(values, changed);
    } else {
        recordset_->UpdateRow(current_, values, changed);
    }
}

void TDaoTable::Post() {
    CheckActive();
    if (State() != dsEdit && State() != dsInsert) return;
    Fire(BeforePost, *this);
    CheckRequiredFields();
    const bool done = RunWithErrorEvent(OnPostError, [this] { InternalPost(); });
    if (!done) return;
    editValues_.clear();
    editChanged_.clear();
    SetState(dsBrowse);
    bof_ = eof_ = false;
    Fire(AfterPost, *this);
    DataEvent(deDataSetChange);
    if (!sortedBy_.isEmpty() && RefreshSorted) {
        // The posted row takes its sorted place.
        Reopen();
        First();
    }
}

void TDaoTable::Cancel() {
    CheckActive();
    if (State() != dsEdit && State() != dsInsert) return;
    Fire(BeforeCancel, *this);
    editValues_.clear();
    editChanged_.clear();
    const bool inserting = State() == dsInsert;
    SetState(dsBrowse);
    if (inserting) {
        bof_ = IsEmpty();
        eof_ = IsEmpty();
    }
    Fire(AfterCancel, *this);
    DataEvent(deDataSetChange);
}

void TDaoTable::Delete() {
    CheckActive();
    if (State() == dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty() || current_ < 0)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    CheckCanModify();
    if (State() == dsEdit) Cancel();
    Fire(BeforeDelete, *this);
    const bool done = RunWithErrorEvent(OnDeleteError, [this] { recordset_->DeleteRow(current_); });
    if (!done) return;
    const int count = recordset_->RowCount();
    if (current_ >= count) current_ = count - 1;
    bof_ = count == 0;
    eof_ = count == 0;
    Fire(AfterDelete, *this);
    DataEvent(deDataSetChange);
    Fire(AfterScroll, *this);
}

// ---- BLOB streams ----

std::unique_ptr<TKBlobStream> TDaoTable::CreateBlobStream(TField& field, int mode) {
    return std::make_unique<TKBlobStream>(field, *this, mode);
}

} // namespace rudavi
