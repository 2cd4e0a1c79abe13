/*
 * Applies the region table's rules without widgets. Filters shape the edits' text, and Validate
 * checks a RegionForm. Write stores each row into one region record through StoreRegion, and Apply
 * joins the check, the error box and the write. ApplyDayClasses writes a single record with the
 * day-class flag and four carrier selectors. StoreRegion leaves alone a row whose code is set and
 * whose carrier is "*", so that record survives the next Write. A carrier text is matched against
 * the image's carrier codes, and it is stored by the index IndexOfCarrier gives.
 */
#include "editors/RoutingRegions.h"

#include "editors/NumberFilters.h"

namespace rudavi {

namespace {

constexpr int kNone = 255;
constexpr int kDedicatedCarrier = 253;
constexpr int kTextLength = 2;
constexpr int kCarrierKey = 6;
constexpr int kRegionCodeKey = 7;
constexpr int kRegionCaptionKey = 5;
constexpr int kDayClassKey = 7;
constexpr int kDayClassCaptionKey = 6;

bool IsSet(const QString& text) {
    // Empty text and any text beginning with '-', such as "--", count as unset.
    return !text.isEmpty() && !text.startsWith(u'-');
}

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool IsCarrierText(const PabxConfig& config, const QString& text) {
    for (int i = 0; i < layout::kCarrierMax; ++i)
        if (text == config.GetCarrierCodeText(i)) return true;
    return false;
}

// Digits are kept; each character of `restart` replaces what was gathered before it by itself.
QString Filter(const QString& text, const QString& restart, bool keepDash) {
    QString s;
    for (const QChar c : text) {
        // Filter("1*2", "*#", false) keeps '1', restarts at '*' with "*", then appends '2', giving
        // "*2".
        if (IsAsciiDigit(c) || (keepDash && c == u'-'))
            s += c;
        else if (restart.contains(c))
            s = QString(c);
    }
    // The cut comes after the restarts, so "12#3" with restart "#" gives "#3".
    return s.left(kTextLength);
}

} // namespace

namespace routing_regions {

QString FilterRegionCarrier(const QString& text) {
    return Filter(text, QStringLiteral("*#"), false);
}

QString FilterRegionCode(const QString& text) {
    return Filter(text, QString(), false);
}

QString FilterDayClass(const QString& text) {
    return Filter(text, QStringLiteral("#"), true);
}

int ExtraRegionCode(const QString& text) {
    // Both characters must be digits before parsing, and the range check then refuses "05", so
    // only 10..99 pass.
    if (text.size() != 2 || !IsAsciiDigit(text[0]) || !IsAsciiDigit(text[1])) return -1;
    const int v = NumberOf(text, -1);
    return v >= 10 && v <= 99 ? v : -1;
}

bool ValidCarrier(const PabxConfig& config, const QString& text, bool mustBeSet) {
    if (!IsSet(text)) return !mustBeSet;
    // Any text beginning with '*' passes without looking at the day-class record.
    if (text.startsWith(u'*')) return true;
    return IsCarrierText(config, text);
}

RegionRefusal Validate(const PabxConfig& config, const RegionForm& form) {
    // Every basic region needs a carrier (or a carrier per day class).
    for (int r = 0; r < RegionForm::kBasic; ++r)
        if (!ValidCarrier(config, form.basicCarriers[r], true))
            return {kCarrierKey, RegionField::BasicCarrier, r};
    for (int x = 0; x < RegionForm::kExtra; ++x) {
        const QString& code = form.extraCodes[x];
        // An unset code is not checked, but its carrier still is, as optional.
        if (IsSet(code)) {
            if (ExtraRegionCode(code) < 0) return {kRegionCodeKey, RegionField::ExtraCode, x};
            // Duplicates are found by comparing texts, and the refusal points at the later row.
            for (int earlier = 0; earlier < x; ++earlier)
                if (form.extraCodes[earlier] == code) return {kRegionCodeKey, RegionField::ExtraCode, x};
        }
        if (!ValidCarrier(config, form.extraCarriers[x], false))
            return {kCarrierKey, RegionField::ExtraCarrier, x};
    }
    return {};
}

void StoreRegion(PabxConfig& config, int record, const QString& codeText, const QString& carrierText) {
    // "*": the day-class dialog wrote the record already.
    if (IsSet(codeText) && carrierText == QStringLiteral("*")) return;
    // An unset carrier stays 0 here, and its code is then forced to kNone.
    int carrier = 0;
    if (carrierText.startsWith(u'#'))
        carrier = kDedicatedCarrier;
    else if (IsSet(carrierText))
        carrier = NumberOf(carrierText, 0);
    int code = IsSet(codeText) ? NumberOf(codeText, kNone) : kNone;
    // A region without a carrier has no code.
    if (!IsSet(carrierText)) code = kNone;
    // The same carrier index goes into all four day-class selectors, with the day-class flag 0.
    const int i = config.IndexOfCarrier(carrier);
    config.SetRegionRecord(record, code, 0, i, i, i, i);
}

void Write(PabxConfig& config, const RegionForm& form) {
    for (int r = 0; r < RegionForm::kBasic; ++r)
        StoreRegion(config, BasicRecord(r), QString::number(100 + r), form.basicCarriers[r]);
    for (int x = 0; x < RegionForm::kExtra; ++x)
        StoreRegion(config, ExtraRecord(x), form.extraCodes[x], form.extraCarriers[x]);
}

// lang-texts: PrgCfgOrRe 5..7
RegionRefusal Apply(EditorContext& context, const RegionForm& form) {
    const RegionRefusal refusal = Validate(context.Config(), form);
    // Key 0 means every check passed. A refusal returns before Write, so nothing is stored.
    if (refusal.key != 0) {
        context.EditorPrompts().Error(context.GetLangText(refusal.key, LangSection::PrgCfgOrRe),
                                      context.GetLangText(kRegionCaptionKey, LangSection::PrgCfgOrRe));
        return refusal;
    }
    Write(context.Config(), form);
    return {};
}

int DayClassRegionNumber(int regionCode) {
    // 104 gives 4, and an extra code such as 25 is returned unchanged.
    return regionCode >= 100 && regionCode <= 109 ? regionCode - 100 : regionCode;
}

// lang-texts: PrgCfgOrDu 6, 7
int ApplyDayClasses(EditorContext& context, int regionNumber, int record,
                    const std::array<QString, 4>& classes) {
    PabxConfig& config = context.Config();
    std::array<int, 4> selectors{};
    for (int k = 0; k < 4; ++k) {
        const QString& t = classes[k];
        // A one-digit carrier cannot be chosen here: a class is two digits or "#".
        if (IsSet(t) && ((t.size() != 2 && !t.startsWith(u'#')) || !IsCarrierText(config, t))) {
            context.EditorPrompts().Error(context.GetLangText(kDayClassKey, LangSection::PrgCfgOrDu),
                                          context.GetLangText(kDayClassCaptionKey, LangSection::PrgCfgOrDu));
            return k;
        }
        // An unset class stores the index IndexOfCarrier gives for kNone.
        int value = kNone;
        if (t.startsWith(u'#'))
            value = kDedicatedCarrier;
        else if (IsSet(t))
            value = NumberOf(t, kNone);
        selectors[k] = config.IndexOfCarrier(value);
    }
    // A basic region's record holds 100 + its number; an extra region's its own code, never a basic one.
    const int code = record < RegionForm::kBasic && regionNumber < 10 ? regionNumber + 100 : regionNumber;
    config.SetRegionRecord(record, code, 1, selectors[0], selectors[1], selectors[2], selectors[3]);
    return -1;
}

} // namespace routing_regions
} // namespace rudavi
