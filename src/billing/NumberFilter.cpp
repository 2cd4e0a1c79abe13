/*
 * Turns the billing dialog's remembered choices into the number-filter condition and the sort
 * text. BuildNumberFilter appends each chosen group's piece to FilterSql, testing FLAG positions
 * through FlagTest, and fills SortOrder on its own. A bad area code throws away whatever was
 * already built.
 */
#include "billing/NumberFilter.h"

#include "billing/BillingQuery.h"

namespace rudavi {

namespace {

// Indexes into choice.Op, one per dialog group. The pieces are appended in a different order:
// origin comes before direction.
enum Group { kNumbers = 0, kDirection = 1, kOrigin = 2, kCallType = 3, kOrder = 4 };

// FLAG position 7: 'X' incoming, '-' outgoing; 6: night service; 8 transferred; 3 trunk-to-trunk
// transfer; 4 private line.
QString Incoming() {
    return FlagTest(7, u'X');
}
QString Outgoing() {
    return FlagTest(7, u'-');
}

} // namespace

NumberFilterResult BuildNumberFilter(const BillingFilterSettings& choice) {
    NumberFilterResult result;
    QString& sql = result.FilterSql;
    if (choice.Op[kNumbers]) {
        for (const QString& number : choice.Fil) {
            if (number.isEmpty()) continue;
            // The first non-empty number opens the parenthesis and later ones join with "or". For
            // example, Fil {"11*", "", "22*"} gives "and (NUMERO like '11*' or NUMERO like '22*' )
            // ".
            sql += sql.isEmpty() ? QStringLiteral("and (NUMERO like '") : QStringLiteral("or NUMERO like '");
            sql += number + QStringLiteral("' ");
        }
        // The numbers come first, so sql is still empty here only when no number was added. Then
        // no parenthesis is left open.
        if (!sql.isEmpty()) sql += QStringLiteral(") ");
    }
    if (choice.Op[kOrigin]) {
        if (choice.ddd.size() != 2) {
            // Reset, so the numbers piece already built is dropped along with everything else.
            result = NumberFilterResult{};
            result.badAreaCode = true;
            return result;
        }
        // Local: outgoing calls to a number without the trunk prefix 0, incoming calls from a number of
        // the area. Long distance: the other two.
        const QString ddd = u'"' + choice.ddd + QStringLiteral("*\"");
        // Only loc 1 means local; any other value builds the long-distance condition.
        if (choice.loc == 1)
            sql += QStringLiteral("and (((") + Outgoing() +
                   QStringLiteral(") and NUMERO not like \"0*\") or ((") + Incoming() +
                   QStringLiteral(") and NUMERO like ") + ddd + QStringLiteral(")) ");
        else
            sql += QStringLiteral("and (((") + Outgoing() +
                   QStringLiteral(") and NUMERO like \"0*\") or ((") + Incoming() +
                   QStringLiteral(") and NUMERO not like ") + ddd + QStringLiteral(")) ");
    }
    if (choice.Op[kDirection]) {
        // Outgoing leaves out the night-service records, which carry position 7 clear too.
        if (choice.dir == 1)
            sql += QStringLiteral("and (") + Incoming() + QStringLiteral(") ");
        else
            sql += QStringLiteral("and (") + Outgoing() + QStringLiteral(" and ") + FlagTest(6, u'-') +
                   QStringLiteral(") ");
    }
    if (choice.Op[kCallType]) {
        switch (choice.tip) {
        case 1:
            sql += QStringLiteral("and (") + FlagTest(6, u'X') + QStringLiteral(") ");
            break;
        case 2:
            sql += QStringLiteral("and (") + FlagTest(8, u'X') + QStringLiteral(") ");
            break;
        case 3:
            sql += QStringLiteral("and (") + FlagTest(3, u'X') + QStringLiteral(") ");
            break;
        case 4:
            sql += QStringLiteral("and (") + FlagTest(4, u'X') + QStringLiteral(") ");
            break;
        // An unanswered incoming call keeps 255 as its time to answer.
        default:
            sql += QStringLiteral("and (TEMPO >= 255) ");
            break;
        }
    }
    if (choice.Op[kOrder]) {
        // or2 1 sorts by DATA, 2 by DURACAO, any other value by TEMPO. Only or1 1 is ascending, so
        // or2 2 with or1 0 gives "[DURACAO] DESC".
        const QString field = choice.or2 == 1   ? QStringLiteral("DATA")
                              : choice.or2 == 2 ? QStringLiteral("DURACAO")
                                                : QStringLiteral("TEMPO");
        result.SortOrder = u'[' + field + QStringLiteral("] ") +
                           (choice.or1 == 1 ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    }
    return result;
}

} // namespace rudavi
