// TrunkGroupSettings: the trunk-group tab of the trunks and trunk-groups editor without its widgets -
// what the tab shows for one trunk group, the checks before a write, and the write of the touched
// options to one trunk group or to a multi-selection of them.
//
// A trunk group's record says who answers its incoming calls by day (an attendant and two alternates)
// and by night (an attendant and one alternate) - each an extension, a hunt group or none - with
// pre-answer and DISA for each period, what a caller on hold hears, the trunks' direction, 'Via 0' and
// polarity reversal. A hunt group that is the day attendant and owns a call-distribution record takes
// the whole day and night service of the trunk group, and its record's general key names the trunk
// group - unless that key already names another trunk group, which refuses the apply. Every refusal is
// decided before anything is written, so no refused apply leaves a trunk group partly rewritten.
// QtCore only.
#pragma once

#include "editors/EditorContext.h"
#include "editors/TrunkSettings.h"

#include <QString>

#include <array>
#include <vector>

namespace rudavi {

// A destination field with its "Ramal" / "Grupo" pair.
struct DestinationField {
    bool huntGroup = false; // "Grupo" checked
    QString text = QStringLiteral("---");
};

// What the tab shows for one trunk group, and its fields when the installer applies them. Pairs: 0 =
// the first button ("Com", "Sim"), 1 = the second. `hold` and `direction` hold the record's value
// (hold: 0 tone, 1 external music, 2 institutional message, 3 message with music; direction: 0 both
// ways, 1 outgoing only, 2 incoming only).
struct TrunkGroupEdit {
    enum Option {
        DayAttendant,
        DayDisa,
        DayPreAnswer,
        DayAlternate0,
        DayAlternate1,
        NightAttendant,
        NightAlternate,
        NightPreAnswer,
        NightDisa,
        Hold,
        Direction,
        Via0,
        Polarity,
        kOptionCount
    };
    // The destination fields in the order of the record.
    enum Destination { DayAtt, DayAlt0, DayAlt1, NightAtt, NightAlt, kDestinationCount };

    std::array<bool, kOptionCount> touched{};
    QString selector; // the trunk-group number typed; unused in range mode
    std::array<DestinationField, kDestinationCount> destinations{};
    int dayDisa = kNoChoice;
    int dayPreAnswer = kNoChoice;
    int nightDisa = kNoChoice;
    int nightPreAnswer = kNoChoice;
    int hold = kNoChoice;
    int direction = kNoChoice;
    int via0 = kNoChoice;
    int polarity = kNoChoice;
};

struct TrunkGroupRefusal {
    int key = 0;    // 0: no refusal
    int focus = -1; // a TrunkGroupEdit::Destination, or -1 for the selector
    QString text;   // the message as shown (the call-distribution refusal names its groups)
};

namespace trunk_group_settings {

// The option whose touched flag guards each destination field.
int OptionOfDestination(int destination);

TrunkGroupEdit Load(const PabxConfig& config, int g);

// The number of an extension field advanced by `step` places through the number plan 9, 200, ...,
// 399, as dialled (first digit renumbered); none stays none.
QString StepExtensionNumber(const PabxConfig& config, const QString& text, int step);

// The answer-mode bits (bit 0 pre-answer, bit 1 DISA) a write gives from the current ones.
int DisaWrite(int model, int current, int disa);
int PreAnswerWrite(int model, int current, int preAnswer);

// The checks of the fields; `single` adds the selector's range check. No refusal: key 0.
TrunkGroupRefusal Validate(const PabxConfig& config, const TrunkGroupEdit& edit, bool single);
// The refusal of trunk group g's day attendant: a hunt group whose call-distribution record's
// general key names another trunk group.
TrunkGroupRefusal DayAttendantRefusal(EditorContext& context, const TrunkGroupEdit& edit, int g);

// Writes the touched options to trunk group g; `step` advances extension numbers.
void Write(PabxConfig& config, const TrunkGroupEdit& edit, int g, int step);

// Validates, checks every target's day attendant, then writes each target (ascending; the k-th with
// step k). A refusal is shown (caption key 38) and writes nothing. `range` holds the selected trunk
// groups, null in single mode.
TrunkGroupRefusal Apply(EditorContext& context, const TrunkGroupEdit& edit, const std::vector<int>* range);

} // namespace trunk_group_settings
} // namespace rudavi
