/*
 * Reads a hunt group's page options, checks them, and writes the touched ones into each target
 * group: ApplyGroupPage runs ValidateGroupPage, then SaveGroup for each group GroupTargets names.
 * The session's touched flags decide which options reach the image, and an option still at
 * PabxConfig::kNone is skipped even when touched.
 */
#include "editors/GroupRecord.h"

#include "config/ImageLayout.h"
#include "editors/NumberFilters.h"

namespace rudavi {

GroupPage ReadGroupPage(const PabxConfig& config, int x) {
    GroupPage page;
    // On the model 72 or for a group outside the model, dac stays at its none value of 255.
    if (!IsModel72(config.Model()) && x >= 0 && x < config.GroupCount())
        page.dac = GroupDacRecord(config, x) >= 0 ? 1 : 0;
    page.mode = config.GetGroupMode(x);
    page.overflow = config.GetGroupOverflowText(x);
    page.transferReturn = config.GetGroupTransferReturn(x);
    page.pickup = config.GetGroupPickup(x);
    return page;
}

ExtensionRefusal ValidateGroupPage(const PabxConfig& config, const GroupPage& page,
                                   const EditSession& session, const QString& selectorText) {
    if (session.Touched(kGrpOverflow)) {
        // NumberOf gives -1 for "------" or a blank field, so a touched overflow that names no
        // group is refused.
        const int overflow = NumberOf(page.overflow);
        if (overflow < 0 || overflow > 9) return {kMessageOverflow, kGrpOverflow};
    }
    // In range mode the groups come from the session's selection, so the selector is not checked.
    if (!session.InRange()) {
        const int x = NumberOf(selectorText);
        if (x < 0 || x >= config.GroupCount()) return {kMessageGroup, -1};
    }
    return {};
}

void SaveDacAssignment(PabxConfig& config, int x, bool dac) {
    if (IsModel72(config.Model()) || x < 0 || x >= config.GroupCount()) return;
    if (!dac) {
        // Every record the group owns is freed, not only the first one.
        for (int d = 0; d < layout::kDacRecordMax; ++d)
            if (config.GetDacGroupOwner(d, 0) == x) config.SetDacGroupOwner(d, 0, PabxConfig::kNone);
        return;
    }
    // A group that already owns a record keeps it and gets no second one.
    if (GroupDacRecord(config, x) >= 0) return;
    const int d = FirstFreeDacRecord(config);
    // With no free record nothing is written and the group stays served by the exchange.
    if (d >= 0) config.SetDacGroupOwner(d, 0, x);
}

void SaveGroup(PabxConfig& config, int x, const GroupPage& page, const EditSession& session) {
    if (session.Touched(kGrpAgenda)) SaveAgendas(config, x, page.agendas);
    if (session.Touched(kGrpDac) && page.dac != PabxConfig::kNone)
        SaveDacAssignment(config, x, page.dac == 1);
    if (session.Touched(kGrpMode) && page.mode != PabxConfig::kNone) config.SetGroupMode(x, page.mode);
    // The overflow text already passed the 0..9 check in ValidateGroupPage.
    if (session.Touched(kGrpOverflow)) config.SetGroupOverflow(x, NumberOf(page.overflow));
    if (session.Touched(kGrpTransfer) && page.transferReturn != PabxConfig::kNone)
        config.SetGroupTransferReturn(x, page.transferReturn);
    if (session.Touched(kGrpPickup) && page.pickup != PabxConfig::kNone)
        config.SetGroupPickup(x, page.pickup);
}

std::vector<int> GroupTargets(const EditSession& session, int selected) {
    // A selector that names no number gives -1 and so no target.
    if (!session.InRange()) return selected >= 0 ? std::vector<int>{selected} : std::vector<int>{};
    std::vector<int> groups;
    for (const int entry : session.Targets(0))
        if (entry >= 1 && entry <= layout::kHuntGroupMax) groups.push_back(entry - 1);
    return groups;
}

ExtensionRefusal ApplyGroupPage(EditorContext& context, const GroupPage& page, const EditSession& session,
                                const QString& selectorText) {
    PabxConfig& config = context.Config();
    // A refusal converts to true, and nothing is written to any group then.
    if (const ExtensionRefusal refusal = ValidateGroupPage(config, page, session, selectorText)) {
        // lang-texts: PrgCfgRg 59, 63, 69
        context.EditorPrompts().Error(context.GetLangText(refusal.key, LangSection::PrgCfgRg),
                                      context.GetLangText(kMessageCaption, LangSection::PrgCfgRg));
        return refusal;
    }
    for (const int x : GroupTargets(session, NumberOf(selectorText))) SaveGroup(config, x, page, session);
    return {};
}

} // namespace rudavi
