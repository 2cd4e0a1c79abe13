// TDaoTable: Locate, Lookup and the key finds. Jet answered them with Seek on an index, FindFirst and
// its sisters with a condition on a clone of the recordset, or a plain scan. The rows of an open table
// are in memory here, so each is a search over the loaded rows that finds what Jet's operation found:
// the conditions are written as Jet's were (DaoKeySql) and their terms compared with the rows' typed
// values, never pasted into a statement.
#include "db/TDaoTable.h"

#include "db/DaoFieldValue.h"
#include "db/DaoKeySql.h"
#include "db/EDatabaseError.h"
#include "db/TDaoDatabase.h"

#include <algorithm>

namespace rudavi {

namespace {

// Jet's Seek takes at most 13 key values.
constexpr int kSeekPositions = 13;

[[noreturn]] void RaiseCountsDiffer() {
    throw EDatabaseError(
        QStringLiteral("Number of elements in the KeyValues array must be equal to the number of fields."),
        65472);
}

DaoKeyField KeyFieldOf(const TField& field) {
    return DaoKeyField{field.FieldName, field.DataType, field.IsGuid()};
}

// A key value in the field's own form, as an index compares it; a value the field cannot hold is
// refused with Jet's text rather than compared as something else.
QVariant TypedKeyValue(const TField& field, const QVariant& value) {
    if (value.isNull()) return {};
    if (field.DataType == ftString || field.DataType == ftMemo) return KeyValueText(value);
    try {
        return StorageToFieldValue(field.DataType, FieldValueToStorage(field.DataType, 0, value));
    } catch (const EDatabaseError&) {
        throw EDatabaseError(QStringLiteral("Data type mismatch in criteria expression."));
    }
}

bool IsAscii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

} // namespace

QVariantList TDaoTable::KeyValueList(const QStringList& names, const QVariant& keyValues) const {
    QVariantList values;
    if (keyValues.typeId() == QMetaType::QVariantList || keyValues.typeId() == QMetaType::QStringList)
        values = keyValues.toList();
    else
        values << keyValues;
    if (values.size() != names.size()) RaiseCountsDiffer();
    return values;
}

std::vector<const TField*> TDaoTable::KeyFieldsOf(const QStringList& names) const {
    std::vector<const TField*> fields;
    for (const QString& name : names) fields.push_back(&FieldByName(name));
    return fields;
}

DaoKeyCondition TDaoTable::LookupConditionOf(const std::vector<const TField*>& fields,
                                             const QVariantList& values, unsigned options) const {
    std::vector<DaoKeyField> keys;
    for (const TField* field : fields) keys.push_back(KeyFieldOf(*field));
    return LookupKeyCondition(keys, values, options, UseBrackets);
}

int TDaoTable::FindMatchingRow(const DaoKeyCondition& condition, const std::vector<const TField*>& fields,
                               int from, int step) const {
    const DaoKeyMatcher matcher(condition);
    const int rows = recordset_ ? recordset_->RowCount() : 0;
    // A text compared with "=" is read from the row's bytes as they are held: the window that looks
    // up the names of its extensions makes a few hundred of these searches at each redraw.
    struct TextKey {
        bool direct = false;
        int column = -1;
        QString text;
        std::string utf8;
        bool ascii = false;
    };
    std::vector<TextKey> textKeys(static_cast<size_t>(matcher.TermCount()));
    for (int k = 0; k < matcher.TermCount(); ++k) {
        const DaoKeyTerm& term = condition.Terms[static_cast<size_t>(k)];
        const TField& field = *fields[static_cast<size_t>(k)];
        TextKey& key = textKeys[static_cast<size_t>(k)];
        key.direct =
            (term.Comparison == DaoKeyComparison::Equal || term.Comparison == DaoKeyComparison::EqualLower) &&
            (field.DataType == ftString || field.DataType == ftMemo) &&
            !(hookActive_ && HookApplies(field)) && term.Value.typeId() == QMetaType::QString;
        if (!key.direct) continue;
        key.column = fieldColumn_[static_cast<size_t>(field.FieldNo - 1)];
        key.text = term.Value.toString();
        key.utf8 = key.text.toStdString();
        key.ascii = IsAscii(key.utf8);
    }
    const bool editing = State() == dsEdit || State() == dsInsert;
    for (int row = from; row >= 0 && row < rows; row += step) {
        bool match = true;
        for (int k = 0; k < matcher.TermCount() && match; ++k) {
            const TextKey& key = textKeys[static_cast<size_t>(k)];
            std::string_view bytes;
            if (key.direct && !(editing && row == current_) &&
                recordset_->TextBytes(row, key.column, bytes)) {
                // Plain ASCII on both sides compares byte by byte; anything else goes through Unicode's
                // case folding (a Kelvin sign equals "k").
                if (key.ascii && IsAscii(bytes))
                    match = EqualIgnoringAsciiCase(bytes, key.utf8);
                else
                    match = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
                                .compare(key.text, Qt::CaseInsensitive) == 0;
                continue;
            }
            match = matcher.TermMatches(k, RowFieldValue(row, fields[static_cast<size_t>(k)]->FieldNo - 1));
        }
        if (match) return row;
    }
    return -1;
}

int TDaoTable::ScanForwardOnly(const std::vector<const TField*>& fields, const QVariantList& values,
                               unsigned options) const {
    // A forward-only recordset cannot be searched by the engine: each row's field text is compared
    // with the key's text, exactly unless the case option is set.
    const bool lower = (options & loCaseInsensitive) != 0;
    const bool partial = (options & loPartialKey) != 0;
    QStringList keys;
    for (const QVariant& value : values) {
        QString key = value.isNull() ? QString() : KeyValueText(value);
        if (partial) {
            if (key.endsWith(QLatin1Char('*'))) key.chop(1);
            if (key.startsWith(QLatin1Char('*'))) key.remove(0, 1);
        }
        keys << (lower ? key.toLower() : key);
    }
    for (int row = 0; row < recordset_->RowCount(); ++row) {
        bool match = true;
        for (size_t k = 0; k < fields.size() && match; ++k) {
            const TField& field = *fields[k];
            QString text = FieldValueText(field.DataType, RowFieldValue(row, field.FieldNo - 1));
            if (lower) text = text.toLower();
            const QString& key = keys[static_cast<qsizetype>(k)];
            match = partial ? text.contains(key) : text == key;
        }
        if (match) return row;
    }
    return -1;
}

int TDaoTable::SeekInIndex(const QString& indexName, const QStringList& names, const QVariantList& values,
                           unsigned options) const {
    const DaoIndexInfo* index = nullptr;
    const std::vector<DaoIndexInfo> indexes = database_->TableIndexes(tableName_);
    for (const DaoIndexInfo& candidate : indexes)
        if (candidate.Name.compare(indexName, Qt::CaseInsensitive) == 0) index = &candidate;
    if (!index) throw EDatabaseError(QStringLiteral("'%1' isn't an index in this table.").arg(indexName));
    // Each key value goes to the position of its field in the index; the values passed run up to the
    // last position a key field took (the whole index when none did).
    std::vector<QVariant> key(kSeekPositions);
    int lastPosition = -1;
    for (qsizetype k = 0; k < names.size(); ++k) {
        int position = -1;
        for (qsizetype p = 0; p < index->Fields.size(); ++p)
            if (index->Fields[p].compare(names[k], Qt::CaseInsensitive) == 0) position = static_cast<int>(p);
        if (position < 0) continue;
        if (position >= kSeekPositions) throw EDatabaseError(QStringLiteral("Range check error"));
        key[static_cast<size_t>(position)] = TypedKeyValue(FieldByName(names[k]), values[k]);
        lastPosition = std::max(lastPosition, position);
    }
    const int count = lastPosition >= 0 ? lastPosition + 1
                                        : std::min(static_cast<int>(index->Fields.size()), kSeekPositions);
    // "=" finds a row with the whole key; ">=" the first row not below a shorter or partial key.
    const bool equal = names.size() == index->Fields.size() && !(options & loPartialKey);
    std::vector<int> fieldIndexes;
    std::vector<bool> descending;
    for (int p = 0; p < count; ++p) {
        const QString& name = index->Fields[p];
        fieldIndexes.push_back(FieldByName(name).FieldNo - 1);
        descending.push_back(index->DescFields.contains(name, Qt::CaseInsensitive));
    }
    const int rows = recordset_->RowCount();
    std::vector<std::vector<QVariant>> rowKeys(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
        for (int fieldIndex : fieldIndexes)
            rowKeys[static_cast<size_t>(row)].push_back(RowFieldValue(row, fieldIndex));
    // The key compared with a row in the index's order (a descending field turned round).
    const auto compare = [&](const std::vector<QVariant>& a, const std::vector<QVariant>& b) {
        for (int p = 0; p < count; ++p) {
            int c = CompareKeyValues(a[static_cast<size_t>(p)], b[static_cast<size_t>(p)]);
            if (descending[static_cast<size_t>(p)]) c = -c;
            if (c != 0) return c;
        }
        return 0;
    };
    std::vector<int> order(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) order[static_cast<size_t>(row)] = row;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compare(rowKeys[static_cast<size_t>(a)], rowKeys[static_cast<size_t>(b)]) < 0;
    });
    const std::vector<QVariant> wanted(key.begin(), key.begin() + count);
    for (int row : order) {
        const int c = compare(rowKeys[static_cast<size_t>(row)], wanted);
        if (c == 0) return row;
        if (c > 0) return equal ? -1 : row;
    }
    return -1;
}

