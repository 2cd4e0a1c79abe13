// PhoneBookNames: the names that call accounting puts beside numbers and account codes, looked up in the
// main database ("rudavi.mdb"): the phone book "agenda" (NUMERO -> NOME, external entries with
// INTERNO = false, the station's own extensions with INTERNO = true) and the account-code register
// "cconta" (CONTA -> NOME). Values are bound, never pasted into the statement; texts compare without
// case, as the stored text columns do.
//
// Lent the main window's database component; the statements are prepared on first use and dropped with
// the object, which lives no longer than one list or one statistics run. The database must stay
// connected meanwhile. A reader that names every call of a month asks for the whole phone book at once:
// its numbers are read in one pass at the first question and answered from memory, in place of one
// query per call. User-interface thread; once read whole, its answers come from memory on any one
// thread.
#pragma once

#include "db/SqliteStatement.h"

#include <QHash>
#include <QString>
#include <optional>

namespace rudavi {

class TDaoDatabase;

class PhoneBookNames {
public:
    enum class Entries { External, Internal };
    // One query per number asked, or the entries read once and kept.
    enum class Lookup { EachNumber, AllAtOnce };

    PhoneBookNames(TDaoDatabase& database, Entries entries, Lookup lookup = Lookup::EachNumber)
        : database_(database), entries_(entries), lookup_(lookup) {}

    // The phone-book name of a number; empty when none is found. Raises database errors.
    QString NameOfNumber(const QString& number);
    // The register's name of an account code ("007"); empty when none is found.
    QString NameOfAccount(const QString& code);
    // Reads the whole phone book now (AllAtOnce), so that every NameOfNumber later is answered from
    // memory, without the database (also from another thread). Raises database errors.
    void ReadAllNow();
    // Reads the account-code register whole now as well, so that every NameOfAccount later is answered
    // from memory in the same way. Raises database errors.
    void ReadAllAccountsNow();

private:
    void ReadAllNumbers();

    TDaoDatabase& database_;
    Entries entries_;
    Lookup lookup_;
    // The entries' names by number, the number's letters in lower case, as the text column compares them;
    // the first entry of a number wins, as the query's first row does.
    std::optional<QHash<QString, QString>> byNumberRead_;
    // The register's names by code, kept the same way.
    std::optional<QHash<QString, QString>> byAccountRead_;
    std::optional<SqliteStatement> byNumber_;
    std::optional<SqliteStatement> byAccount_;
};

} // namespace rudavi
