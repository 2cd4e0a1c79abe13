// FormatReportField: the whole vocabulary of the configuration report. Given a field id and an index
// it reads one value of the configuration image through a getter of `PabxConfig` and returns the text
// the report prints for it: a word of the language file (section `Config`, a few of `Relat`), the
// getter's own text, or a fixed literal. The table writers and the section writers never read the
// image themselves; they only choose field ids and indexes. QtCore only.
#pragma once

#include "report/ReportContext.h"

#include <QString>

namespace rudavi {

// The field ids 0..121. Any other id formats as "------". The index is one byte; what it names
// depends on the id: trunk, trunk group, extension slot, hunt group, board slot, digital trunk (E1)
// board, cellular route, or a packed pair (see below).
using ReportFieldId = int;

constexpr ReportFieldId kReportFieldCount = 122;

// The call-distribution fields take group x 16 + service as their index (service 0..3 in the low
// four bits); the group-codes table of the report names them.
constexpr ReportFieldId kFieldDacGroupMode = 60;
constexpr ReportFieldId kFieldDacSupervisor = 61;
constexpr ReportFieldId kFieldDacMessage = 62;
constexpr ReportFieldId kFieldDacNightMessage = 63;
constexpr ReportFieldId kFieldDacPreAnswerMessage = 64;
constexpr ReportFieldId kFieldDacInstitutionalMessage = 65;
constexpr ReportFieldId kFieldDacGeneralKey = 66;
constexpr ReportFieldId kFieldDacPriority = 67;
constexpr ReportFieldId kFieldDacWaitTime = 68;
constexpr ReportFieldId kFieldDacDefaultPa = 69;
constexpr ReportFieldId kFieldDacFaxDetection = 70;
constexpr ReportFieldId kFieldDacServiceNumber = 71;
constexpr ReportFieldId kFieldDacServiceMessage = 72;
constexpr ReportFieldId kFieldDacServiceDigits = 73;
constexpr ReportFieldId kFieldDacServicePriority = 74;

// The report text of one field. The value texts come from the context's language lookup; a missing
// text gives an empty value. Out-of-range indexes are answered by the getters' "none" values, which
// pass through or lead to "------".
QString FormatReportField(const ReportContext& window, ReportFieldId fieldId, int index);

// The text with every blank removed, all other characters kept in order.
QString RemoveSpaces(const QString& text);

} // namespace rudavi
