// GroupRecord: the hunt-group page of the extensions-and-groups window as plain logic over the image -
// what the page shows of one hunt group, its checks, and the write of the touched options into one
// group or into each group of a multi-selection, with the group's call-distribution record.
//
// A hunt group is served either by the exchange itself ("Pabx") or by a call-distribution record
// (DAC): one of 15 records whose owner byte names the group it serves; a record naming no group is free
// (DacRecords). The page takes the lowest record a group owns as its record; going back to Pabx frees
// every record the group owns, so that an image with two records for one group cannot keep showing
// DAC. The model 72 has no call distribution. QtCore only.
#pragma once

#include "config/DacRecords.h"
#include "config/PabxConfig.h"
#include "editors/EditSession.h"
#include "editors/EditorContext.h"
#include "editors/ExtensionRecord.h"
#include "editors/GroupAgenda.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace rudavi {

// The options of the hunt-group page, each with its touched flag.
enum GroupOption : int {
    kGrpOverflow,
    kGrpTransfer,
    kGrpPickup,
    kGrpMode,
    kGrpDac,
    kGrpAgenda,
    kGroupOptionCount
};

struct GroupPage {
    QString overflow;             // the overflow group "0".."9"; "------" when none is stored
    uint8_t transferReturn = 255; // 0 to the operator, 1 to the extension, 2 no return
    uint8_t pickup = 255;         // 0 normal, 1 group pickup
    uint8_t mode = 255;           // the hunt order, 0 or 1
    uint8_t dac = 255;            // 0 served by the exchange, 1 by a call-distribution record
    GroupAgendas agendas;         // the agenda box's lists (read apart: ReadGroupAgendas)
};

inline constexpr int kMessageOverflow = 69;

GroupPage ReadGroupPage(const PabxConfig& config, int x);

// The checks before anything is written: a touched overflow must be 0..9 (69); outside range mode
// the selector must name a group of the model (63, an empty selector included).
ExtensionRefusal ValidateGroupPage(const PabxConfig& config, const GroupPage& page,
                                   const EditSession& session, const QString& selectorText);

// Gives group x a call-distribution record (the first free one, when it owns none; nothing when all
// are taken) or frees every record it owns. Nothing on the model 72.
void SaveDacAssignment(PabxConfig& config, int x, bool dac);
// Writes the touched options into group x: the agendas, the call distribution, the mode, the
// overflow, the transfer return and the pickup, in this order.
void SaveGroup(PabxConfig& config, int x, const GroupPage& page, const EditSession& session);

// The groups a save writes: in range mode the selected entries of the multi-selection dialog, whose
// entries 1..15 stand for groups 0..14; else the group of the selector.
std::vector<int> GroupTargets(const EditSession& session, int selected);

// Ok/Aplica of the page: checks (a refusal shows its box, caption 59), then writes each target.
ExtensionRefusal ApplyGroupPage(EditorContext& context, const GroupPage& page, const EditSession& session,
                                const QString& selectorText);

} // namespace rudavi
