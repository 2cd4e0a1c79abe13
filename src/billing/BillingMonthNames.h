// BillingMonthNames: the month tables of the serial and network billing files ("B%04d.mdb"), named by
// the month's long name. A month's calls live in one table whatever the locale the program was started
// under (a desktop session, ssh, a service start each give another one), so the names never come from
// the locale of this start:
//   - a month table the year file already holds under a known naming is that month's table, used as it
//     is: the program's language, Portuguese (the language as shipped, and what an older installation
//     on a Portuguese system wrote: "janeiro" .. "dezembro"), English (what an English system and the C
//     locale gave: "January" .. "December"); case and accents are ignored ("Marco" is "março");
//   - a month not there yet takes the naming the folder's year files already hold (the newest year file
//     with a month table), so that one folder keeps one naming; a folder without any takes the
//     program's language.
// Windows show every month in the program's language, whatever naming its table has. QtCore only; any
// thread.
#pragma once

#include "billing/BillingFiles.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace rudavi {

// The long name of month 1..12 in the language of `localeName` ("pt_BR"); Portuguese, the language the
// program is shipped with, when the language file names no locale.
QString LanguageMonthName(const QString& localeName, int month);

class BillingMonthNames {
public:
    // `language` gives the long month names of the program's language.
    explicit BillingMonthNames(const MonthNameProvider& language);

    // The month 1..12 a table name stands for under a known naming; 0 for any other name.
    int MonthOf(const QString& table) const;
    // Of `tables`, the one that is `month` under a known naming (the program's language first); empty
    // when none is.
    QString Find(const QStringList& tables, int month) const;
    // The name a new table of `month` takes in the year files of `folder`.
    QString NameInFolder(const QString& folder, int month) const;
    // A table's name as the windows show it: a month of another naming in the program's language; any
    // other name as it is stored.
    QString Display(const QString& table) const;

private:
    // The naming (index into namings_) of the month tables the folder's newest year file holds, and the
    // capital first letter its names were written with; -1 when no year file holds one.
    int FolderNaming(const QString& folder, bool* capital) const;

    std::vector<std::array<QString, 12>> namings_; // the program's language first
    std::vector<std::array<QString, 12>> folded_;  // the same without case and accents
};

} // namespace rudavi
