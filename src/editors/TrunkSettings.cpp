/*
 * Reads one trunk's byte into the tab's pair choices, and writes the touched options back to one
 * trunk or to a selection. Load enables buttons from the trunk's kind and from how many other
 * analogue trunks decode caller identification. Apply runs Validate and calls Write only when it
 * passes. Write overrides the installer's choices on own-group E1 channels, switches off trunks
 * past TrunkCapacity(), and refreshes the console cells while on line.
 */
#include "editors/TrunkSettings.h"

#include "editors/NumberFilters.h"

namespace rudavi::trunk_settings {

namespace {

int PairOf(uint8_t bit) {
    // 1 checks the first button, 0 the second, anything else (a trunk beyond the count) neither.
    if (bit == 1) return 0;
    if (bit == 0) return 1;
    return kNoChoice;
}

// lang-texts: PrgCfgTf 35, 36, 39, 57
QString Caption(EditorContext& context) {
    return context.GetLangText(38, LangSection::PrgCfgTf);
}

} // namespace

// Example: "1-2a3" gives "123", or "1-23" with keepDash.
QString DigitsOnly(const QString& text, bool keepDash) {
    QString out;
    for (const QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (keepDash && c == QLatin1Char('-'))) out += c;
    return out;
}

TrunkControls Load(const PabxConfig& config, int t) {
    TrunkControls c;
    c.group = config.TrunkGroupOfTrunkText(t);
    c.state = PairOf(config.GetTrunkEnabled(t));
    const bool digital = config.IsDigitalTrunk(t) != 0;
    c.dialTypeEnabled = !digital;
    if (!digital) c.dialType = PairOf(config.GetTrunkDialType(t));
    c.bcc = PairOf(config.GetTrunkBcc(t));

    // At ten other analogue holders the "on" button is disabled, and an analogue trunk shows "off"
    // (1) even if its own bit is set.
    int others = 0;
    for (int u = 0; u < config.TrunkCount(); ++u)
        if (u != t && config.GetTrunkCallerId(u) == 1 && !config.IsDigitalTrunk(u)) ++others;
    if (others < kCallerIdCap && !digital) {
        c.callerId = PairOf(config.GetTrunkCallerId(t));
    } else {
        c.callerIdOnEnabled = false;
        c.callerIdOffEnabled = !digital;
        c.callerId = digital ? kNoChoice : 1;
    }

    if (digital) {
        // Channels below board 0's channel count belong to board 0; the rest belong to board 1.
        const int board = config.DigitalChannelCount(0) > t ? 0 : 1;
        c.ownGroupChannel = config.GetDigitalTrunkOwnGroup(board) == 1;
    }
    if (c.ownGroupChannel) {
        c.bcc = 1;
        c.state = 0;
    }
    return c;
}

bool AnyDigital(const PabxConfig& config, const std::vector<int>& trunks) {
    for (const int t : trunks)
        if (config.IsDigitalTrunk(t)) return true;
    return false;
}

TrunkRefusal Validate(const PabxConfig& config, const TrunkEdit& edit, const std::vector<int>* range) {
    // A selector that is no number counts as 0 and is refused. With capacity 8 and count 16, trunk
    // 12 can be switched off but not on.
    const int n = NumberOf(edit.selector, 0);
    if (!range) {
        const int limit = edit.state == 0 ? config.TrunkCapacity() : config.TrunkCount();
        if (n <= 0 || n > limit) return {36, TrunkField::Selector};
    }
    if (edit.touched[TrunkEdit::Group]) {
        const int g = NumberOf(edit.group, -1);
        if (g < 0 || g > config.TrunkGroupCount() - 1) return {35, TrunkField::Group};
    }
    // A result of 0 skips the check; otherwise board - 1 indexes the group text. The group is
    // compared even when it was not touched.
    const int board = config.FindDigitalTrunkWithOwnGroup();
    if (board == 0) return {};
    // The trunk group an E1 board keeps for its own channels takes no analogue trunk, whether or not
    // the group field was touched. A board whose first channel has no group keeps none.
    const QString own = config.GetDigitalTrunkGroupText(board - 1);
    if (own.isEmpty() || edit.group != own) return {};
    // The single-mode selector is 1-based, hence n - 1.
    if (!range)
        return config.IsOwnGroupDigitalChannel(n - 1) ? TrunkRefusal{} : TrunkRefusal{57, TrunkField::Group};
    for (const int t : *range)
        if (!config.IsOwnGroupDigitalChannel(t)) return {57, TrunkField::Group};
    return {};
}

bool Write(EditorContext& context, const TrunkEdit& edit, const std::vector<int>& trunks) {
    PabxConfig& config = context.Config();
    const auto touched = [&](TrunkEdit::Option o) { return edit.touched[o]; };
    bool warned = false;
    for (const int t : trunks) {
        // On an own-group channel the group is kept and the trunk stays enabled, while BCC, dial
        // type and caller identification are written 0.
        const bool own = config.IsOwnGroupDigitalChannel(t) != 0;
        if (touched(TrunkEdit::Group) && !own) config.SetTrunkAssociatedGroup(t, NumberOf(edit.group, 0));
        if (touched(TrunkEdit::State)) config.SetTrunkEnabled(t, edit.state == 0 || own ? 1 : 0);
        if (touched(TrunkEdit::DialType) && !config.IsDigitalTrunk(t))
            config.SetTrunkDialType(t, edit.dialType == 0 && !own ? 1 : 0);
        if (touched(TrunkEdit::Bcc)) config.SetTrunkBcc(t, edit.bcc == 0 && !own ? 1 : 0);
        if (touched(TrunkEdit::CallerId)) {
            int value = 0;
            if (!own && edit.callerId == 0) {
                int holders = 0;
                // Holders are counted over all trunks as this loop has left them, so earlier
                // trunks of a range count against later ones. A trunk already holding the bit
                // keeps it.
                for (int u = 0; u < config.TrunkCount(); ++u) holders += config.GetTrunkCallerId(u) == 1;
                if (holders < kCallerIdCap || config.GetTrunkCallerId(t) == 1) {
                    value = 1;
                } else if (!warned) {
                    // Shown once per Write; every trunk over the cap gets 0.
                    context.EditorPrompts().Error(context.GetLangText(39, LangSection::PrgCfgTf),
                                                  Caption(context));
                    warned = true;
                }
            }
            config.SetTrunkCallerId(t, value);
        }
    }
    // Runs on every write, including for trunks outside `trunks`.
    for (int t = config.TrunkCapacity(); t < config.TrunkCount(); ++t) config.SetTrunkEnabled(t, 0);

    // The cells show what the image now holds: a range that did not touch the state leaves each
    // trunk's own state.
    const EditorLinkView link = context.Link();
    if (link.present && link.onLine) {
        for (const int t : trunks) {
            if (t < 0 || t >= config.TrunkCount()) continue;
            const bool own = config.IsOwnGroupDigitalChannel(t) != 0;
            // Enabled own-group channels, other enabled trunks and disabled trunks each get their
            // own display value.
            context.SetTrunkDisplayState(t, config.GetTrunkEnabled(t) == 1 ? (own ? 23u : 15u) : 0u);
            context.RedrawTrunk(t);
        }
    }
    return warned;
}

TrunkRefusal Apply(EditorContext& context, const TrunkEdit& edit, const std::vector<int>* range,
                   bool* callerIdCapped) {
    const TrunkRefusal refusal = Validate(context.Config(), edit, range);
    if (refusal.key != 0) {
        context.EditorPrompts().Error(context.GetLangText(refusal.key, LangSection::PrgCfgTf),
                                      Caption(context));
        return refusal;
    }
    // The 1-based selector becomes the 0-based trunk.
    const std::vector<int> single{NumberOf(edit.selector, 0) - 1};
    const bool capped = Write(context, edit, range ? *range : single);
    if (callerIdCapped) *callerIdCapped = capped;
    return {};
}

} // namespace rudavi::trunk_settings
