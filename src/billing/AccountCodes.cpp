/*
 * Formats account codes as three-digit texts, builds the operator position's feature code, checks
 * spans, and runs the register's look-ups and writes on "cconta". Every look-up first reads
 * CContaT afresh, then locates CONTA case-insensitively, which moves CContaT's cursor, so Edit and
 * Delete act on the row that the last successful LocateCode found. Each write holds a
 * QueryClosedWhile, so the name-sorted grid query stays closed while CContaT changes and is opened
 * again however the write ends.
 */
#include "billing/AccountCodes.h"

#include "db/TDaoDatabase.h"

namespace rudavi {

namespace {

const QString kCodeField = QStringLiteral("CONTA");
const QString kNameField = QStringLiteral("NOME");

// The grid's query closed for a write and opened again on every way out: the register is shown again
// in name order after the write, also after a write the database refused.
class QueryClosedWhile {
public:
    explicit QueryClosedWhile(TDaoTable& query) : query_(query) { query_.Close(); }
    ~QueryClosedWhile() {
        try {
            // Destructors are noexcept, so a failed reopen escaping here would end the program; it
            // is swallowed instead.
            query_.Open();
        } catch (...) {
            // The write's own error, if any, is the one the caller hears.
        }
    }
    QueryClosedWhile(const QueryClosedWhile&) = delete;
    QueryClosedWhile& operator=(const QueryClosedWhile&) = delete;

private:
    TDaoTable& query_;
};

} // namespace

QString AccountCodeText(const QString& text) {
    // Longer texts keep only their last three characters: "7" gives "0007" and then "007", while
    // "1234" gives "234".
    return (QStringLiteral("000") + text).right(3);
}

int AccountCodeNumber(const QString& text) {
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    return ok ? number : -1;
}

QString AccountCodeCommandText(const AccountCodeChoice& choice) {
    // Worked: a range switched on from "5" to "12" gives "1*1005012"; one code "7" switched off
    // gives "1*5007".
    QString text = QStringLiteral("1*");
    if (choice.range) {
        text += choice.switchOn ? u'1' : u'2';
        text += AccountCodeText(choice.min) + AccountCodeText(choice.max);
    } else {
        text += choice.switchOn ? u'4' : u'5';
        text += AccountCodeText(choice.min);
    }
    return text;
}

bool AccountCodeSpan(const AccountCodeChoice& choice, int* first, int* last) {
    // Unlike AccountCodeNumber, an empty box counts as 0 here; first and last are written even
    // when the answer is false, e.g. min "10" and max "3" give 10, 3 and false.
    const auto number = [](const QString& text) { return text.isEmpty() ? 0 : AccountCodeNumber(text); };
    *first = number(choice.min);
    *last = choice.range ? number(choice.max) : *first;
    return *first >= 0 && *first <= *last && *last < kAccountCodeCount;
}

AccountCodeTables::AccountCodeTables(TDaoDatabase& database) : database_(database) {
    CContaT.SetDatabase(&database);
    CContaT.SetTableName(QStringLiteral("cconta"));
    CContaT.FieldDefs.Add(kNameField, ftString, 25);
    CContaT.FieldDefs.Add(kCodeField, ftString, 3);
    CContaQuery.SetDatabase(&database);
    CContaQuery.SetSQL({QStringLiteral("select * from cconta")});
    CContaQuery.SetSortedBy({QStringLiteral("[NOME] ASC")});
    CContaSrc.SetDataSet(&CContaQuery);
}

void AccountCodeTables::ReadTable() {
    // The rows as stored now, not as they stood when the table was opened.
    if (CContaT.Active())
        CContaT.Refresh();
    else
        CContaT.Open();
}

bool AccountCodeTables::LocateCode(const QString& code) {
    return CContaT.Locate(kCodeField, code, TDaoTable::loCaseInsensitive);
}

bool AccountCodeTables::Registered(const QString& code) {
    ReadTable();
    return LocateCode(code);
}

int AccountCodeTables::FirstUnregistered(int first, int last) {
    ReadTable();
    for (int code = first; code <= last; ++code)
        if (!LocateCode(AccountCodeText(QString::number(code)))) return code;
    return -1;
}

void AccountCodeTables::Add(const QString& name, const QString& code) {
    QueryClosedWhile closed(CContaQuery);
    ReadTable();
    // A found code is edited in place, so the register keeps one row per code.
    if (LocateCode(code))
        CContaT.Edit();
    else
        CContaT.Append();
    CContaT.SetFieldValues(kNameField, name);
    CContaT.SetFieldValues(kCodeField, code);
    CContaT.Post();
}

bool AccountCodeTables::Delete(const QString& code) {
    QueryClosedWhile closed(CContaQuery);
    ReadTable();
    if (!LocateCode(code)) return false;
    CContaT.Delete();
    return true;
}

bool AccountCodeTables::Change(const QString& oldCode, const QString& name, const QString& code) {
    QueryClosedWhile closed(CContaQuery);
    ReadTable();
    if (!LocateCode(oldCode)) return false;
    // The row holding the new code is deleted; the cursor stood on that row, so the old row is
    // located again before it is edited.
    if (code != oldCode && LocateCode(code)) {
        CContaT.Delete();
        if (!LocateCode(oldCode)) return false;
    }
    CContaT.Edit();
    CContaT.SetFieldValues(kNameField, name);
    CContaT.SetFieldValues(kCodeField, code);
    CContaT.Post();
    return true;
}

} // namespace rudavi
