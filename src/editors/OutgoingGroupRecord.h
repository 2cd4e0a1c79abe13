// OutgoingGroupRecord: the outgoing-group page of the extensions-and-groups window as plain logic over
// the image. An outgoing group is the dialling restriction shared by the extensions that name it: up
// to 16 number prefixes, each accepted or rejected, and a time limit for outgoing calls in minutes.
// The page lists the prefixes as '+' (accepted) or '-' (rejected) followed by the digits. QtCore only.
#pragma once

#include "config/PabxConfig.h"
#include "editors/EditSession.h"
#include "editors/EditorContext.h"
#include "editors/ExtensionRecord.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace rudavi {

enum OutgoingOption : int { kOgPrefixes, kOgTimeLimit, kOutgoingOptionCount };

inline constexpr int kOutgoingPrefixes = 16;
inline constexpr int kMessageTimeLimit = 77;

struct OutgoingPage {
    QStringList prefixes; // "+digits" or "-digits", in stored order
    QString timeLimit;    // minutes "1".."30"; "---" for another stored value
};

OutgoingPage ReadOutgoingPage(const PabxConfig& config, int k);

// Appends a prefix while the list has fewer than 16; the list counts as changed either way.
bool InsertPrefix(OutgoingPage& page, EditSession& session, bool accept, const QString& digits);
// Takes entry `row` out of the list, giving back its choice (true accepted, false rejected, none for
// an entry without a sign) and its digits for the prefix field.
struct RemovedPrefix {
    std::optional<bool> accept;
    QString digits;
};
std::optional<RemovedPrefix> RemovePrefix(OutgoingPage& page, EditSession& session, int row);

// Outside range mode the selector must name a group (63); a touched time limit must be 1..30 (77).
ExtensionRefusal ValidateOutgoingPage(const PabxConfig& config, const OutgoingPage& page,
                                      const EditSession& session, const QString& selectorText);
// Writes the touched options into group k: the list at positions 0.. (the rest cleared, the accept
// bits moving with their prefixes), the time limit.
void SaveOutgoingGroup(PabxConfig& config, int k, const OutgoingPage& page, const EditSession& session);
// Ok/Aplica of the page over the selector's group or the multi-selection (entries 1..15 are groups
// 0..14). A refusal shows its box (caption 59).
ExtensionRefusal ApplyOutgoingPage(EditorContext& context, const OutgoingPage& page,
                                   const EditSession& session, const QString& selectorText);

} // namespace rudavi
