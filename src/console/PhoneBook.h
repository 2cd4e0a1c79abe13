// PhoneBook: the operator's phone book, the table "agenda" of the main database "rudavi.mdb" - named
// external numbers (dialled through a trunk after the digit 0) and named extensions. Columns AGENDANO
// (counter), NOME (text 50, first character upper case), NUMERO (text 20) and INTERNO (yes/no).
//
// `AgendaT` is the table itself, through which entries are appended, edited and deleted; `AgendaQuery`
// is the phone book window's list: "select * from agenda where" / the list condition / the letter
// condition / "", sorted by name. Both belong to the phone book window alone: the other readers of the
// table (the extension grid, the cell detail popup) look names up with their own statement, the number
// bound, and leave the query and its current row alone.
//
// The letter tabs: tab 0 "*" holds every name whose initial is not a letter A..Z in either case (digits,
// punctuation, accented letters), tab i (1..26) the names starting with letter 64 + i in either case, so
// that every entry is under exactly one tab.
//
// Owned by the phone book window; the database outlives it. QtCore and the database components only;
// user-interface thread.
#pragma once

#include "db/TDaoTable.h"

#include <QString>

namespace rudavi {

class TDaoDatabase;

inline constexpr int kAgendaTabs = 27; // "*" and "A".."Z"

class PhoneBook {
public:
    explicit PhoneBook(TDaoDatabase& database);
    PhoneBook(const PhoneBook&) = delete;
    PhoneBook& operator=(const PhoneBook&) = delete;

    TDaoDatabase& Database() { return database_; }

    // The query's list and letter lines: the external list under tab `tab`, or the internal list
    // (no letter). The query is not reopened here.
    void SelectList(bool internal, int tab);

    // Line 1 and line 2 of the query.
    static QString ListCondition(bool internal);
    static QString LetterCondition(int tab);
    // The tab's caption: "*", "A".."Z".
    static QString TabCaption(int tab);
    // The external tab that lists `name` after an insert or edit: its letter's tab when the name begins
    // with "A".."Z", otherwise `current` (tab 0 when none is selected).
    static int TabOfName(const QString& name, int current);

    // The grids' column captions (name, number); the query shows only these two columns.
    void SetColumnLabels(const QString& name, const QString& number);

    TDaoTable AgendaT;
    TDaoTable AgendaQuery;

private:
    TDaoDatabase& database_;
    QString nameLabel_;
    QString numberLabel_;
};

// The phone book's name of `number` among the internal (extensions) or the external entries; empty when
// there is none or the table cannot be read. The database is connected for the look-up when it is not
// (and disconnected after it); a connection someone else holds stays as it was.
QString PhoneBookName(TDaoDatabase& database, const QString& number, bool internal);

// Connected for a scope, disconnected again on every way out unless it was connected before.
class PhoneBookConnection {
public:
    explicit PhoneBookConnection(TDaoDatabase& database);
    ~PhoneBookConnection();
    PhoneBookConnection(const PhoneBookConnection&) = delete;
    PhoneBookConnection& operator=(const PhoneBookConnection&) = delete;

private:
    TDaoDatabase& database_;
    bool was_;
};

} // namespace rudavi
