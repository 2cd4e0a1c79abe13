// TrunkSettings: the trunk tab of the trunks and trunk-groups editor without its widgets - what the tab
// shows for one trunk, the checks before a write, and the write of the touched options to one trunk or
// to a multi-selection of trunks, with the console's trunk cells following.
//
// Each trunk is one byte of the image: bit 0 enabled, bit 1 tone (MF) dialling, bit 2 BCC, bit 3 caller
// identification on an analogue line, bits 4-7 its trunk group. The exchange decodes caller
// identification on at most ten analogue trunks, and a trunk beyond what the fitted boards provide
// does not exist for it, so such a trunk is always written switched off. An E1 board may keep its
// channels in a trunk group of their own: those channels stay enabled, without BCC or caller
// identification, and no analogue trunk may join that group. QtCore only.
#pragma once

#include "editors/EditorContext.h"

#include <QString>

#include <array>
#include <vector>

namespace rudavi {

// A radio pair or set: the index of the checked button, or kNoChoice when none is checked.
inline constexpr int kNoChoice = -1;

// What the tab shows for one trunk (pairs: 0 = the first button - "Ativado", "Com", "MF" - 1 = the
// second).
struct TrunkControls {
    QString group;
    int state = kNoChoice;
    int bcc = kNoChoice;
    int dialType = kNoChoice;
    int callerId = kNoChoice;
    bool dialTypeEnabled = true;
    bool callerIdOnEnabled = true;
    bool callerIdOffEnabled = true;
    // A channel of an E1 board whose channels form their own trunk group: its group, BCC and state
    // are fixed.
    bool ownGroupChannel = false;
};

// The tab's fields when the installer applies them.
struct TrunkEdit {
    enum Option { Group, State, Bcc, DialType, CallerId, kOptionCount };
    std::array<bool, kOptionCount> touched{};
    QString selector; // the trunk number typed (1-based); unused in range mode
    QString group;
    int state = kNoChoice;
    int bcc = kNoChoice;
    int dialType = kNoChoice;
    int callerId = kNoChoice;
};

// Where the focus goes after a refusal.
enum class TrunkField { None, Selector, Group, CallerIdOff };

struct TrunkRefusal {
    int key = 0; // text key of the message
    TrunkField focus = TrunkField::None;
};

namespace trunk_settings {

// Caller identification is decoded on this many analogue trunks at most.
inline constexpr int kCallerIdCap = 10;

TrunkControls Load(const PabxConfig& config, int t);

// Whether any of the selected trunks (0-based) is an E1 channel: the range page then offers neither
// dial type nor caller identification.
bool AnyDigital(const PabxConfig& config, const std::vector<int>& trunks);

// The checks before anything is written; `range` holds the selected trunks (0-based) in range mode,
// and is null in single mode. No refusal: key 0.
TrunkRefusal Validate(const PabxConfig& config, const TrunkEdit& edit, const std::vector<int>* range);

// Writes the touched options to `trunks` (0-based, ascending), switches off every trunk beyond the
// boards' capacity and, while on line, sets the display state of each written trunk from its enabled
// bit and redraws its cells. Shows the caller-identification cap's message once; returns whether it
// was shown.
bool Write(EditorContext& context, const TrunkEdit& edit, const std::vector<int>& trunks);

// Validates, then writes: a refusal is shown (caption key 38) and writes nothing.
TrunkRefusal Apply(EditorContext& context, const TrunkEdit& edit, const std::vector<int>* range,
                   bool* callerIdCapped = nullptr);

// The digits of `text` in their order, and its dashes too when keepDash is set.
QString DigitsOnly(const QString& text, bool keepDash);

} // namespace trunk_settings
} // namespace rudavi
