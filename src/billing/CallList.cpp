/*
 * Turns call-list rows into screen and print text, builds the billing query's selection for
 * drilling into one row, and restores that query afterwards. A KeptBillingQuery reads the
 * selection, number filter and sort when it is built, so it must exist before the drill-down line
 * is written; its destructor closes the query and writes them back. ChartSlices and PercentText
 * feed the pie chart with each ranked row's seconds, a cycling colour and its share.
 */
#include "billing/CallList.h"

#include "billing/BillingQuery.h"
#include "db/TDaoTable.h"
#include "settings/AtomicFileWriter.h"

#include <QLocale>
#include <cmath>

namespace rudavi {

namespace {

bool AllDigits(const QString& text) {
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

QString FormatDuration(uint32_t hours, uint32_t minutes, uint32_t seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

QString CallListLine(const QString& column0, const QString& column1) {
    return column0.left(kCallListLabelWidth).leftJustified(kCallListLabelWidth, u' ') + column1;
}

QString DrillDownSelection(const QString& keptSelection, const QString& label,
                           const QString& operatorNumber) {
    QString key = label.left(4);
    bool account = false;
    if (!key.isEmpty()) {
        // An operator-position label keeps one character: operatorNumber "9" and label "901
        // Operator" give key "9".
        if (!operatorNumber.isEmpty() && key[0] == operatorNumber[0]) {
            key = key.left(1);
        } else if (key[0] == u'C') {
            account = true;
            // Label "C123 Sales" gives key "123"; a short label "C1" gives "1".
            key = key.mid(1, 3);
        } else {
            key = key.left(3);
        }
    }
    // An empty key passes AllDigits and yields RAMAL like ""; a key such as "12'" yields the
    // no-call condition.
    if (!AllDigits(key)) return keptSelection + QLatin1String(kNoCallCondition);
    const QString field = account ? QStringLiteral("and CONTA like ") : QStringLiteral("and RAMAL like ");
    return keptSelection + field + u'"' + key + u'"';
}

KeptBillingQuery::KeptBillingQuery(TDaoTable& query)
    : query_(query), selection_(query.SQL().value(kBillingSelectionLine)),
      numberFilter_(query.SQL().value(kBillingNumberFilterLine)), sortedBy_(query.SortedBy()) {}

KeptBillingQuery::~KeptBillingQuery() {
    try {
        query_.Close();
        // A query without the number-filter line keeps its text; only the sort is restored.
        if (query_.SQL().size() > kBillingNumberFilterLine) {
            QStringList lines = query_.SQL();
            lines[kBillingSelectionLine] = selection_;
            lines[kBillingNumberFilterLine] = numberFilter_;
            // The parameters keep their values: the list is rebuilt by name.
            query_.SetSQL(lines);
        }
        query_.SetSortedBy(sortedBy_);
    } catch (...) {
        // Closing a query does not fail once it was opened; nothing may leave a destructor.
    }
}

std::vector<ChartSlice> ChartSlices(const ligacao_t* rows) {
    std::vector<ChartSlice> slices;
    size_t colour = 0;
    for (const ligacao_t* row = rows; row; row = row->nextByRank) {
        // Hours, minutes and seconds as one total: 1:02:03 gives 3723.
        const double seconds = double(row->hours) * 3600 + double(row->minutes) * 60 + double(row->seconds);
        slices.push_back({seconds, row->label, kChartPalette[colour]});
        // The seventeenth row takes the first colour again.
        colour = (colour + 1) % kChartPalette.size();
    }
    return slices;
}

QString PercentText(double value, double whole) {
    // Rounded to two decimals: 1 of 3 gives round(3333.33) / 100 = 33.33.
    const double percent = whole > 0 ? std::round(value / whole * 10000) / 100 : 0;
    const QLocale locale;
    QString text = locale.toString(percent, 'f', 2);
    const QString point = locale.decimalPoint();
    // "75.00" loses the point and both zeros; "12.50" loses one zero, giving "12.5".
    if (text.endsWith(point + QStringLiteral("00")))
        text.chop(2 + point.size());
    else if (text.endsWith(u'0'))
        text.chop(1);
    return text + u'%';
}

} // namespace rudavi
