#include "billing/PhoneBookNames.h"

#include "db/TDaoDatabase.h"

namespace rudavi {

namespace {

QString FirstName(SqliteStatement& statement, const QString& value) {
    statement.Reset();
    statement.Bind(0, value);
    const QString name = statement.Step() ? statement.Text(0) : QString();
    statement.Reset();
    return name;
}

} // namespace

QString PhoneBookNames::NameOfNumber(const QString& number) {
    if (!byNumber_)
        byNumber_.emplace(database_.PrepareSql(
            entries_ == Entries::Internal
                ? QStringLiteral("select NOME from agenda where (INTERNO = true) and (NUMERO = :numero)")
                : QStringLiteral("select NOME from agenda where (INTERNO = false) and (NUMERO = :numero)")));
    return FirstName(*byNumber_, number);
}

QString PhoneBookNames::NameOfAccount(const QString& code) {
    if (!byAccount_)
        byAccount_.emplace(
            database_.PrepareSql(QStringLiteral("select NOME from cconta where CONTA = :conta")));
    return FirstName(*byAccount_, code);
}

} // namespace rudavi
