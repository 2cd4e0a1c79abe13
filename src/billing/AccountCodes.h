// Account codes: the 250 codes "000" to "249" that an extension dials before a call so that its call
// record carries the code in its CONTA field. The register of their names is the table "cconta" of the
// main database ("rudavi.mdb"); a code, or a range of codes, is switched on or off in the exchange with
// a feature code dialled by the operator position ("1*" and the codes, command 35).
//
// AccountCodeTables holds the main window's components on that table: `CContaT`, the table itself,
// through which every write goes; `CContaQuery`, the same rows sorted by name for the register's grid,
// closed while the table is written and opened again after every write, so the grid always shows the
// register in name order; and `CContaSrc`, the data source of the grid over the query. The register
// keeps one row per code. Owned by the main window for the run (the account-code dialog connects the
// database and opens `CContaT` while it lives). QtCore only; user-interface thread.
#pragma once

#include "db/TDaoTable.h"
#include "db/TDataSource.h"

#include <QString>

namespace rudavi {

class TDaoDatabase;

// The codes the exchange knows: 000 .. 249.
constexpr int kAccountCodeCount = 250;

// A code as the register and the exchange hold it: the last three characters of "000" followed by
// `text` ("7" -> "007", "" -> "000").
QString AccountCodeText(const QString& text);
// The number of a code text, -1 when it is not a decimal number.
int AccountCodeNumber(const QString& text);

// What the account-code dialog sends: switch on or off one code (`min`) or the range `min`..`max`.
struct AccountCodeChoice {
    bool switchOn = true;
    bool range = false;
    QString min; // the boxes' texts, digits only; an empty box is code 000
    QString max;
};
// The feature code the operator position dials: "1*" then "4"/"5" and the code (one code on/off), or
// "1"/"2" and the first and last codes (a range on/off), every code as three digits.
QString AccountCodeCommandText(const AccountCodeChoice& choice);
// The codes the choice names, first and last, read as the dialog reads its boxes (an empty box is 0; one
// code is a range of itself). False when they cannot all be registered codes: the last below the first,
// or any code above 249.
bool AccountCodeSpan(const AccountCodeChoice& choice, int* first, int* last);

class AccountCodeTables {
public:
    explicit AccountCodeTables(TDaoDatabase& database);
    AccountCodeTables(const AccountCodeTables&) = delete;
    AccountCodeTables& operator=(const AccountCodeTables&) = delete;

    TDaoDatabase& Database() { return database_; }
    TDaoTable CContaT;     // "cconta": NOME (text 25), CONTA (text 3, the code as three digits)
    TDaoTable CContaQuery; // "select * from cconta" by [NOME] ASC
    TDataSource CContaSrc; // the register grid's source: CContaQuery

    // ---- The register's look-ups and writes, through CContaT. Each write closes CContaQuery, writes through
    // CContaT and opens CContaQuery again on every way out; the database's errors pass to the caller. The
    // code is registered (a case-insensitive look-up of CONTA).
    bool Registered(const QString& code);
    // The first code of first..last that is not registered; -1 when all are.
    int FirstUnregistered(int first, int last);
    // A code already registered gets the new name; otherwise a row is appended.
    void Add(const QString& name, const QString& code);
    // Deletes the row of `code`; false (nothing deleted) when there is none.
    bool Delete(const QString& code);
    // The row of `oldCode` takes `name` and `code`; a different row that held `code` goes, so that the
    // code stays on one row. The old row is looked up first: when it has gone meanwhile nothing is
    // written at all and the answer is false.
    bool Change(const QString& oldCode, const QString& name, const QString& code);

private:
    // CContaT read afresh (opened when closed).
    void ReadTable();
    bool LocateCode(const QString& code);

    TDaoDatabase& database_;
};

} // namespace rudavi
