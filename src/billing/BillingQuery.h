// The billing query: the one query every view of call records reads, the main window's `CQuery` on the
// working copy of a monthly table. After a filter dialog has set it, it holds exactly four lines:
//   1 "select * from " and the working table's name
//   2 "where (DATA >= :Ini) and (DATA <= :Fim)"
//   3 the dialog's selection ("and ..." continuing line 2), or an empty line
//   4 the number filter's text, empty until that filter fills it
// sorted by "[DATA] ASC". Adding a line rebuilds the parameter list from the text, so the parameters are
// set after the lines, always. QtCore only; user-interface thread.
#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

namespace rudavi {

class TDaoTable;

constexpr int kBillingQueryLines = 4;
constexpr int kBillingSelectionLine = 2;
constexpr int kBillingNumberFilterLine = 3;

// Closes the query, writes its four lines and sort, then sets Ini and Fim.
void SetBillingQuery(TDaoTable& query, const QString& tableName, const QString& selection,
                     const QDateTime& ini, const QDateTime& fim);

// The test of FLAG position n (from 1) against 'X' or '-', made on the upper-cased character so that a
// stored lower-case "x" matches too: UCASE(MID(FLAG, n, 1)) = 'X'. Positions used by the filters: 5 an
// account code, 6 night service, 7 incoming.
QString FlagTest(int n, QChar c);

} // namespace rudavi
