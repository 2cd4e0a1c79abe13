/*
 * Turns one extension record of the configuration image into an ExtensionPage, checks an edited
 * page, and writes it back. ReadExtensionPage fills every field, and ReadCategoryGrid refills only
 * the day or night category grid. ApplyExtensionPage runs ValidateExtensionPage once and then
 * calls SaveExtension for each code the EditSession targets. The session's touched flags decide
 * which fields are written, and its InRange decides whether the position and the number are
 * considered at all. Inside SaveExtension the voice-mail quota is tested before
 * ChangeExtensionNumber can move the number, and the slot is then looked up again.
 */
#include "editors/ExtensionRecord.h"

#include "editors/ExtensionPositions.h"

namespace rudavi {

namespace {

// A number of the group combos: 0 .. groups - 1, anything else (not a number included) -1.
int GroupOfText(const PabxConfig& config, const QString& text) {
    bool ok = false;
    // The text is trimmed first, so with 4 groups " 3 " gives 3, while "4" and "---" give -1.
    const int group = text.trimmed().toInt(&ok);
    return ok && group >= 0 && group < config.GroupCount() ? group : -1;
}

// The slot that a position text names: "9" is slot 0, 200..366 are slots 1..167; the slot must exist
// on this model. -1 for anything else.
int SlotOfPositionText(const PabxConfig& config, const QString& text) {
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok) return -1;
    int slot = -1;
    // Worked values: "9" gives slot 0, "201" gives slot 2 and "366" gives slot 167. "367" and
    // "abc" stay at -1.
    if (number == 9)
        slot = 0;
    else if (number >= 200 && number <= 366)
        slot = number - 199;
    // The model's slot count also bounds the result: with 40 extensions, "250" maps to slot 51 and
    // is rejected.
    return slot >= 0 && slot < config.ExtensionCount() ? slot : -1;
}

bool TakesNumberAway(const QString& text) {
    // The "---" of an empty position starts with '-', so it counts as taking the number out of its
    // slot, just like an empty text.
    return text.isEmpty() || text.startsWith(QLatin1Char('-'));
}

uint8_t SlotOfCode(const PabxConfig& config, uint8_t code) {
    // The code goes through its number text to find the slot that currently holds that number.
    // FindExtensionSlot's no-slot value is compared with PabxConfig::kNone by the callers.
    return config.FindExtensionSlot(config.CodeToNumberText(code, true));
}

} // namespace

void ReadCategoryGrid(const PabxConfig& config, uint8_t slot, bool night, ExtensionPage& page) {
    page.night = night;
    // Touched columns are cleared on every read, so clicks made in the other period's grid are
    // dropped. SaveExtension writes only the touched columns.
    page.columnTouched.fill(false);
    // A number without extension shows an empty grid.
    if (slot >= config.ExtensionCount()) {
        page.gridOff = false;
        page.category.fill(-1);
        return;
    }
    page.gridOff = (night ? config.GetExtensionNightCategoryDisabled(slot)
                          : config.GetExtensionDayCategoryDisabled(slot)) != 0;
    for (int g = 0; g < kCategoryColumns; ++g) {
        const int c =
            night ? config.GetExtensionNightCategory(slot, g) : config.GetExtensionDayCategory(slot, g);
        // A stored category at or above kCategoryRows (4) becomes -1, so no cell of that column is
        // checked.
        page.category[g] = c < kCategoryRows ? c : -1;
    }
}

ExtensionPage ReadExtensionPage(const PabxConfig& config, uint8_t slot, bool night) {
    ExtensionPage page;
    const bool exists = slot < config.ExtensionCount();
    // When the slot does not exist, every getter below receives kNone, and the empty page takes
    // whatever they return for it.
    const int e = exists ? slot : PabxConfig::kNone;
    ReadCategoryGrid(config, static_cast<uint8_t>(e), night, page);
    page.callerId = config.GetExtensionCallerId(e);
    page.holdTone = config.GetExtensionHoldTone(e);
    page.hotLine = config.GetExtensionHotLine(e);
    page.voiceMail = config.GetExtensionVoiceMail(e);
    page.internalRing = config.GetExtensionInternalRing(e);
    page.ddrWait = config.GetExtensionDdrWait(e);
    page.timing = config.GetExtensionTiming(e);
    page.position = exists ? PositionText(e) : QStringLiteral("---");
    // With GroupCount 8 the text is "7".
    const QString highest = QString::number(config.GroupCount() - 1);
    page.group = exists ? config.GetExtensionGroupText(e) : highest;
    page.outGroup = exists ? config.GetExtensionOutGroupText(e) : highest;
    page.intrusion = config.GetExtensionIntrusion(e);
    page.receivesIntrusion = config.GetExtensionReceivesIntrusion(e);
    page.flash = config.GetExtensionFlash(e);
    page.bcc = config.GetExtensionBcc(e);
    page.receivesDdr = config.GetExtensionReceivesDdr(e);
    return page;
}