bool TDaoTable::Locate(const QString& keyFields, const QVariant& keyValues, unsigned options) {
    CheckActive();
    if (IsEmpty() || (filtered_ && onFilterRecord_) || !database_ || !database_->Connected()) return false;
    const QStringList names = SplitKeyFields(keyFields);
    const QVariantList values = KeyValueList(names, keyValues);
    if (names.isEmpty()) return false;
    const std::vector<const TField*> fields = KeyFieldsOf(names);
    CheckBrowseMode();
    int row = -1;
    if (!Bookmarkable()) {
        row = ScanForwardOnly(fields, values, options);
    } else if (tableType_ == DaoTableType::Table) {
        QString index;
        if (AutoFindIndex) {
            FindIndexForFields(keyFields, index);
            if (index.isEmpty()) index = indexName_;
        } else {
            index = indexName_;
            if (index.isEmpty()) FindIndexForFields(keyFields, index);
        }
        if (index.isEmpty())
            throw EDatabaseError(
                QStringLiteral("Index Property is Empty!\r\nYou must set an index before using "
                               "Locate with StandardTables"),
                65476);
        row = SeekInIndex(index, names, values, options);
    } else {
        row = FindMatchingRow(LookupConditionOf(fields, values, options), fields, 0, 1);
    }
    if (row < 0) return false;
    DoScroll(row, false, false);
    return true;
}

