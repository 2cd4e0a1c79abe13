#include "billing/PhoneBookNames.h"

#include "db/TDaoDatabase.h"

#include <algorithm>

namespace rudavi {

namespace {

QString FirstName(SqliteStatement& statement, const QString& value) {
    statement.Reset();
    statement.Bind(0, value);
    const QString name = statement.Step() ? statement.Text(0) : QString();
    statement.Reset();
    return name;
}

// The text column compares without the case of the letters A to Z (SQLite's NOCASE), nothing more.
QString FoldedNumber(const QString& number) {
    const auto upper = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    if (std::none_of(number.cbegin(), number.cend(), upper)) return number;
    QString folded = number;
    for (QChar& c : folded)
        if (upper(c)) c = QChar(c.unicode() + (u'a' - u'A'));
    return folded;
}

} // namespace

void PhoneBookNames::ReadAllNumbers() {
    byNumberRead_.emplace();
    SqliteStatement all = database_.PrepareSql(
        entries_ == Entries::Internal
            ? QStringLiteral("select NUMERO, NOME from agenda where (INTERNO = true) order by rowid")
            : QStringLiteral("select NUMERO, NOME from agenda where (INTERNO = false) order by rowid"));
    while (all.Step()) {
        if (all.IsNull(0)) continue;
        const QString key = FoldedNumber(all.Text(0));
        if (!byNumberRead_->contains(key)) byNumberRead_->insert(key, all.Text(1));
    }
}

void PhoneBookNames::ReadAllNow() {
    lookup_ = Lookup::AllAtOnce;
    if (!byNumberRead_) ReadAllNumbers();
}

QString PhoneBookNames::NameOfNumber(const QString& number) {
    if (lookup_ == Lookup::AllAtOnce) {
        if (!byNumberRead_) ReadAllNumbers();
        return byNumberRead_->value(FoldedNumber(number));
    }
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
