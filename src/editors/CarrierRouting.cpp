/*
 * Implements the carrier routing and dedicated-access dialogs without their widgets: the edit
 * filters, the taking of a code, and the checks and writes into PabxConfig. carrier_routing::Apply
 * runs Validate over the form and the stored configuration. It shows the first refusal and only
 * then calls Write, which stores the switches, the business hours, the four codes and one mask per
 * trunk group. A locked exchange (bound to a carrier) skips the code and hour checks, and only its
 * cellular rows reach the masks. dedicated_access::Apply checks both pauses before writing any
 * field.
 */
#include "editors/CarrierRouting.h"

#include <algorithm>
#include <optional>

namespace rudavi {

namespace {

constexpr int kNoCarrier = 255;
constexpr int kDedicatedCarrier = 253;
constexpr int kCodeLength = 2;
constexpr int kBasicRegions = 10;
constexpr int kPauseMax = 15;

// A code counts as set when it is neither empty nor "--".
bool IsSet(const QString& code) {
    // Checking only the first character makes "--", and any text starting with '-', count as
    // unset.
    return !code.isEmpty() && !code.startsWith(u'-');
}

bool Any(const std::array<bool, RoutingForm::kGroups>& row) {
    return std::any_of(row.begin(), row.end(), [](bool b) { return b; });
}

// Both characters must be ASCII-range digits, as read through unicode(). For example, "07" gives
// 7, while "7" or "7a" give none.
std::optional<int> TwoDigits(const QString& text) {
    if (text.size() != 2 || !text[0].isDigit() || !text[1].isDigit()) return std::nullopt;
    return (text[0].unicode() - '0') * 10 + (text[1].unicode() - '0');
}

} // namespace

namespace carrier_routing {

namespace {

// The fixed carrier 1 of each carrier variant the exchange may report, and the caption suffix.
struct CarrierVariant {
    const char* code;
    int suffixKey;
};
// Indexed by the variant flag: familyFlags[1] picks the first pair, familyFlags[4] the last.
constexpr CarrierVariant kVariants[] = {{"14", 30}, {"31", 34}, {"21", 35}, {"15", 36}};

// The variant the exchange reported: the first flag set wins; -1 when none is set.
int VariantIndex(const EditorLinkView& link) {
    for (int v = 0; v < 4; ++v)
        if (link.familyFlags[v + 1] != 0) return v;
    return -1;
}

} // namespace

LockedCarrier LockedCarrierOf(const EditorLinkView& link) {
    LockedCarrier out;
    // Not locked unless present, on line and flagged as bound in familyFlags[0]. A bound exchange
    // with no variant flag stays locked with an empty code and suffix key -1.
    if (!link.present || link.onLine == 0 || link.familyFlags[0] == 0) return out;
    out.locked = true;
    // The variant the exchange reported fixes carrier 1.
    const int v = VariantIndex(link);
    if (v >= 0) {
        out.code = QString::fromLatin1(kVariants[v].code);
        out.suffixKey = kVariants[v].suffixKey;
    }
    return out;
}

QString VariantCarrierCode(const EditorLinkView& link) {
    const int v = VariantIndex(link);
    return v >= 0 ? QString::fromLatin1(kVariants[v].code) : QString();
}

// Each '#' discards what came before it. For example, "1#2" becomes "#2" and "123" becomes "12".
// Non-ASCII digits and every other character are dropped.
QString FilterCarrierCode(const QString& text) {
    QString s;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128)
            s += c;
        else if (c == u'#')
            s = QStringLiteral("#");
    }
    return s.left(kCodeLength);
}

std::array<bool, RoutingForm::kCarriers> TakeCode(std::array<QString, RoutingForm::kCarriers>& codes, int i) {
    std::array<bool, RoutingForm::kCarriers> changed{};
    const QString s = codes[i];
    // An empty code takes nothing.
    if (s.isEmpty()) return changed;
    for (int j = 0; j < RoutingForm::kCarriers; ++j) {
        QString& t = codes[j];
        if (j == i || t.isEmpty() || t[0] != s[0]) continue;
        // A one-digit code is taken as soon as the same first digit is typed; a two-digit code only by
        // the same two digits.
        if (t.size() == 1 || (s.size() == 2 && t.size() >= 2 && t[1] == s[1])) {
            t = QStringLiteral("--");
            changed[j] = true;
        }
    }
    return changed;
}

