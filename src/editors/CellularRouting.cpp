/*
 * Loads, checks and writes the mobile digit patterns and the DDD regions of carrier routing from
 * and to dialog texts. LoadDigits fills a form from the configuration's texts. ApplyDigits runs
 * ValidateDigits, which stops at the first refused pattern, and only when every pattern passes
 * does WriteDigits turn each pattern into nibbles through PatternNibbles and store them.
 * ApplyRegions checks the codes against the region patterns already stored before WriteRegions
 * stores the bits and codes. A refusal is shown with its caption, writes nothing and is returned
 * so the dialog can focus the box it names.
 */
#include "editors/CellularRouting.h"

#include "config/ImageLayout.h"
#include "config/PabxConfigText.h"

namespace rudavi {
namespace cellular_routing {

namespace {

using Box = CellDigitsForm::Box;

// Only ASCII '0'..'9' pass, so other Unicode digits are dropped from the boxes.
bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool IsDigitValue(int v) {
    return v >= 0 && v <= 9;
}

// The number of a bound for the order check: 0 when unset or no number.
int BoundValue(const QString& text) {
    // Both -1 (unset) and -2 (no number) count as 0, so an unset bound compares below any set one.
    const int v = PatternDigitValue(text);
    return v < 0 ? 0 : v;
}

// The nibble of a box: 15 unset, 10 for the digit 0.
int Nibble(int value) {
    // Both negative results of PatternDigitValue map to 15; for example 7 stays 7, 0 becomes 10
    // and "" becomes 15.
    if (value < 0) return kUnsetDigit;
    return value == 0 ? 10 : value;
}

} // namespace

QString FilterPatternDigit(const QString& text) {
    // A '-' is kept anywhere in the text, so "a-3b" becomes "-3".
    QString s;
    for (const QChar c : text)
        if (IsAsciiDigit(c) || c == u'-') s += c;
    return s;
}

int PatternDigitValue(const QString& text) {
    // Any text beginning with '-' is unset, such as "--". Otherwise text::ParseNumber decides, and
    // a failed or negative parse gives -2.
    if (text.isEmpty() || text.startsWith(u'-')) return -1;
    const auto v = text::ParseNumber(text);
    if (!v || *v < 0) return -2;
    return *v;
}

bool KeepRangeOrder(QString& from, QString& to, bool fromChanged) {
    // An unset `to` counts as 0, so from "5" with to "" is reordered: a change of `from` copies
    // "5" into `to`, and a change of `to` empties `from`.
    if (BoundValue(to) >= BoundValue(from)) return false;
    // The bound the user just edited keeps its text, and the other one follows it.
    if (fromChanged)
        to = from;
    else
        from = to;
    return true;
}

// lang-texts: PrgCfgOrDc 8, 9
CellDigitsRefusal ValidatePattern(const std::array<QString, CellDigitsForm::kBoxes>& pattern) {
    const int first = PatternDigitValue(pattern[Box::First]);
    const int from = PatternDigitValue(pattern[Box::From]);
    const int to = PatternDigitValue(pattern[Box::To]);
    // Only three unset boxes pass here; a -2 in any box falls through to the refusals below.
    if (first == -1 && from == -1 && to == -1) return {}; // an empty pattern
    // An unset first digit with a range set, or a first digit of "12", gives key 8. The pattern
    // index stays 0 until ValidateDigits fills it in.
    if (!IsDigitValue(first)) return {8, 0, Box::First};
    // For example, from 7 to 3 is reversed and gives key 9. So does a range with one bound
    // missing.
    if (!IsDigitValue(from) || !IsDigitValue(to) || from > to) return {9, 0, Box::From};
    return {};
}

std::array<int, CellDigitsForm::kBoxes>
PatternNibbles(const std::array<QString, CellDigitsForm::kBoxes>& pattern) {
    std::array<int, CellDigitsForm::kBoxes> n{};
    for (int b = 0; b < CellDigitsForm::kBoxes; ++b) n[b] = Nibble(PatternDigitValue(pattern[b]));
    // A range with one bound means no range at all.
    if (n[Box::From] == kUnsetDigit || n[Box::To] == kUnsetDigit) n[Box::From] = n[Box::To] = kUnsetDigit;
    return n;
}

CellDigitsForm LoadDigits(const PabxConfig& config, const CellPatternSet& set) {
    CellDigitsForm form;
    // Reads each of the four patterns from either the service's local texts or the texts of
    // `set.region`.
    for (int g = 0; g < CellDigitsForm::kPatterns; ++g) {
        auto& p = form.patterns[g];
        if (set.local) {
            p[Box::First] = config.GetCellLocalFirstDigitText(set.cell, g);
            p[Box::From] = config.GetCellLocalFromDigitText(set.cell, g);
            p[Box::To] = config.GetCellLocalToDigitText(set.cell, g);
        } else {
            p[Box::First] = config.GetCellRegionFirstDigitText(set.cell, set.region, g);
            p[Box::From] = config.GetCellRegionFromDigitText(set.cell, set.region, g);
            p[Box::To] = config.GetCellRegionToDigitText(set.cell, set.region, g);
        }
    }
    return form;
}

CellDigitsRefusal ValidateDigits(const CellDigitsForm& form) {
    for (int g = 0; g < CellDigitsForm::kPatterns; ++g) {
        CellDigitsRefusal refusal = ValidatePattern(form.patterns[g]);
        if (refusal.key != 0) {
            // ValidatePattern does not know its index, so the index of the refused pattern is set
            // here.
            refusal.pattern = g;
            return refusal;
        }
    }
    return {};
}

void WriteDigits(PabxConfig& config, const CellPatternSet& set, const CellDigitsForm& form) {
    for (int g = 0; g < CellDigitsForm::kPatterns; ++g) {
        // Runs no checks of its own: the texts must already have passed ValidateDigits, as
        // ApplyDigits ensures.
        const auto n = PatternNibbles(form.patterns[g]);
        if (set.local)
            config.SetCellLocalDigits(set.cell, g, n[Box::First], n[Box::From], n[Box::To]);
        else
            config.SetCellRegionDigits(set.cell, set.region, g, n[Box::First], n[Box::From], n[Box::To]);
    }
}

// lang-texts: PrgCfgOrDc 7
CellDigitsRefusal ApplyDigits(EditorContext& context, const CellPatternSet& set, const CellDigitsForm& form) {
    // All four patterns are checked before any is written, so a refusal in pattern 3 leaves
    // patterns 0..2 unwritten as well.
    const CellDigitsRefusal refusal = ValidateDigits(form);
    if (refusal.key != 0) {
        context.EditorPrompts().Error(context.GetLangText(refusal.key, LangSection::PrgCfgOrDc),
                                      context.GetLangText(kDigitsCaptionKey, LangSection::PrgCfgOrDc));
        return refusal;
    }
    WriteDigits(context.Config(), set, form);
    return {};
}

QString FilterRegionCode(const QString& text, bool loading) {
    QString s;
    // With `loading` false, typed dashes are removed, while a loaded "--" survives the first fill.
    for (const QChar c : text)
        if (IsAsciiDigit(c) || (loading && c == u'-')) s += c;
    return s;
}

bool CountedPattern(uint8_t first, uint8_t from, uint8_t to) {
    // For the bounds, both 0 and 15 mean unset. For example, first 3, from 10 and to 15 is not
    // counted.
    const auto bound = [](uint8_t v) { return v != 0 && v != kUnsetDigit; };
    return bound(from) && bound(to) && first != 0;
}

bool HasCountedRegionPattern(const PabxConfig& config, int c, int r) {
    for (int g = 0; g < layout::kCellPatternMax; ++g) {
        uint8_t first = 0, from = 0, to = 0;
        // The raw bytes come back through the out-parameters, and the returned texts are ignored.
        config.GetCellRegionFirstDigitText(c, r, g, &first);
        config.GetCellRegionFromDigitText(c, r, g, &from);
        config.GetCellRegionToDigitText(c, r, g, &to);
        if (CountedPattern(first, from, to)) return true;
    }
    return false;
}

void CopyRegionPatterns(PabxConfig& config, int c, int k) {
    for (int g = 0; g < layout::kCellPatternMax; ++g) {
        uint8_t first = 0, from = 0, to = 0;
        config.GetCellRegionFirstDigitText(c, k, g, &first);
        config.GetCellRegionFromDigitText(c, k, g, &from);
        config.GetCellRegionToDigitText(c, k, g, &to);
        // Regions run 1..9. Every region except the source k gets the same pattern g, raw bytes
        // unchanged.
        for (int j = 1; j <= CellRegionForm::kRegions; ++j)
            if (j != k) config.SetCellRegionDigits(c, j, g, first, from, to);
    }
}

// lang-texts: PrgCfgOrRc 13, 14
CellRegionRefusal ValidateRegions(const PabxConfig& config, int c, const CellRegionForm& form) {
    // With DDD off, nothing is checked and any code text is accepted.
    if (!form.dddOn) return {};
    for (int k = 1; k <= CellRegionForm::kRegions; ++k) {
        const QString& code = form.codes[k - 1];
        // An empty or dashed code gives key 13, with focus on row k.
        if (code.isEmpty() || code.startsWith(u'-')) return {13, CellRegionField::Code, k};
        // A text that fails to parse becomes 0 and so fails the 9..99 range: "8" is refused and
        // "12" is accepted.
        const int v = text::ParseNumber(code).value_or(0);
        if (v < 9 || v > 99) return {13, CellRegionField::Code, k};
        // Reads the patterns already stored in the configuration, not any pending dialog state, so
        // a region's patterns must be written before DDD can pass.
        if (!HasCountedRegionPattern(config, c, k)) return {14, CellRegionField::Patterns, k};
    }
    return {};
}

void WriteRegions(PabxConfig& config, int c, const CellRegionForm& form) {
    // Both bits are written even with DDD off.
    config.SetCellDddEnabled(c, form.dddOn ? 1 : 0);
    // The output bit is stored as the dialog reads it back: 1 unless "Exclusivo" is chosen.
    config.SetCellDddPreferential(c, form.exclusive ? 0 : 1);
    if (!form.dddOn) return; // switched off, the regions keep their codes for a later use
    // Row k takes `codes[k - 1]`.
    for (int k = 1; k <= CellRegionForm::kRegions; ++k) config.SetCellRegionCode(c, k, form.codes[k - 1]);
}

// lang-texts: PrgCfgOrRc 12
CellRegionRefusal ApplyRegions(EditorContext& context, int c, const CellRegionForm& form) {
    const CellRegionRefusal refusal = ValidateRegions(context.Config(), c, form);
    if (refusal.key != 0) {
        context.EditorPrompts().Error(context.GetLangText(refusal.key, LangSection::PrgCfgOrRc),
                                      context.GetLangText(kRegionsCaptionKey, LangSection::PrgCfgOrRc));
        return refusal;
    }
    WriteRegions(context.Config(), c, form);
    return {};
}

} // namespace cellular_routing
} // namespace rudavi
