// The number and call-type filter of the billing list: from the operator's remembered choices (the
// dialog's groups, the numbers and the local area code) to the two texts the billing query takes - the
// condition of its number-filter line and its sort. A pure function: the dialog calls it on Ok, tests
// call it directly. QtCore only; any thread.
//
// The condition is made of pieces in a fixed order - numbers, origin, direction, call type - whatever
// the order of the groups on the screen; each begins with "and" and ends with one blank, so that it
// continues the period line of the query. A group with no button chosen takes its last meaning:
// origin long distance, direction outgoing, call type not answered, order TEMPO descending.
// The patterns go into the text as they are: they hold only digits and '*' (the boxes and the settings
// loader filter them), Jet's LIKE taking '*' for any run of characters.
#pragma once

#include "settings/BillingFilterSettings.h"

#include <QString>

namespace rudavi {

struct NumberFilterResult {
    // The origin group is on and the area code is not exactly two characters: nothing was built (the
    // dialog reports it and stays open).
    bool badAreaCode = false;
    QString FilterSql; // empty: no condition
    QString SortOrder; // "[DURACAO] DESC"; empty: no order chosen
    // The dialog ends with Ok only when it produced something.
    bool Ok() const { return !badAreaCode && !(FilterSql.isEmpty() && SortOrder.isEmpty()); }
};

NumberFilterResult BuildNumberFilter(const BillingFilterSettings& choice);

} // namespace rudavi
