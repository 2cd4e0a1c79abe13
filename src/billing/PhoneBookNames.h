// PhoneBookNames: the names that call accounting puts beside numbers and account codes, looked up in the
// main database ("rudavi.mdb"): the phone book "agenda" (NUMERO -> NOME, external entries with
// INTERNO = false, the station's own extensions with INTERNO = true) and the account-code register
// "cconta" (CONTA -> NOME). Values are bound, never pasted into the statement; texts compare without
// case, as the stored text columns do.
//
// Lent the main window's database component; the statements are prepared on first use and dropped with
// the object, which lives no longer than one list or one statistics run. The database must stay
// connected meanwhile. User-interface thread.
#pragma once

#include "db/SqliteStatement.h"

#include <QString>
#include <optional>

namespace rudavi {

class TDaoDatabase;

class PhoneBookNames {
public:
    enum class Entries { External, Internal };

    PhoneBookNames(TDaoDatabase& database, Entries entries) : database_(database), entries_(entries) {}

    // The phone-book name of a number; empty when none is found. Raises database errors.
    QString NameOfNumber(const QString& number);
    // The register's name of an account code ("007"); empty when none is found.
    QString NameOfAccount(const QString& code);

private:
    TDaoDatabase& database_;
    Entries entries_;
    std::optional<SqliteStatement> byNumber_;
    std::optional<SqliteStatement> byAccount_;
};

} // namespace rudavi
