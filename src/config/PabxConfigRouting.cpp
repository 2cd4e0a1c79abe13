// PabxConfig: carrier routing (bytes 3395..3634): regions and their carrier selectors, carrier codes,
// trunk-group routing masks, routing and cellular switches, business hours, dedicated access and the
// cellular digit patterns.
#include "config/PabxConfig.h"

#include "config/PabxConfigText.h"

namespace rudavi {

using namespace layout;

namespace {

bool RegionOk(int r) {
    return r >= 0 && r < kRegionMax;
}
bool SelectorOk(int c) {
    return c >= 0 && c < kCarrierMax;
}
bool CellOk(int c) {
    // There are only two cellular indices, 0 and 1; each has its own switch bits in the tables
    // below.
    return c == 0 || c == 1;
}
bool PatternOk(int g) {
    return g >= 0 && g < kCellPatternMax;
}
bool CellRegionOk(int r) {
    return r >= 0 && r < kCellRegionMax;
}

int RegionAt(int r) {
    // Each region takes two bytes: first the code and flag, then the four packed selectors.
    return kRegions + 2 * r;
}
int CellLocalAt(int c) {
    return kCellLocal + kCellLocalSize * c;
}
int CellRegionAt(int c, int r) {
    return kCellRegions + kCellRegionsSize * c + kCellRegionSize * r;
}

constexpr int kDedicatedCarrier = 253; // the carrier code that stands for dedicated access

// Routing flags (3460).
constexpr int kRoutingEnabledBit = 0;
constexpr int kRoutingExclusiveBit = 1;
// Switch bits are indexed by c: index 0 uses bits 2, 3 and 4 of the first flags byte, and index 1
// uses bits 5, 6 and 7.
constexpr int kCellLocalEnabledBit[2] = {2, 5};
constexpr int kCellLocalExclusiveBit[2] = {3, 6};
constexpr int kCellDddEnabledBit[2] = {4, 7};
// Routing flags 2 (3461).
constexpr int kCellDddExclusiveBit[2] = {0, 1};
// The first flags byte is full, so the DDD exclusive bits for both indices sit in bits 0-1 of the
// second byte.
constexpr int kDialOptionBit = 2;

QString CellDigitText(uint8_t nibble) {
    // Nibbles 1 to 9 stand for themselves and 10 stands for 0. Nibble 0, nibbles 11 to 15 and
    // kNone all show as "-".
    if (nibble >= 1 && nibble <= 9) return QString::number(nibble);
    if (nibble == 10) return QStringLiteral("0");
    return QStringLiteral("-");
}

} // namespace

// --- regions and carriers -------------------------------------------------------------------------------

void PabxConfig::SetRegionRecord(int r, int code, int flag, int s0, int s1, int s2, int s3) {
    // Any selector outside 0 to 3 aborts before a byte is written, so a record is never half
    // updated.
    if (!RegionOk(r)) return;
    for (const int s : {s0, s1, s2, s3})
        if (s < 0 || s > 3) return;
    // Byte 0 keeps the code in bits 1-7 and the flag in bit 0, so code 21 with flag 1 gives 43.
    // Byte 1 packs s0 in bits 6-7 down to s3 in bits 0-1, so selectors 1, 2, 0, 3 give 0x63.
    image_[RegionAt(r)] = static_cast<uint8_t>(((code & 0x7F) << 1) | (flag & 1));
    image_[RegionAt(r) + 1] = static_cast<uint8_t>((s0 << 6) | (s1 << 4) | (s2 << 2) | s3);
}

uint8_t PabxConfig::GetRegionCode(int r) const {
    return RegionOk(r) ? image_[RegionAt(r)] >> 1 : kNone;
}
uint8_t PabxConfig::GetRegionFlag(int r) const {
    return RegionOk(r) ? GetBit(image_, RegionAt(r), 0) : kNone;
}
uint8_t PabxConfig::GetRegionSelector(int r, int c) const {
    if (!RegionOk(r) || !SelectorOk(c)) return kNone;
    // Selector c sits at shift 6 - 2 * c, so selector 0 is the top two bits.
    return GetBits(image_, RegionAt(r) + 1, 6 - 2 * c, 2);
}

// Region codes 0..99 are two-digit codes, 100..109 the single digits 0..9, the rest mean "not in use".
QString PabxConfig::GetRegionCodeText(int r) const {
    const int code = GetRegionCode(r);
    if (code <= 99) return QString::number(code);
    if (code <= 109) return QString::number(code - 100);
    return text::Dashes2();
}

QString PabxConfig::GetRegionCarrierText(int r, int c, int noStar) const {
    // A region whose code is not in use shows dashes for every carrier.
    if (!RegionOk(r) || !SelectorOk(c) || GetRegionCodeText(r) == text::Dashes2()) return text::Dashes2();
    const QString carrier = GetCarrierCodeText(GetRegionSelector(r, c));
    // "*": the region chooses its carrier per time class.
    if (carrier != text::Dashes2() && GetRegionFlag(r) == 1 && noStar == 0) return QStringLiteral("*");
    return carrier;
}

void PabxConfig::SetCarrierCode(int i, int v) {
    if (SelectorOk(i)) SetByte(image_, kCarrierCodes + i, v);
}
uint8_t PabxConfig::GetCarrierCode(int i) const {
    return SelectorOk(i) ? image_[kCarrierCodes + i] : kNone;
}
QString PabxConfig::GetCarrierCodeText(int i) const {
    const int v = GetCarrierCode(i);
    // Codes 1 to 99 are shown as numbers, the dedicated-access code as "#", and anything else as
    // dashes.
    if (v >= 1 && v <= 99) return QString::number(v);
    if (v == kDedicatedCarrier) return QStringLiteral("#");
    return text::Dashes2();
}

uint8_t PabxConfig::IndexOfCarrier(int code) const {
    // Returns the first slot holding code. When no slot matches, the result is 0, the same as a
    // match in slot 0.
    for (int i = 0; i < kCarrierMax; ++i)
        if (image_[kCarrierCodes + i] == code) return static_cast<uint8_t>(i);
    return 0;
}

void PabxConfig::SetTrunkGroupMask(int g, int v) {
    if (g >= 0 && g < kTrunkGroupMax) SetByte(image_, kTrunkGroupMasks + g, v);
}
uint8_t PabxConfig::GetTrunkGroupMask(int g) const {
    return g >= 0 && g < kTrunkGroupMax ? image_[kTrunkGroupMasks + g] : 0;
}

QString PabxConfig::GetRowTrunkGroupsText(int k) const {
    // Row k is bit k of each trunk group's mask. The result lists the groups with that bit set,
    // each followed by a blank, such as "0 3 ". An out-of-range row gives a single blank.
    if (k < 0 || k >= 8) return QStringLiteral(" ");
    QString out;
    for (int g = 0; g < kTrunkGroupMax; ++g)
        if (GetBit(image_, kTrunkGroupMasks + g, k)) out += QString::number(g) + u' ';
    return out;
}

// --- switches -------------------------------------------------------------------------------------------

void PabxConfig::SetRoutingEnabled(int v) {
    SetBit(image_, kRoutingFlags, kRoutingEnabledBit, v);
}
uint8_t PabxConfig::IsRoutingEnabled() const {
    return GetBit(image_, kRoutingFlags, kRoutingEnabledBit);
}
void PabxConfig::SetRoutingExclusive(int v) {
    // Exclusive and preferential are the same bit, set from the low bit of v. The cellular
    // Preferential accessors below likewise delegate to their Exclusive counterparts.
    SetBit(image_, kRoutingFlags, kRoutingExclusiveBit, v & 1);
}
uint8_t PabxConfig::IsRoutingExclusive() const {
    return GetBit(image_, kRoutingFlags, kRoutingExclusiveBit);
}
void PabxConfig::SetRoutingPreferential(int v) {
    SetBit(image_, kRoutingFlags, kRoutingExclusiveBit, v & 1);
}
uint8_t PabxConfig::IsRoutingPreferential() const {
    return GetBit(image_, kRoutingFlags, kRoutingExclusiveBit);
}

void PabxConfig::SetCellLocalEnabled(int c, int v) {
    if (CellOk(c)) SetBit(image_, kRoutingFlags, kCellLocalEnabledBit[c], v);
}
uint8_t PabxConfig::IsCellLocalEnabled(int c) const {
    return CellOk(c) ? GetBit(image_, kRoutingFlags, kCellLocalEnabledBit[c]) : 0;
}
void PabxConfig::SetCellLocalExclusive(int c, int v) {
    if (CellOk(c)) SetBit(image_, kRoutingFlags, kCellLocalExclusiveBit[c], v);
}
uint8_t PabxConfig::IsCellLocalExclusive(int c) const {
    return CellOk(c) ? GetBit(image_, kRoutingFlags, kCellLocalExclusiveBit[c]) : 0;
}
void PabxConfig::SetCellLocalPreferential(int c, int v) {
    SetCellLocalExclusive(c, v);
}
uint8_t PabxConfig::IsCellLocalPreferential(int c) const {
    return IsCellLocalExclusive(c);
}
void PabxConfig::SetCellDddEnabled(int c, int v) {
    if (CellOk(c)) SetBit(image_, kRoutingFlags, kCellDddEnabledBit[c], v);
}
uint8_t PabxConfig::IsCellDddEnabled(int c) const {
    return CellOk(c) ? GetBit(image_, kRoutingFlags, kCellDddEnabledBit[c]) : 0;
}
void PabxConfig::SetCellDddExclusive(int c, int v) {
    if (CellOk(c)) SetBit(image_, kRoutingFlags2, kCellDddExclusiveBit[c], v);
}
uint8_t PabxConfig::IsCellDddExclusive(int c) const {
    return CellOk(c) ? GetBit(image_, kRoutingFlags2, kCellDddExclusiveBit[c]) : 0;
}
void PabxConfig::SetCellDddPreferential(int c, int v) {
    SetCellDddExclusive(c, v);
}
uint8_t PabxConfig::IsCellDddPreferential(int c) const {
    return IsCellDddExclusive(c);
}

void PabxConfig::SetDialOption(int v) {
    // Only v == 1 sets the bit; every other value clears it.
    SetBit(image_, kRoutingFlags2, kDialOptionBit, v == 1);
}
uint8_t PabxConfig::GetDialOption() const {
    return GetBit(image_, kRoutingFlags2, kDialOptionBit);
}

// --- business hours -------------------------------------------------------------------------------------

bool PabxConfig::SetBusinessHour1(const QString& text) {
    // The four business hours are consecutive 16-bit minute counts, two bytes apart. They are read
    // back with wrapDay, so 24:00 shows as 00:00.
    return SetTimeOfDay(kBusinessHours, text);
}
bool PabxConfig::SetBusinessHour2(const QString& text) {
    return SetTimeOfDay(kBusinessHours + 2, text);
}
bool PabxConfig::SetBusinessHour3(const QString& text) {
    return SetTimeOfDay(kBusinessHours + 4, text);
}
bool PabxConfig::SetBusinessHour4(const QString& text) {
    return SetTimeOfDay(kBusinessHours + 6, text);
}
QString PabxConfig::GetBusinessHour1Text() const {
    return TimeOfDayText(kBusinessHours, true);
}
QString PabxConfig::GetBusinessHour2Text() const {
    return TimeOfDayText(kBusinessHours + 2, true);
}
QString PabxConfig::GetBusinessHour3Text() const {
    return TimeOfDayText(kBusinessHours + 4, true);
}
QString PabxConfig::GetBusinessHour4Text() const {
    return TimeOfDayText(kBusinessHours + 6, true);
}

// --- dedicated access -----------------------------------------------------------------------------------
//
// The access number and its password share bytes 3470..3481: the number in the high nibbles, the
// password in the low nibbles. Writing one leaves the other half of each byte alone.

void PabxConfig::SetDedicatedNumber(const QString& text) {
    for (int k = 0; k < kDedicatedAccessDigits; ++k) {
        uint8_t nibble = 0;
        if (k < text.size()) {
            const QChar c = text[k];
            // Digit 0 is stored as 10 so that nibble 0 can mean an empty position. Any other
            // character, and every position past the end of the text, becomes 0. Only the high
            // nibbles are written.
            if (c >= u'1' && c <= u'9')
                nibble = static_cast<uint8_t>(c.unicode() - '0');
            else if (c == u'0')
                nibble = 10;
        }
        SetNibble(image_, kDedicatedAccess + k, true, nibble);
    }
}

void PabxConfig::SetDedicatedPassword(const QString& text) {
    for (int k = 0; k < kDedicatedAccessDigits; ++k) {
        // The password uses the same digit encoding and adds * as 11 and # as 12; it is written
        // only to the low nibbles.
        uint8_t nibble = 0;
        if (k < text.size()) {
            const QChar c = text[k];
            if (c >= u'1' && c <= u'9')
                nibble = static_cast<uint8_t>(c.unicode() - '0');
            else if (c == u'0')
                nibble = 10;
            else if (c == u'*')
                nibble = 11;
            else if (c == u'#')
                nibble = 12;
        }
        SetNibble(image_, kDedicatedAccess + k, false, nibble);
    }
}

QString PabxConfig::GetDedicatedNumberText() const {
    QString out;
    for (int k = 0; k < kDedicatedAccessDigits; ++k) {
        const int v = GetNibble(image_, kDedicatedAccess + k, true);
        // Empty nibbles are skipped, so a gap inside the stored number closes up in the text.
        if (v == 0) continue;
        out += v == 10 ? QStringLiteral("0") : QString::number(v);
    }
    return out;
}

QString PabxConfig::GetDedicatedPasswordText() const {
    QString out;
    for (int k = 0; k < kDedicatedAccessDigits; ++k) {
        const int v = GetNibble(image_, kDedicatedAccess + k, false);
        text::AppendDigitValue(out, v);
    }
    return out;
}

bool PabxConfig::SetDedicatedPause(int which, const QString& text) {
    if (which != 0 && which != 1) return false;
    const auto v = text::ParseNumber(text);
    if (!v || *v < 0 || *v > 15) return false;
    // Pause 0 is the high nibble and pause 1 the low nibble of the same byte. Values 0 to 15 fit;
    // anything else returns false and writes nothing.
    SetNibble(image_, kDedicatedPause, which == 0, *v);
    return true;
}

QString PabxConfig::GetDedicatedPauseText(int which) const {
    if (which != 0 && which != 1) return text::Dashes2();
    return QString::number(GetNibble(image_, kDedicatedPause, which == 0));
}

// --- cellular patterns ----------------------------------------------------------------------------------
//
// Each pattern g has a first digit (nibble g % 2 of byte g / 2: low for even g) and a range of second
// digits in its own byte (low nibble from, high nibble to). A cellular region adds its operator code.

void PabxConfig::SetCellLocalDigits(int c, int g, int first, int from, int to) {
    // The range bytes start two bytes into the block, at offset 2 + g. For g = 3, the first digit
    // is the high nibble of byte 1, and from 2, to 7 put 0x72 into byte 5.
    if (!CellOk(c) || !PatternOk(g)) return;
    SetNibble(image_, CellLocalAt(c) + g / 2, g % 2 == 1, first);
    image_[CellLocalAt(c) + 2 + g] = static_cast<uint8_t>(((to & 15) << 4) | (from & 15));
}

namespace {
// When ok is false, offset is not read: raw gets kNone and the text is "-".
QString CellNibbleText(bool ok, const Image& img, int offset, bool high, uint8_t* raw) {
    const uint8_t nibble = ok ? GetNibble(img, offset, high) : PabxConfig::kNone;
    if (raw) *raw = nibble;
    return CellDigitText(nibble);
}
} // namespace

QString PabxConfig::GetCellLocalFirstDigitText(int c, int g, uint8_t* raw) const {
    const bool ok = CellOk(c) && PatternOk(g);
    // For an invalid index the 0 offset only fills the argument; CellNibbleText does not read it.
    return CellNibbleText(ok, image_, ok ? CellLocalAt(c) + g / 2 : 0, g % 2 == 1, raw);
}
QString PabxConfig::GetCellLocalFromDigitText(int c, int g, uint8_t* raw) const {
    const bool ok = CellOk(c) && PatternOk(g);
    return CellNibbleText(ok, image_, ok ? CellLocalAt(c) + 2 + g : 0, false, raw);
}
QString PabxConfig::GetCellLocalToDigitText(int c, int g, uint8_t* raw) const {
    const bool ok = CellOk(c) && PatternOk(g);
    return CellNibbleText(ok, image_, ok ? CellLocalAt(c) + 2 + g : 0, true, raw);
}

void PabxConfig::SetCellRegionDigits(int c, int r, int g, int first, int from, int to) {
    if (!CellOk(c) || !CellRegionOk(r) || !PatternOk(g)) return;
    // A region record starts at kCellRegions + kCellRegionsSize * c + kCellRegionSize * r. It uses
    // the same digit layout as the local block and keeps its operator code at kCrRegionCode.
    SetNibble(image_, CellRegionAt(c, r) + g / 2, g % 2 == 1, first);
    image_[CellRegionAt(c, r) + 2 + g] = static_cast<uint8_t>(((to & 15) << 4) | (from & 15));
}

QString PabxConfig::GetCellRegionFirstDigitText(int c, int r, int g, uint8_t* raw) const {
    const bool ok = CellOk(c) && CellRegionOk(r) && PatternOk(g);
    return CellNibbleText(ok, image_, ok ? CellRegionAt(c, r) + g / 2 : 0, g % 2 == 1, raw);
}
QString PabxConfig::GetCellRegionFromDigitText(int c, int r, int g, uint8_t* raw) const {
    const bool ok = CellOk(c) && CellRegionOk(r) && PatternOk(g);
    return CellNibbleText(ok, image_, ok ? CellRegionAt(c, r) + 2 + g : 0, false, raw);
}
QString PabxConfig::GetCellRegionToDigitText(int c, int r, int g, uint8_t* raw) const {
    const bool ok = CellOk(c) && CellRegionOk(r) && PatternOk(g);
    return CellNibbleText(ok, image_, ok ? CellRegionAt(c, r) + 2 + g : 0, true, raw);
}

void PabxConfig::SetCellRegionCode(int c, int r, const QString& text) {
    if (!CellOk(c) || !CellRegionOk(r)) return;
    uint8_t code = kNone;
    // Empty text, or text starting with "-" such as the dashes the getter shows, stores kNone. An
    // unparsable or out-of-range number stores kNone too.
    if (!text.isEmpty() && !text.startsWith(u'-')) {
        const auto v = text::ParseNumber(text);
        if (v && *v >= 0 && *v < kNone) code = static_cast<uint8_t>(*v);
    }
    image_[CellRegionAt(c, r) + kCrRegionCode] = code;
}

uint8_t PabxConfig::GetCellRegionCode(int c, int r) const {
    return CellOk(c) && CellRegionOk(r) ? image_[CellRegionAt(c, r) + kCrRegionCode] : kNone;
}

QString PabxConfig::GetCellRegionCodeText(int c, int r) const {
    const uint8_t code = GetCellRegionCode(c, r);
    // kNone, whether from an invalid index or an unset code, shows as two dashes.
    return code == kNone ? text::Dashes2() : QString::number(code);
}

} // namespace rudavi
