/*
 * Holds an outgoing group's page: prefixes listed as "+digits" or "-digits", the sign being bit j
 * of the group's accept mask, and a time limit. Insert and remove edit the list and touch
 * kOgPrefixes; ApplyOutgoingPage checks the selector and the time limit, then writes each group
 * GroupTargets gives, with the same selection mapping as the hunt-group page.
 */
#include "editors/OutgoingGroupRecord.h"

#include "editors/GroupRecord.h"
#include "editors/NumberFilters.h"

namespace rudavi {

OutgoingPage ReadOutgoingPage(const PabxConfig& config, int k) {
    OutgoingPage page;
    if (k < 0 || k >= config.GroupCount()) return page;
    const uint16_t mask = config.GetOutGroupAcceptMask(k);
    for (int j = 0; j < kOutgoingPrefixes; ++j) {
        const QString digits = config.GetOutGroupPrefixText(k, j).remove(QLatin1Char(' '));
        // Empty slots are skipped, so a save packs the list from slot 0: prefixes stored in slots
        // 0 and 2 come back in slots 0 and 1, and slot 2 is cleared.
        if (!digits.isEmpty())
            page.prefixes << ((mask >> j & 1) ? QStringLiteral("+") : QStringLiteral("-")) + digits;
    }
    page.timeLimit = config.GetOutGroupTimeLimitText(k);
    return page;
}

bool InsertPrefix(OutgoingPage& page, EditSession& session, bool accept, const QString& digits) {
    session.Touch(kOgPrefixes);
    // A full list is left as it was, though the session is already touched.
    if (page.prefixes.size() >= kOutgoingPrefixes) return false;
    page.prefixes << (accept ? QStringLiteral("+") : QStringLiteral("-")) + digits;
    return true;
}

std::optional<RemovedPrefix> RemovePrefix(OutgoingPage& page, EditSession& session, int row) {
    if (row < 0 || row >= page.prefixes.size()) return std::nullopt;
    session.Touch(kOgPrefixes);
    const QString entry = page.prefixes.takeAt(row);
    RemovedPrefix removed;
    // The sign sets accept; the digits after it go back to the edit field.
    if (entry.startsWith(QLatin1Char('+'))) removed.accept = true;
    if (entry.startsWith(QLatin1Char('-'))) removed.accept = false;
    removed.digits = entry.mid(1);
    return removed;
}

ExtensionRefusal ValidateOutgoingPage(const PabxConfig& config, const OutgoingPage& page,
                                      const EditSession& session, const QString& selectorText) {
    if (!session.InRange()) {
        const int k = NumberOf(selectorText);
        if (k < 0 || k >= config.GroupCount()) return {kMessageGroup, -1};
    }
    if (session.Touched(kOgTimeLimit)) {
        const int minutes = NumberOf(page.timeLimit);
        // A blank or non-numeric limit gives -1 and is refused with the out-of-range ones.
        if (minutes < 1 || minutes > 30) return {kMessageTimeLimit, kOgTimeLimit};
    }
    return {};
}

void SaveOutgoingGroup(PabxConfig& config, int k, const OutgoingPage& page, const EditSession& session) {
    if (session.Touched(kOgPrefixes)) {
        int mask = 0;
        for (int j = 0; j < kOutgoingPrefixes; ++j) {
            // Slots past the list get an empty text, since mid(1) of an empty text is empty.
            const QString entry = j < page.prefixes.size() ? page.prefixes[j] : QString();
            if (entry.startsWith(QLatin1Char('+'))) mask |= 1 << j;
            config.SetOutGroupPrefix(k, j, entry.mid(1));
        }
        // The mask is rebuilt from zero, so a cleared slot's bit is off.
        config.SetOutGroupAcceptMask(k, mask);
    }
    // The limit was checked to be 1..30 before any write.
    if (session.Touched(kOgTimeLimit)) config.SetOutGroupTimeLimit(k, NumberOf(page.timeLimit));
}

ExtensionRefusal ApplyOutgoingPage(EditorContext& context, const OutgoingPage& page,
                                   const EditSession& session, const QString& selectorText) {
    PabxConfig& config = context.Config();
    if (const ExtensionRefusal refusal = ValidateOutgoingPage(config, page, session, selectorText)) {
        // lang-texts: PrgCfgRg 59, 63, 77
        context.EditorPrompts().Error(context.GetLangText(refusal.key, LangSection::PrgCfgRg),
                                      context.GetLangText(kMessageCaption, LangSection::PrgCfgRg));
        return refusal;
    }
    for (const int k : GroupTargets(session, NumberOf(selectorText)))
        SaveOutgoingGroup(config, k, page, session);
    return {};
}

} // namespace rudavi
