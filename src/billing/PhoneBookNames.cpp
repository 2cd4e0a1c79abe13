/*
 * Answers names for numbers and account codes in one of two ways: a prepared statement per
 * question, or a hash read once from the whole table and answered from memory. The hash keys are
 * folded the way SQLite's NOCASE compares, so both ways find the same entry. Numbers switch to
 * memory through the AllAtOnce mode, and accounts only after ReadAllAccountsNow.
 */
#include "billing/PhoneBookNames.h"

#include "db/TDaoDatabase.h"

#include <algorithm>

namespace rudavi {

namespace {

QString FirstName(SqliteStatement& statement, const QString& value) {
    // Reset before binding so a statement left stepped by the last question can be bound again;
    // the second reset ends the read between questions.
    statement.Reset();
    statement.Bind(0, value);
    const QString name = statement.Step() ? statement.Text(0) : QString();
    statement.Reset();
    return name;
}

// The text column compares without the case of the letters A to Z (SQLite's NOCASE), nothing more.
QString FoldedNumber(const QString& number) {
    const auto upper = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    // With no capital letter the string is returned as it is, sparing a copy; otherwise "12AB"
    // becomes "12ab".
    if (std::none_of(number.cbegin(), number.cend(), upper)) return number;
    QString folded = number;
    for (QChar& c : folded)
        if (upper(c)) c = QChar(c.unicode() + (u'a' - u'A'));
    return folded;
}

// The names of a statement's rows (the key, then the name) by their folded key; the first row of a key
// wins, as the look-up's first row does.
QHash<QString, QString> ReadNames(SqliteStatement all) {
    QHash<QString, QString> names;
    while (all.Step()) {
        // A null key is skipped: a bound value never equals null, so the per-question query could
        // not return that row either.
        if (all.IsNull(0)) continue;
        const QString key = FoldedNumber(all.Text(0));
        if (!names.contains(key)) names.insert(key, all.Text(1));
    }
    return names;
}

} // namespace

void PhoneBookNames::ReadAllNumbers() {
    byNumberRead_ = ReadNames(database_.PrepareSql(
        entries_ == Entries::Internal
            ? QStringLiteral("select NUMERO, NOME from agenda where (INTERNO = true) order by rowid")
            : QStringLiteral("select NUMERO, NOME from agenda where (INTERNO = false) order by rowid")));
}

void PhoneBookNames::ReadAllAccountsNow() {
    if (!byAccountRead_)
        byAccountRead_ =
            ReadNames(database_.PrepareSql(QStringLiteral("select CONTA, NOME from cconta order by rowid")));
}

void PhoneBookNames::ReadAllNow() {
    lookup_ = Lookup::AllAtOnce;
    if (!byNumberRead_) ReadAllNumbers();
}

QString PhoneBookNames::NameOfNumber(const QString& number) {
    // The whole table is read at the first question when the object was built with AllAtOnce
    // rather than switched by ReadAllNow.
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
    // Without ReadAllAccountsNow each code costs one query, its statement prepared at the first.
    if (byAccountRead_) return byAccountRead_->value(FoldedNumber(code));
    if (!byAccount_)
        byAccount_.emplace(
            database_.PrepareSql(QStringLiteral("select NOME from cconta where CONTA = :conta")));
    return FirstName(*byAccount_, code);
}

} // namespace rudavi
