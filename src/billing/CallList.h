// The call list's logic, apart from its windows: the durations as the list shows them, the lines of its
// print-out and saved file, the billing query's condition for the calls behind one row (the
// drill-down into the billing list) and the guard that puts the query back afterwards, and the pie
// chart's slices with their palette. QtCore only; user-interface thread.
#pragma once

#include "billing/TGeraLig.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace rudavi {

class TDaoTable;

// "%02d:%02d:%02d"; the hours take as many digits as they need (123:05:09).
QString FormatDuration(uint32_t hours, uint32_t minutes, uint32_t seconds);

// Column 0 padded with blanks or cut to exactly 40 characters, then column 1: one printed or saved
// line of the call list.
constexpr int kCallListLabelWidth = 40;
QString CallListLine(const QString& column0, const QString& column1);

// The selection line (line 3 of the billing query) that narrows the billing list to the calls of one
// call-list row: the kept selection text directly followed (no blank: the kept text may end in a quote)
// by the row's condition.
//  - The key is the label's first four characters. A label that begins with the operator position's
//    number as renumbered (`operatorNumber`, its first digit) narrows to RAMAL like that one digit; a
//    label "C" + code (an account-code row) to CONTA like the three digits; any other to RAMAL like its
//    first three characters. An empty label narrows to RAMAL like "".
//  - Only a key of digits enters the statement: a label built from an imported table may hold a quote
//    or anything else, and such a key narrows to no call at all instead of breaking the statement.
QString DrillDownSelection(const QString& keptSelection, const QString& label, const QString& operatorNumber);
// The condition that selects no call.
inline constexpr char kNoCallCondition[] = "and (1 = 0)";

// Keeps what the billing list can change in the billing query - the selection line, the number-filter
// line and the sort - and puts it back when it goes, the query closed first. The number filter chosen
// inside one drilled list must not narrow the next one. Needs the query's four lines.
class KeptBillingQuery {
public:
    explicit KeptBillingQuery(TDaoTable& query);
    ~KeptBillingQuery();
    KeptBillingQuery(const KeptBillingQuery&) = delete;
    KeptBillingQuery& operator=(const KeptBillingQuery&) = delete;

    const QString& SelectionLine() const { return selection_; }

private:
    TDaoTable& query_;
    QString selection_;
    QString numberFilter_;
    QStringList sortedBy_;
};

// The chart's colours as RGB, used in this order from the first slice and again after the sixteenth.
inline constexpr std::array<uint32_t, 16> kChartPalette{
    0xFFFFFF, // white
    0x00FFFF, // aqua
    0xFF00FF, // fuchsia
    0x0000FF, // blue
    0xFFFF00, // yellow
    0x00FF00, // lime
    0xFF0000, // red
    0xC0C0C0, // silver
    0x808080, // gray
    0x008080, // teal
    0x800080, // purple
    0x000080, // navy
    0x808000, // olive
    0x008000, // green
    0x800000, // maroon
    0x000000, // black
};

// One slice of the pie: the row's total in seconds, its label and its palette colour.
struct ChartSlice {
    double value = 0;
    QString label;
    uint32_t rgb = 0;
};

// One slice per row of the ranked list that begins at `rows` (nextByRank), in its order.
std::vector<ChartSlice> ChartSlices(const ligacao_t* rows);

// A slice's share of the whole as the chart's marks write it: at most two decimals, no trailing zeros,
// then "%" ("75%", "33.33%" in the locale's decimal point). 0 when the whole is 0.
QString PercentText(double value, double whole);

} // namespace rudavi