int CarrierCodeValue(const QString& text) {
    if (!IsSet(text)) return kNoCarrier;
    // A leading '#' maps to 253, whatever follows it.
    if (text.startsWith(u'#')) return kDedicatedCarrier;
    bool ok = false;
    const int v = text.toInt(&ok);
    // Numbers outside 0..255 are stored as 255, the same as no carrier.
    return ok && v >= 0 && v <= 255 ? v : kNoCarrier;
}

void StoreCarrierCodes(PabxConfig& config, const std::array<QString, RoutingForm::kCarriers>& codes) {
    for (int i = 0; i < RoutingForm::kCarriers; ++i) config.SetCarrierCode(i, CarrierCodeValue(codes[i]));
}

bool ValidBusinessHour(const QString& text) {
    // The shape is fixed at five characters with ':' third. For example, "08:30" passes, while
    // "24:00", "8:30" and "08.30" fail.
    if (text.size() != 5 || text[2] != u':') return false;
    const auto hours = TwoDigits(text.left(2));
    const auto minutes = TwoDigits(text.mid(3, 2));
    return hours && minutes && *hours <= 23 && *minutes <= 59;
}

int OwnGroupColumn(const PabxConfig& config) {
    const int board = config.FindDigitalTrunkWithOwnGroup();
    // A result of 0 means no board forms its own group. Otherwise the group text of board - 1 is
    // read.
    if (board == 0) return -1;
    bool ok = false;
    const int g = config.GetDigitalTrunkGroupText(board - 1).toInt(&ok);
    // A text that is not a number, or a group outside 0..10, gives no column.
    return ok && g >= 0 && g < RoutingForm::kGroups ? g : -1;
}

bool HasCountedLocalPattern(const PabxConfig& config, int c) {
    for (int g = 0; g < layout::kCellPatternMax; ++g) {
        uint8_t first = 0, from = 0, to = 0;
        config.GetCellLocalFirstDigitText(c, g, &first);
        config.GetCellLocalFromDigitText(c, g, &from);
        config.GetCellLocalToDigitText(c, g, &to);
        // Nibbles 0 and 15 count as unset bounds, so a pattern needs both bounds in 1..14 and a
        // first digit other than 0.
        const auto bound = [](uint8_t v) { return v != 0 && v != 15; };
        if (bound(from) && bound(to) && first != 0) return true;
    }
    return false;
}

// The checks run in a fixed order and the first failure is returned: duplicate code (25), carrier
// without a group (26), unset region (28), cellular without a group (27), incomplete cellular
// pattern (29), then the hours (37).
RoutingRefusal Validate(const PabxConfig& config, const RoutingForm& form, bool locked) {
    const bool anyLocal = Any(form.boxes[RoutingForm::Local]);
    if (form.routingOn && !locked) {
        for (int i = 0; i < RoutingForm::kCarriers; ++i) {
            if (!IsSet(form.codes[i])) continue;
            for (int j = i + 1; j < RoutingForm::kCarriers; ++j)
                if (IsSet(form.codes[j]) && form.codes[j] == form.codes[i])
                    return {25, RoutingField::CarrierCode, i};
            // An exclusive carrier needs a trunk group of its own; a preferential one may fall back
            // on the groups of local calls.
            const bool anyRow = Any(form.boxes[i]);
            // For example, a preferential carrier with no ticked group passes as long as any
            // local-call box is ticked. An exclusive one is refused.
            if (!anyRow && (!form.preferential || !anyLocal)) return {26, RoutingField::CarrierCode, i};
        }
        for (int r = 0; r < kBasicRegions; ++r)
            if (config.GetRegionCodeText(r).startsWith(u'-')) return {28, RoutingField::RegionButton, 0};
    }
    for (int c = 0; c < 2; ++c) {
        // A cellular service is checked when its local routing is switched on in the form, or when
        // the stored DDD flag reads 1.
        if (!form.cellLocalOn[c] && config.IsCellDddEnabled(c) != 1) continue;
        if (!Any(form.boxes[RoutingForm::Cell1 + c]))
            return {27, form.cellLocalOn[c] ? RoutingField::CellLocalOn : RoutingField::CellRegion, c};
        if (form.cellLocalOn[c] && !HasCountedLocalPattern(config, c))
            return {29, RoutingField::CellDigits, c};
    }
    // The business hours are written whenever the dialog is not bound to a carrier, routing on or off.
    if (!locked)
        for (int h = 0; h < 4; ++h)
            if (!ValidBusinessHour(form.hours[h]))
                return {kBadBusinessHourKey, RoutingField::BusinessHour, h};
    return {};
}