void SetTrunkGroupCategory(ExtensionPage& page, EditSession& session, int g, int c) {
    // A click outside the grid changes nothing and touches nothing.
    if (g < 0 || g >= kCategoryColumns || c < 0 || c >= kCategoryRows) return;
    page.category[g] = c;
    page.columnTouched[g] = true;
    // The session flag only says the grid was edited. columnTouched limits the write to the
    // columns actually clicked.
    session.Touch(kExtCategories);
}

ExtensionPage BlankExtensionPage() {
    ExtensionPage page;
    // Drops the "---" default, so in range mode no position text is shown.
    page.position.clear();
    return page;
}

int VoiceMailQuota(const PabxConfig& config, const EditorLinkView& link) {
    // A pair of rows per model (its mailboxQuotaRows): the variant with the larger mailboxes, the others.
    static constexpr std::array<std::array<int, 4>, 4> kRows{{
        {100, 45, 20, 20}, // model 200, version 4
        {50, 30, 15, 15},  // other model 200s
        {5, 10, 20, 0},    // model 130, version 2
        {50, 30, 15, 0},   // other model 130s
    }};
    const ModelLimits& limits = config.Limits();
    // Without a link the version counts as 0 when compared with largeMailboxVariant.
    const uint32_t version = link.present ? link.variant : 0;
    int row = -1;
    if (limits.mailboxQuotaRows >= 0)
        row = 2 * limits.mailboxQuotaRows + (version == limits.largeMailboxVariant ? 0 : 1);
    const int layout = config.GetMailboxLayout();
    // A quota of 0 refuses every new voice-mail holder, because SaveExtension refuses when the
    // quota is not above the holder count.
    if (row < 0 || layout >= 4) return 0;
    return kRows[row][layout];
}

int VoiceMailHolders(const PabxConfig& config) {
    int count = 0;
    for (int e = 0; e < config.ExtensionCount(); ++e)
        if (config.GetExtensionVoiceMail(e) == 1) ++count;
    return count;
}

ExtensionRefusal ValidateExtensionPage(const PabxConfig& config, const ExtensionPage& page,
                                       const EditSession& session, const QString& numberText) {
    // A position at or beyond the slot count would pass the number range and then free the number.
    if (session.Touched(kExtPosition) && !session.InRange() && !TakesNumberAway(page.position) &&
        SlotOfPositionText(config, page.position) < 0)
        return {kMessagePosition, kExtPosition};
    if (session.Touched(kExtGroup) && GroupOfText(config, page.group) < 0) return {kMessageGroup, kExtGroup};
    if (session.Touched(kExtOutGroup) && GroupOfText(config, page.outGroup) < 0)
        return {kMessageGroup, kExtOutGroup};
    if (!session.InRange()) {
        bool ok = false;
        // The first digit is mapped back before the range test. A result of "400" or a non-number
        // is refused, with the focus on the number selector (-1).
        const int number = config.UnrenumberFirstDigit(numberText.trimmed()).toInt(&ok);
        if (!ok || (number != 9 && (number < 200 || number > 399))) return {kMessageNumber, -1};
    }
    return {};
}