QVariant TDaoTable::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) {
    if (!Active() || IsEmpty()) return {};
    const QStringList names = SplitKeyFields(keyFields);
    const QVariantList values = KeyValueList(names, keyValues);
    const QStringList results = SplitKeyFields(resultFields);
    if (results.isEmpty()) throw EDatabaseError(QStringLiteral("ResultFields are not defined"), 65473);
    std::vector<const TField*> resultList;
    for (const QString& name : results) {
        const TField* field = FindField(name);
        if (!field) throw EDatabaseError(QStringLiteral("Invalid field name: ") + name, 65480);
        resultList.push_back(field);
    }
    const std::vector<const TField*> fields = KeyFieldsOf(names);
    std::vector<DaoKeyField> keys;
    for (const TField* field : fields) keys.push_back(KeyFieldOf(*field));
    // The exact key condition; the table's Filter and current record stay as they are.
    const int row = FindMatchingRow(KeyCondition(keys, values, UseBrackets), fields, 0, 1);
    if (row < 0) return {};
    if (resultList.size() == 1) return RowFieldValue(row, resultList.front()->FieldNo - 1);
    QVariantList found;
    for (const TField* field : resultList) found << RowFieldValue(row, field->FieldNo - 1);
    return found;
}

bool TDaoTable::FindKey(int kind, const QString& keyFields, const QVariant& keyValues, unsigned options) {
    CheckActive();
    if (IsEmpty() || (filtered_ && onFilterRecord_)) return false;
    const QStringList names = SplitKeyFields(keyFields);
    const QVariantList values = KeyValueList(names, keyValues);
    const std::vector<const TField*> fields = KeyFieldsOf(names);
    if (!Bookmarkable() || names.isEmpty()) return false;
    const DaoKeyCondition condition = LookupConditionOf(fields, values, options);
    CheckBrowseMode();
    const int last = recordset_->RowCount() - 1;
    int row = -1;
    switch (kind) {
    case 1:
        row = FindMatchingRow(condition, fields, 0, 1);
        break;
    case 2:
        row = FindMatchingRow(condition, fields, last, -1);
        break;
    case 3:
        row = FindMatchingRow(condition, fields, current_ + 1, 1);
        break;
    default:
        row = current_ > 0 ? FindMatchingRow(condition, fields, current_ - 1, -1) : -1;
        break;
    }
    if (row < 0) return false;
    DoScroll(row, false, false);
    return true;
}

bool TDaoTable::FindFirstKey(const QString& keyFields, const QVariant& keyValues, unsigned options) {
    return FindKey(1, keyFields, keyValues, options);
}

bool TDaoTable::FindLastKey(const QString& keyFields, const QVariant& keyValues, unsigned options) {
    return FindKey(2, keyFields, keyValues, options);
}

bool TDaoTable::FindNextKey(const QString& keyFields, const QVariant& keyValues, unsigned options) {
    return FindKey(3, keyFields, keyValues, options);
}

bool TDaoTable::FindPriorKey(const QString& keyFields, const QVariant& keyValues, unsigned options) {
    return FindKey(4, keyFields, keyValues, options);
}

bool TDaoTable::FindRecord(bool, bool) {
    return false;
}

} // namespace rudavi
