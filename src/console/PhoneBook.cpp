/*
 * Sets up the phone book window's table and its four-line list query, builds the conditions that
 * fill the query's second and third lines, and maps names to letter tabs. A separate name look-up
 * prepares its own statement with the number bound. It connects the database through
 * PhoneBookConnection only for that scope, so a connection that was already open stays open.
 * Database errors during the look-up are logged and give an empty name.
 */
#include "console/PhoneBook.h"

#include "db/EDatabaseError.h"
#include "db/TDaoDatabase.h"
#include "db/TField.h"

#include <QLoggingCategory>

namespace rudavi {

namespace {
Q_LOGGING_CATEGORY(lcPhoneBook, "rudavi.console.phonebook")

constexpr const char* kTable = "agenda";
} // namespace

PhoneBook::PhoneBook(TDaoDatabase& database) : database_(database) {
    AgendaT.SetDatabase(&database);
    AgendaT.SetTableName(QString::fromLatin1(kTable));
    AgendaT.SetTableType(DaoTableType::Dynaset);
    AgendaQuery.SetDatabase(&database);
    AgendaQuery.SetSQL({QStringLiteral("select * from agenda where"),
                        QStringLiteral("INTERNO = false or INTERNO = true"), QString(), QString()});
    AgendaQuery.SetSortedBy({QStringLiteral("[NOME] ASC")});
    // Fields are made at each open: only the name and the number are shown, under their captions.
    AgendaQuery.AfterOpen = [this](TDataSet& query) {
        for (int i = 0; i < query.FieldCount(); ++i) {
            TField& field = query.Fields(i);
            const QString name = field.FieldName.toUpper();
            field.Visible = name == QLatin1String("NOME") || name == QLatin1String("NUMERO");
            // The captions are read at each open through `this`, so labels set by SetColumnLabels
            // after construction reach the next opened query.
            if (name == QLatin1String("NOME")) field.DisplayLabel = nameLabel_;
            if (name == QLatin1String("NUMERO")) field.DisplayLabel = numberLabel_;
        }
    };
}

void PhoneBook::SetColumnLabels(const QString& name, const QString& number) {
    nameLabel_ = name;
    numberLabel_ = number;
}

void PhoneBook::SelectList(bool internal, int tab) {
    AgendaQuery.SetSQLLine(1, ListCondition(internal));
    AgendaQuery.SetSQLLine(2, internal ? QString() : LetterCondition(tab));
}

QString PhoneBook::ListCondition(bool internal) {
    return internal ? QStringLiteral("INTERNO = true") : QStringLiteral("INTERNO = false");
}

QString PhoneBook::LetterCondition(int tab) {
    // Tab 0, and any tab out of range, selects the names whose upper-cased first character falls
    // outside A..Z.
    if (tab <= 0 || tab >= kAgendaTabs)
        return QStringLiteral("AND (UCASE(MID(NOME,1,1))<'A' OR UCASE(MID(NOME,1,1))>'Z')");
    // Tab 1 gives 'A' and tab 26 gives 'A' + 25 = 'Z'.
    return QStringLiteral("AND NOME LIKE '") + QChar(u'A' + tab - 1) + QStringLiteral("*'");
}

QString PhoneBook::TabCaption(int tab) {
    if (tab <= 0 || tab >= kAgendaTabs) return QStringLiteral("*");
    return QString(QChar(u'A' + tab - 1));
}

int PhoneBook::TabOfName(const QString& name, int current) {
    // Only an upper-case initial picks a tab: "Carlos" gives 'C' - 'A' + 1 = 3. Any other initial
    // keeps `current`, and -1 (none selected) becomes tab 0.
    if (!name.isEmpty() && name[0] >= u'A' && name[0] <= u'Z') return name[0].unicode() - u'A' + 1;
    return current < 0 ? 0 : current;
}

QString PhoneBookName(TDaoDatabase& database, const QString& number, bool internal) {
    try {
        // Declared inside the try, so its destructor restores the connection before the catch
        // runs, on success or error alike.
        PhoneBookConnection connected(database);
        SqliteStatement statement = database.PrepareSql(
            internal
                ? QStringLiteral("select NOME from agenda where (INTERNO = true) and (NUMERO = :numero)")
                : QStringLiteral("select NOME from agenda where (INTERNO = false) and (NUMERO = :numero)"));
        statement.Bind(0, number);
        // Only the first row stepped to is returned when several entries share the number.
        return statement.Step() ? statement.Text(0) : QString();
    } catch (const EDatabaseError& error) {
        qCWarning(lcPhoneBook) << "phone book name not read:" << error.what();
        return QString();
    }
}

PhoneBookConnection::PhoneBookConnection(TDaoDatabase& database)
    : database_(database), was_(database.Connected()) {
    database_.SetConnected(true);
}

PhoneBookConnection::~PhoneBookConnection() {
    // A connection held before the scope is left open.
    if (was_) return;
    try {
        database_.SetConnected(false);
    } catch (...) {
        // A close that fails must not replace the error that ended the scope.
    }
}

} // namespace rudavi