void Write(PabxConfig& config, const RoutingForm& form, bool locked) {
    config.SetRoutingEnabled(form.routingOn ? 1 : 0);
    // A locked exchange is always stored as exclusive (0), whatever the form says.
    config.SetRoutingPreferential(!locked && form.preferential ? 1 : 0);
    if (!locked) {
        config.SetBusinessHour1(form.hours[0]);
        config.SetBusinessHour2(form.hours[1]);
        config.SetBusinessHour3(form.hours[2]);
        config.SetBusinessHour4(form.hours[3]);
    }
    // The codes are written even when locked, so carrier 1 keeps the code the dialog shows.
    StoreCarrierCodes(config, form.codes);
    // An exchange bound to a carrier routes only the cellular services by trunk group.
    static constexpr int kBit[RoutingForm::kRows] = {1, 2, 4, 8, 128, 32, 64};
    for (int g = 0; g < RoutingForm::kGroups; ++g) {
        int m = 0;
        for (int row = 0; row < RoutingForm::kRows; ++row) {
            const bool cellular = row == RoutingForm::Cell1 || row == RoutingForm::Cell2;
            if (form.boxes[row][g] && (cellular || !locked)) m |= kBit[row];
        }
        config.SetTrunkGroupMask(g, m);
    }
    for (int c = 0; c < 2; ++c) {
        config.SetCellLocalEnabled(c, form.cellLocalOn[c] ? 1 : 0);
        config.SetCellLocalPreferential(c, form.cellPreferential[c] ? 1 : 0);
    }
    config.SetDialOption(form.dialOption ? 1 : 0);
}

// lang-texts: PrgCfgOr 24..29, 37
RoutingRefusal Apply(EditorContext& context, const RoutingForm& form, bool locked) {
    const RoutingRefusal refusal = Validate(context.Config(), form, locked);
    // Nothing has been written when a refusal is shown, because Write follows only after Validate
    // finds nothing.
    if (refusal.key != 0) {
        context.EditorPrompts().Error(context.GetLangText(refusal.key, LangSection::PrgCfgOr),
                                      context.GetLangText(kRefusalCaptionKey, LangSection::PrgCfgOr));
        return refusal;
    }
    Write(context.Config(), form, locked);
    return {};
}

} // namespace carrier_routing

namespace dedicated_access {

QString FilterAccessDigits(const QString& text, bool allowStarHash) {
    QString out;
    for (const QChar c : text)
        if ((c.isDigit() && c.unicode() < 128) || (allowStarHash && (c == u'*' || c == u'#'))) out += c;
    return out;
}

DedicatedAccessForm Load(const PabxConfig& config) {
    return {config.GetDedicatedNumberText(),
            config.GetDedicatedPasswordText(),
            {config.GetDedicatedPauseText(0), config.GetDedicatedPauseText(1)}};
}

// lang-texts: PrgCfgOrAd 4, 5
int Apply(EditorContext& context, const DedicatedAccessForm& form, const DedicatedAccessForm& loaded) {
    for (int p = 0; p < 2; ++p) {
        bool ok = false;
        // An empty pause leaves ok false and is refused like any other non-number. Values outside
        // 0..15 are refused too.
        const int v = form.pauses[p].isEmpty() ? -1 : form.pauses[p].toInt(&ok);
        if (!ok || v < 0 || v > kPauseMax) {
            context.EditorPrompts().Error(context.GetLangText(5, LangSection::PrgCfgOrAd),
                                          context.GetLangText(4, LangSection::PrgCfgOrAd));
            // Returns on the first bad pause, so a bad pause 0 hides the check of pause 1, and
            // nothing is written.
            return p;
        }
    }
    PabxConfig& config = context.Config();
    // Only a number or password that changed is rewritten. The pauses are always written.
    if (form.number != loaded.number) config.SetDedicatedNumber(form.number);
    if (form.password != loaded.password) config.SetDedicatedPassword(form.password);
    config.SetDedicatedPause(0, form.pauses[0]);
    config.SetDedicatedPause(1, form.pauses[1]);
    return -1;
}

} // namespace dedicated_access
} // namespace rudavi
