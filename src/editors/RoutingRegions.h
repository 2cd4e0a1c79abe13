// RoutingRegions: the region table of carrier routing and its day classes without their widgets - the
// edits' filters, the checks before a write, and the region records written.
//
// Carrier routing sends a long-distance call by the region it is dialled to. Ten basic regions (record
// r = 0..9 holds region code 100 + r) and fifteen extra regions with a two-digit code 10..99 (records
// 10..24) each name one of the four carriers of the routing dialog, "#" for the dedicated-access carrier,
// or "*": a carrier per day class (working or non-working day, within or outside the business hours).
// A record keeps the carrier by its index 0..3 in the carrier codes, one two-bit selector per day class.
// QtCore only.
#pragma once

#include "editors/EditorContext.h"

#include <QString>

#include <array>

namespace rudavi {

// What the region dialog shows.
struct RegionForm {
    static constexpr int kBasic = 10;
    static constexpr int kExtra = 15;
    std::array<QString, kBasic> basicCarriers;
    std::array<QString, kExtra> extraCodes;
    std::array<QString, kExtra> extraCarriers;
};

enum class RegionField { None, BasicCarrier, ExtraCode, ExtraCarrier };

struct RegionRefusal {
    int key = 0; // text key of the message; 0: none
    RegionField field = RegionField::None;
    int index = 0;
};

namespace routing_regions {

// The record of basic region r, and of extra row x.
inline int BasicRecord(int r) {
    return r;
}
inline int ExtraRecord(int x) {
    return RegionForm::kBasic + x;
}

// A carrier edit's text: digits are kept, "*" or "#" replaces what was gathered before it, anything
// else is dropped; at most two characters.
QString FilterRegionCarrier(const QString& text);
// A region code edit's text: its digits, at most two.
QString FilterRegionCode(const QString& text);
// A day-class edit's text: digits and "-" are kept, "#" replaces what was gathered before it; at most
// two characters.
QString FilterDayClass(const QString& text);

// The region code of an extra row as a number 10..99, or -1 when the text is not one.
int ExtraRegionCode(const QString& text);

// A carrier edit: empty or "--" passes unless mustBeSet; "*" passes; else it must be one of the four
// carrier codes as the image shows them ("#" only when a carrier holds 253).
bool ValidCarrier(const PabxConfig& config, const QString& text, bool mustBeSet);

// Every basic carrier set, then each extra row's code (two digits 10..99, not repeating an earlier
// row) and carrier. Key 6 for a carrier, 7 for a region code.
RegionRefusal Validate(const PabxConfig& config, const RegionForm& form);
// One record: a region with "*" keeps what the day-class dialog wrote; a region without a carrier is
// stored without a code; otherwise the carrier's index for all four day classes.
void StoreRegion(PabxConfig& config, int record, const QString& codeText, const QString& carrierText);
void Write(PabxConfig& config, const RegionForm& form);
// Validates, then writes: a refusal is shown (caption key 5) and writes nothing.
RegionRefusal Apply(EditorContext& context, const RegionForm& form);

// The number a day-class dialog shows for a region code (100..109 are the basic regions 0..9).
int DayClassRegionNumber(int regionCode);
// The four day classes of one region: working day in business hours, non-working day in business
// hours, working day outside them, non-working day outside them. Each set class must be a two-digit
// carrier code or "#" equal to a carrier's code (key 7, caption key 6). Writes the whole record, day
// class flag set; returns the class refused (0..3) or -1 when written.
int ApplyDayClasses(EditorContext& context, int regionNumber, int record,
                    const std::array<QString, 4>& classes);

} // namespace routing_regions
} // namespace rudavi