ExtensionSave SaveExtension(PabxConfig& config, const EditorLinkView& link, uint8_t code,
                            const ExtensionPage& page, const EditSession& session) {
    // A position is acted on only outside range mode, so a multi-selection never moves numbers.
    const bool moves = !session.InRange() && session.Touched(kExtPosition);
    // The slot the record will be: where the number moves to, else where it is.
    int slot = SlotOfCode(config, code);
    if (moves)
        slot = TakesNumberAway(page.position) ? PabxConfig::kNone : SlotOfPositionText(config, page.position);
    // An unknown position text (-1) is folded into kNone, which skips the quota test.
    if (slot < 0) slot = PabxConfig::kNone;

    // The quota is tested before anything is written (the number move included).
    const bool voiceMail = session.Touched(kExtVoiceMail) && !IsModel72(config.Model());
    // Only switching voice mail on, for a record that does not hold it yet, is checked. With quota
    // 20 and 20 holders such a save is refused, while re-saving an existing holder passes.
    if (voiceMail && slot != PabxConfig::kNone && page.voiceMail == 1 &&
        config.GetExtensionVoiceMail(slot) != 1 && VoiceMailQuota(config, link) <= VoiceMailHolders(config))
        return ExtensionSave::QuotaReached;

    // The number is moved, or taken away, before the slot is looked up again.
    if (moves) ChangeExtensionNumber(config, code, 0, page.position);
    const uint8_t e = SlotOfCode(config, code);
    // After a move the record is the one at the new slot. When the number was taken away the
    // lookup fails, and the save ends here with nothing else written.
    if (e == PabxConfig::kNone || e >= config.ExtensionCount()) return ExtensionSave::NoExtension;

    if (voiceMail) config.SetExtensionVoiceMail(e, page.voiceMail == 1 ? 1 : 0);
    if (session.Touched(kExtCategories)) {
        if (page.night)
            config.SetExtensionNightCategoryDisabled(e, page.gridOff);
        else
            config.SetExtensionDayCategoryDisabled(e, page.gridOff);
        // While the grid is off, only the disabled flag is written and the stored categories are
        // kept.
        if (!page.gridOff) {
            for (int g = 0; g < kCategoryColumns; ++g) {
                if (!page.columnTouched[g]) continue;
                // A touched column without a category is written as category 0.
                const int c = page.category[g] < 0 ? 0 : page.category[g];
                if (page.night)
                    config.SetExtensionNightCategory(e, g, c);
                else
                    config.SetExtensionDayCategory(e, g, c);
            }
        }
    }
    // A value of 255 (no button of the option checked) writes nothing.
    const auto write = [&](int option, uint8_t value, void (PabxConfig::*setter)(int, int)) {
        if (session.Touched(option) && value != PabxConfig::kNone) (config.*setter)(e, value);
    };
    write(kExtCallerId, page.callerId, &PabxConfig::SetExtensionCallerId);
    write(kExtHoldTone, page.holdTone, &PabxConfig::SetExtensionHoldTone);
    write(kExtHotLine, page.hotLine, &PabxConfig::SetExtensionHotLine);
    write(kExtInternalRing, page.internalRing, &PabxConfig::SetExtensionInternalRing);
    write(kExtDdrWait, page.ddrWait, &PabxConfig::SetExtensionDdrWait);
    write(kExtTiming, page.timing, &PabxConfig::SetExtensionTiming);
    // Both group fields passed GroupOfText in ValidateExtensionPage, so here they resolve to real
    // group numbers.
    if (session.Touched(kExtGroup)) config.SetExtensionGroup(e, GroupOfText(config, page.group));
    if (session.Touched(kExtOutGroup)) config.SetExtensionOutGroup(e, GroupOfText(config, page.outGroup));
    write(kExtIntrusion, page.intrusion, &PabxConfig::SetExtensionIntrusion);
    write(kExtReceivesIntrusion, page.receivesIntrusion, &PabxConfig::SetExtensionReceivesIntrusion);
    write(kExtFlash, page.flash, &PabxConfig::SetExtensionFlash);
    write(kExtBcc, page.bcc, &PabxConfig::SetExtensionBcc);
    write(kExtReceivesDdr, page.receivesDdr, &PabxConfig::SetExtensionReceivesDdr);
    return ExtensionSave::Written;
}

ExtensionRefusal ApplyExtensionPage(EditorContext& context, const ExtensionPage& page,
                                    const EditSession& session, const QString& numberText) {
    PabxConfig& config = context.Config();
    // lang-texts: PrgCfgRg 59, 62..64, 68
    const auto refuse = [&](ExtensionRefusal refusal) {
        // Shows the refusal's text in an error box under caption text 59, then hands the refusal
        // back to the caller.
        context.EditorPrompts().Error(context.GetLangText(refusal.key, LangSection::PrgCfgRg),
                                      context.GetLangText(kMessageCaption, LangSection::PrgCfgRg));
        return refusal;
    };
    if (const ExtensionRefusal refusal = ValidateExtensionPage(config, page, session, numberText))
        return refuse(refusal);
    const EditorLinkView link = context.Link();
    // The code of the number in the selector. session.Targets uses it when not in range mode.
    const int current = config.NumberTextToCode(numberText.trimmed(), true);
    for (const int code : session.Targets(current)) {
        const ExtensionSave saved = SaveExtension(config, link, static_cast<uint8_t>(code), page, session);
        // A quota refusal ends the loop and puts the focus on voice mail. Targets already saved
        // keep what was written.
        if (saved == ExtensionSave::QuotaReached) return refuse({kMessageVoiceMailQuota, kExtVoiceMail});
        // A NoExtension result is skipped without a message, and the loop goes on with the next
        // target.
        if (saved == ExtensionSave::Written && link.present && link.onLine) {
            context.SetExtensionDisplayState(code, 1);
            context.RedrawExtension(code);
        }
    }
    return {};
}

} // namespace rudavi
