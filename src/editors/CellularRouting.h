// CellularRouting: the mobile digit patterns and the cellular DDD regions of carrier routing without
// their widgets - the boxes' filters, the checks before a write and what is written.
//
// Carrier routing tells a mobile number from a fixed one by its first two digits: each cellular service
// (cellular 1 and 2, the two cellular outputs of the trunk-group masks) has up to four patterns, each a
// first digit and a range for the second digit. There is one set of local patterns per service and one
// per DDD region 1..9, where each region also has the operator code the exchange dials for it. In the
// image a digit is a nibble: 1..9 the digit, 10 the digit 0, 15 (or 0) not set. Whether the DDD routing
// of a service is on, and its output preferential or exclusive, are bits of bytes 3460 and 3461.
// QtCore only.
#pragma once

#include "editors/EditorContext.h"

#include <QString>

#include <array>

namespace rudavi {

// What the digit-pattern dialog shows: per pattern the first digit, and the second digit from and to.
struct CellDigitsForm {
    static constexpr int kPatterns = 4;
    enum Box { First, From, To, kBoxes };
    std::array<std::array<QString, kBoxes>, kPatterns> patterns;
};

// Which patterns the digit-pattern dialog edits: the local ones of a service, or those of a region.
struct CellPatternSet {
    bool local = true;
    int cell = 0;   // 0, 1
    int region = 0; // 1..9 in region mode
};

struct CellDigitsRefusal {
    int key = 0;     // text key of the message; 0: none
    int pattern = 0; // 0..3
    CellDigitsForm::Box focus = CellDigitsForm::First;
};

// What the cellular regions dialog shows.
struct CellRegionForm {
    static constexpr int kRegions = 9; // rows 1..9 at index 0..8
    bool dddOn = false;
    bool exclusive = false;
    std::array<QString, kRegions> codes;
};

enum class CellRegionField { None, Code, Patterns };

struct CellRegionRefusal {
    int key = 0; // text key of the message; 0: none
    CellRegionField field = CellRegionField::None;
    int region = 0; // 1..9
};

namespace cellular_routing {

// Captions of the refusals: key 7 of the digit patterns, key 12 of the cellular regions.
inline constexpr int kDigitsCaptionKey = 7;
inline constexpr int kRegionsCaptionKey = 12;
// The nibble of a digit that is not set.
inline constexpr int kUnsetDigit = 15;

// A digit box's text: its digits and "-" characters, in their order.
QString FilterPatternDigit(const QString& text);
// A digit box's number: -1 when unset (empty or beginning with "-"), -2 when it is no number.
int PatternDigitValue(const QString& text);

// The second digit's range kept in order after a change of one bound: when `to` falls below `from`, the
// bound that did not change takes the other's text. Returns whether a text changed.
bool KeepRangeOrder(QString& from, QString& to, bool fromChanged);

// 0 for a valid pattern (all three unset, or a first digit and an ordered range, all 0..9); key 8 when
// the first digit is missing, key 9 when the range is incomplete or reversed.
CellDigitsRefusal ValidatePattern(const std::array<QString, CellDigitsForm::kBoxes>& pattern);

// The three nibbles stored for a valid pattern: unset 15 (both bounds when either is), 0 written as 10.
std::array<int, CellDigitsForm::kBoxes>
PatternNibbles(const std::array<QString, CellDigitsForm::kBoxes>& pattern);

CellDigitsForm LoadDigits(const PabxConfig& config, const CellPatternSet& set);
// The four patterns in their order; the first refused one ends the check.
CellDigitsRefusal ValidateDigits(const CellDigitsForm& form);
void WriteDigits(PabxConfig& config, const CellPatternSet& set, const CellDigitsForm& form);
// Validates, then writes all four patterns: a refusal is shown (caption key 7) and writes nothing.
CellDigitsRefusal ApplyDigits(EditorContext& context, const CellPatternSet& set, const CellDigitsForm& form);

// A region code edit's text: its digits, and its "-" characters only while the dialog loads (so a
// loaded "--" stays and "-" cannot be typed).
QString FilterRegionCode(const QString& text, bool loading);

// Whether a pattern takes part in routing: both bounds set (neither 0 nor 15) and a first digit.
bool CountedPattern(uint8_t first, uint8_t from, uint8_t to);
bool HasCountedRegionPattern(const PabxConfig& config, int c, int r);

// The patterns of region k copied, raw, to the eight other regions of service c.
void CopyRegionPatterns(PabxConfig& config, int c, int k);

// With DDD on every row in order: a code 9..99 (key 13), then a counted pattern (key 14).
CellRegionRefusal ValidateRegions(const PabxConfig& config, int c, const CellRegionForm& form);
// The two bits (the output bit raw: 1 unless "Exclusivo"), and the nine codes only with DDD on.
void WriteRegions(PabxConfig& config, int c, const CellRegionForm& form);
// Validates, then writes: a refusal is shown (caption key 12) and writes nothing.
CellRegionRefusal ApplyRegions(EditorContext& context, int c, const CellRegionForm& form);

} // namespace cellular_routing
} // namespace rudavi
