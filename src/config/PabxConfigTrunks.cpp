// PabxConfig: trunks, trunk groups, board slots and the digital (E1) trunk boards.
#include "config/PabxConfig.h"

#include "config/PabxConfigText.h"

#include <algorithm>
#include <bit>

namespace rudavi {

using namespace layout;

namespace {

// Valid trunk indexes run from 0 to kTrunkMax - 1. Setters check only this, so they write records
// past the configured trunk count. Getters also go through TrunkInUse.
bool TrunkOk(int t) {
    return t >= 0 && t < kTrunkMax;
}
bool TgOk(int g) {
    return g >= 0 && g < kTrunkGroupMax;
}
bool BoardOk(int b) {
    return b >= 0 && b < kDigitalTrunkMax;
}
bool BaseOk(int k) {
    return k >= 0 && k < kDigitalBaseMax;
}
bool DirectionOk(int d) {
    return d == 0 || d == 1;
}

// Offset of one byte in trunk group g's record; records sit back to back from kTrunkGroups. For
// example, g = 2 gives kTrunkGroups + 2 * kTrunkGroupSize + field.
int TgAt(int g, int field) {
    return kTrunkGroups + kTrunkGroupSize * g + field;
}
// Offset of a byte in digital board b's own record. Per-base fields use DbAt instead.
int DtAt(int b, int field) {
    return kDigitalTrunks + kDigitalTrunkSize * b + field;
}
// Each board record holds its bases one after another, kDigitalBaseSize bytes apart. For example,
// board 1, base 1 starts at kDigitalTrunks + kDigitalTrunkSize + kDigitalBaseSize.
int DbAt(int b, int k, int field) {
    return kDigitalTrunks + kDigitalTrunkSize * b + kDigitalBaseSize * k + field;
}

// Board types the exchange interprets.
constexpr int kEightTrunkBoard = 2;
// kOtherE1Board is counted by HasDigitalTrunkBoard. TrunksOnBoard gives it no trunks, and
// IsDigitalTrunk does not report its trunks as digital.
constexpr int kFourTrunkBoard = 3;
constexpr int kSingleE1Board = 4;
constexpr int kDualE1Board = 6;
constexpr int kOtherE1Board = 7;
constexpr int kTwoTrunkBoard = 9;

} // namespace

// --- trunks ---------------------------------------------------------------------------------------------

void PabxConfig::SetTrunkEnabled(int t, int v) {
    // An out-of-range index is silently ignored. Each flag is one bit of the trunk's single byte
    // at kTrunks + t.
    if (TrunkOk(t)) SetBit(image_, kTrunks + t, 0, v);
}
void PabxConfig::SetTrunkDialType(int t, int v) {
    if (TrunkOk(t)) SetBit(image_, kTrunks + t, 1, v);
}
void PabxConfig::SetTrunkBcc(int t, int v) {
    if (TrunkOk(t)) SetBit(image_, kTrunks + t, 2, v);
}
void PabxConfig::SetTrunkCallerId(int t, int v) {
    if (TrunkOk(t)) SetBit(image_, kTrunks + t, 3, v);
}
void PabxConfig::SetTrunkAssociatedGroup(int t, int group) {
    // The group number goes into one nibble of the same per-trunk byte that the flag bits use.
    if (TrunkOk(t)) SetNibble(image_, kTrunks + t, true, group);
}

namespace {
// A trunk is in use only when it is below both the fixed maximum and the count this configuration
// reports. Past that, getters return kNone.
bool TrunkInUse(int t, int trunkCount) {
    return TrunkOk(t) && t < trunkCount;
}
} // namespace

uint8_t PabxConfig::GetTrunkEnabled(int t) const {
    return TrunkInUse(t, limits_.trunkCount) ? GetBit(image_, kTrunks + t, 0) : kNone;
}
// Returns kNone both for unused trunks and for digital trunks, so callers cannot tell the two
// apart.
uint8_t PabxConfig::GetTrunkDialType(int t) const {
    // Dialling type means nothing on a digital channel.
    if (!TrunkInUse(t, limits_.trunkCount) || IsDigitalTrunk(t)) return kNone;
    return GetBit(image_, kTrunks + t, 1);
}
uint8_t PabxConfig::GetTrunkBcc(int t) const {
    return TrunkInUse(t, limits_.trunkCount) ? GetBit(image_, kTrunks + t, 2) : kNone;
}
uint8_t PabxConfig::GetTrunkCallerId(int t) const {
    return TrunkInUse(t, limits_.trunkCount) ? GetBit(image_, kTrunks + t, 3) : kNone;
}
uint8_t PabxConfig::GetTrunkAssociatedGroup(int t) const {
    return TrunkInUse(t, limits_.trunkCount) ? GetNibble(image_, kTrunks + t, true) : kNone;
}

// Shows dashes both for an unused trunk (kNone) and for a group number beyond the configured group
// count. For example, group 3 with trunkGroupCount 2 shows "------".
QString PabxConfig::TrunkGroupOfTrunkText(int t) const {
    const uint8_t group = GetTrunkAssociatedGroup(t);
    if (group == kNone || group >= limits_.trunkGroupCount) return text::Dashes6();
    return QString::number(group);
}

// --- trunk groups ---------------------------------------------------------------------------------------

void PabxConfig::SetTrunkGroupDayAttendant(int g, int v) {
    if (TgOk(g)) SetByte(image_, TgAt(g, kTgDayAttendant), v);
}
void PabxConfig::SetTrunkGroupNightAttendant(int g, int v) {
    if (TgOk(g)) SetByte(image_, TgAt(g, kTgNightAttendant), v);
}
void PabxConfig::SetTrunkGroupDayAlternate(int g, int i, int v) {
    // i picks one of two consecutive alternate bytes. Any other i is ignored.
    if (TgOk(g) && (i == 0 || i == 1)) SetByte(image_, TgAt(g, kTgDayAlternate + i), v);
}
void PabxConfig::SetTrunkGroupNightAlternate(int g, int v) {
    if (TgOk(g)) SetByte(image_, TgAt(g, kTgNightAlternate), v);
}
void PabxConfig::SetTrunkGroupDayAnswerMode(int g, int m) {
    // The day and night answer modes share one byte: day in bits 0-1, night in bits 2-3. Each
    // holds 0 to 3.
    if (TgOk(g)) SetBits(image_, TgAt(g, kTgAnswerModes), 0, 2, m);
}
void PabxConfig::SetTrunkGroupNightAnswerMode(int g, int m) {
    if (TgOk(g)) SetBits(image_, TgAt(g, kTgAnswerModes), 2, 2, m);
}
void PabxConfig::SetTrunkGroupVia0(int g, int v) {
    if (TgOk(g)) SetBit(image_, TgAt(g, kTgFlags), 0, v);
}
void PabxConfig::SetTrunkGroupFlag1(int g, int v) {
    if (TgOk(g)) SetBit(image_, TgAt(g, kTgFlags), 1, v);
}
void PabxConfig::SetTrunkGroupHoldMode(int g, int m) {
    // Bits 2-3 of the flags byte hold the hold mode. Bits 0 and 1 are the single flags above, and
    // bits 6-7 are the direction.
    if (TgOk(g)) SetBits(image_, TgAt(g, kTgFlags), 2, 2, m);
}
void PabxConfig::SetTrunkGroupDirection(int g, int m) {
    if (TgOk(g)) SetBits(image_, TgAt(g, kTgFlags), 6, 2, m);
}
void PabxConfig::SetTrunkGroupPolarityReversal(int g, int v) {
    if (TgOk(g)) SetBit(image_, TgAt(g, kTgPolarity), 0, v);
}

namespace {
bool TgInUse(int g, int trunkGroupCount) {
    return TgOk(g) && g < trunkGroupCount;
}
} // namespace

uint8_t PabxConfig::GetTrunkGroupDayAttendant(int g) const {
    return TgInUse(g, limits_.trunkGroupCount) ? Byte(TgAt(g, kTgDayAttendant)) : kNone;
}
uint8_t PabxConfig::GetTrunkGroupNightAttendant(int g) const {
    return TgInUse(g, limits_.trunkGroupCount) ? Byte(TgAt(g, kTgNightAttendant)) : kNone;
}
uint8_t PabxConfig::GetTrunkGroupDayAlternate(int g, int i) const {
    return TgInUse(g, limits_.trunkGroupCount) && (i == 0 || i == 1) ? Byte(TgAt(g, kTgDayAlternate + i))
                                                                     : kNone;
}
uint8_t PabxConfig::GetTrunkGroupNightAlternate(int g) const {
    return TgInUse(g, limits_.trunkGroupCount) ? Byte(TgAt(g, kTgNightAlternate)) : kNone;
}

// A destination byte as the screens show it: an extension slot (or 255) as its number, a hunt group as
// "G" and its index, anything else (a trunk, a fixed mode, an unknown value) as dashes.
QString PabxConfig::DestinationText(int value) const {
    // An extension index, or kNone, goes to ExtensionNumberText. Otherwise the value is taken as
    // an offset from firstGroupCode. For example, with firstGroupCode 200 and groupCount 8, the
    // value 203 shows "G3", and 210 shows dashes.
    if (value == kNone || (value >= 0 && value < limits_.extensionCount)) return ExtensionNumberText(value);
    const int group = value - limits_.firstGroupCode;
    if (group >= 0 && group < limits_.groupCount) return QStringLiteral("G") + QString::number(group);
    return text::Dashes6();
}

// For an unused group the getter returns kNone, which DestinationText hands to ExtensionNumberText
// rather than showing dashes.
QString PabxConfig::GetTrunkGroupDayAttendantText(int g) const {
    return DestinationText(GetTrunkGroupDayAttendant(g));
}
QString PabxConfig::GetTrunkGroupNightAttendantText(int g) const {
    return DestinationText(GetTrunkGroupNightAttendant(g));
}
QString PabxConfig::GetTrunkGroupDayAlternateText(int g, int i) const {
    return DestinationText(GetTrunkGroupDayAlternate(g, i));
}
QString PabxConfig::GetTrunkGroupNightAlternateText(int g) const {
    return DestinationText(GetTrunkGroupNightAlternate(g));
}

uint8_t PabxConfig::GetTrunkGroupDayAnswerMode(int g) const {
    return TgInUse(g, limits_.trunkGroupCount) ? GetBits(image_, TgAt(g, kTgAnswerModes), 0, 2) : kNone;
}
uint8_t PabxConfig::GetTrunkGroupNightAnswerMode(int g) const {
    return TgInUse(g, limits_.trunkGroupCount) ? GetBits(image_, TgAt(g, kTgAnswerModes), 2, 2) : kNone;
}
uint8_t PabxConfig::GetTrunkGroupVia0(int g) const {
    return TgInUse(g, limits_.trunkGroupCount) ? GetBit(image_, TgAt(g, kTgFlags), 0) : kNone;
}
uint8_t PabxConfig::GetTrunkGroupFlag1(int g) const {
    return TgInUse(g, limits_.trunkGroupCount) ? GetBit(image_, TgAt(g, kTgFlags), 1) : kNone;
}
uint8_t PabxConfig::GetTrunkGroupHoldMode(int g) const {
    return TgInUse(g, limits_.trunkGroupCount) ? GetBits(image_, TgAt(g, kTgFlags), 2, 2) : kNone;
}
uint8_t PabxConfig::GetTrunkGroupDirection(int g) const {
    return TgInUse(g, limits_.trunkGroupCount) ? GetBits(image_, TgAt(g, kTgFlags), 6, 2) : kNone;
}
uint8_t PabxConfig::GetTrunkGroupPolarityReversal(int g) const {
    return TgInUse(g, limits_.trunkGroupCount) ? GetBit(image_, TgAt(g, kTgPolarity), 0) : kNone;
}

// Reads image_ directly instead of through the getters, looking only at groups below both the
// configured count and kTrunkGroupMax. The result is true if any such group matches.
bool PabxConfig::IsActiveTrunkGroupAttendant(int value) const {
    // The attendant who answers a trunk group now: the day attendant in day service, the night
    // attendant in night service.
    const bool night = IsNightService() != 0;
    for (int g = 0; g < limits_.trunkGroupCount && g < kTrunkGroupMax; ++g) {
        const int attendant = night ? image_[TgAt(g, kTgNightAttendant)] : image_[TgAt(g, kTgDayAttendant)];
        if (attendant == value) return true;
    }
    return false;
}

// --- boards ---------------------------------------------------------------------------------------------

void PabxConfig::SetBoardType(int s, int type) {
    // Two slots share one byte, so slot 5 is in byte kBoardTypes + 2. Even slots use the nibble
    // selected by true, odd slots the other one.
    if (s >= 0 && s < kBoardSlotMax) SetNibble(image_, kBoardTypes + s / 2, s % 2 == 0, type);
}

uint8_t PabxConfig::BoardType(int s) const {
    if (s < 0 || s >= kBoardSlotMax) return kNone;
    return GetNibble(image_, kBoardTypes + s / 2, s % 2 == 0);
}

namespace {
// Counts only slots below both BoardSlotCount() and kBoardSlotMax, so stale types in higher slots
// are ignored.
int CountSlots(const PabxConfig& config, int type) {
    int count = 0;
    for (int s = 0; s < config.BoardSlotCount() && s < kBoardSlotMax; ++s)
        if (config.BoardType(s) == type) ++count;
    return count;
}
} // namespace

// The model 72 has one fixed set of analogue trunks and a single slot for a digital board.
int PabxConfig::CountTwoTrunkBoards() const {
    // On model 72 the analogue counts are fixed (one two-trunk board, no four- or eight-trunk
    // boards) whatever the slots say. The E1 counts below always come from the slots.
    return IsModel72(limits_.model) ? 1 : CountSlots(*this, kTwoTrunkBoard);
}
int PabxConfig::CountFourTrunkBoards() const {
    return IsModel72(limits_.model) ? 0 : CountSlots(*this, kFourTrunkBoard);
}
int PabxConfig::CountEightTrunkBoards() const {
    return IsModel72(limits_.model) ? 0 : CountSlots(*this, kEightTrunkBoard);
}
int PabxConfig::CountSingleE1Boards() const {
    return CountSlots(*this, kSingleE1Board);
}
int PabxConfig::CountDualE1Boards() const {
    return CountSlots(*this, kDualE1Board);
}

bool PabxConfig::HasDigitalTrunkBoard() const {
    return CountSlots(*this, kSingleE1Board) + CountSlots(*this, kDualE1Board) +
               CountSlots(*this, kOtherE1Board) >
           0;
}

// The channel counts come from digital board records 0 and 1 only, and every single-E1 board is
// counted with ch0. For example, a model 72 with one single E1 board and ch0 = 30 gives min(40,
// trunkCount). Elsewhere, one two-trunk board, two eight-trunk boards and a dual E1 board with 30
// + 30 channels give 2 + 16 + 60 = 78.
uint8_t PabxConfig::TrunkCapacity() const {
    const int ch0 = DigitalChannelCount(0);
    const int ch1 = DigitalChannelCount(1);
    int capacity;
    if (IsModel72(limits_.model)) {
        capacity = std::min(10 + CountSingleE1Boards() * ch0, limits_.trunkCount);
    } else {
        capacity = 2 * CountTwoTrunkBoards() + 4 * CountFourTrunkBoards() + 8 * CountEightTrunkBoards() +
                   CountSingleE1Boards() * ch0 + CountDualE1Boards() * (ch0 + ch1);
    }
    // Many digital boards can add up past one byte; saturate rather than wrap to a small capacity.
    return static_cast<uint8_t>(std::min(capacity, 255));
}

// Trunks one slot of the given type contributes, matching the per-type weights in TrunkCapacity.
// Unknown types and empty slots give 0.
int PabxConfig::TrunksOnBoard(int type, int ch0, int ch1) const {
    switch (type) {
    case kEightTrunkBoard:
        return 8;
    case kFourTrunkBoard:
        return 4;
    case kTwoTrunkBoard:
        return 2;
    case kSingleE1Board:
        return ch0;
    case kDualE1Board:
        return ch0 + ch1;
    default:
        return 0;
    }
}

// On model 72 only slot 0 is checked, and a single E1 board there takes trunks 0 to ch0 - 1.
// Elsewhere the loop walks the slots in order. For example, with slots [two-trunk, single E1] and
// ch0 = 30, trunk 1 ends in slot 0 (sum 2) and gives 0, while trunk 5 ends in slot 1 (sum 32) and
// gives 1. A trunk beyond every board gives 0.
uint8_t PabxConfig::IsDigitalTrunk(int t) const {
    if (t < 0) return 0;
    const int ch0 = DigitalChannelCount(0);
    if (IsModel72(limits_.model)) return BoardType(0) == kSingleE1Board && t < ch0 ? 1 : 0;
    const int ch1 = DigitalChannelCount(1);
    // Trunks are numbered board by board in slot order; every slot, the last one included, counts.
    int sum = 0;
    for (int s = 0; s < limits_.boardSlotCount && s < kBoardSlotMax; ++s) {
        const int type = BoardType(s);
        sum += TrunksOnBoard(type, ch0, ch1);
        if (sum > t) return (type == kSingleE1Board || type == kDualE1Board) ? 1 : 0;
    }
    return 0;
}

// --- digital (E1) trunk boards --------------------------------------------------------------------------

namespace {
// The whole field is zeroed first so a shorter number leaves no earlier digits behind. Text beyond
// 2 * bytes characters is dropped, and each character becomes one nibble via DigitToNibble.
void PackNibbles(Image& img, int offset, int bytes, const QString& text) {
    for (int i = 0; i < bytes; ++i) img[offset + i] = 0;
    for (qsizetype i = 0; i < text.size() && i < 2 * bytes; ++i)
        SetNibble(img, offset + static_cast<int>(i / 2), i % 2 == 0, PabxConfig::DigitToNibble(text[i]));
}

// Every nibble that maps to a blank is skipped wherever it sits, so gaps inside the field close up
// in the returned text.
QString UnpackNibbles(const Image& img, int offset, int bytes) {
    QString out;
    for (int i = 0; i < 2 * bytes; ++i) {
        const QChar c = PabxConfig::NibbleToDigit(GetNibble(img, offset + i / 2, i % 2 == 0));
        if (c != u' ') out += c;
    }
    return out;
}
} // namespace

void PabxConfig::SetDigitalTrunkPublicNumber(int b, int k, const QString& text) {
    if (BoardOk(b) && BaseOk(k)) PackNibbles(image_, DbAt(b, k, kDbPublicNumber), kDbPublicNumberBytes, text);
}
void PabxConfig::SetDigitalTrunkAreaCode(int b, int k, const QString& text) {
    if (BoardOk(b) && BaseOk(k)) PackNibbles(image_, DbAt(b, k, kDbAreaCode), kDbAreaCodeBytes, text);
}
QString PabxConfig::GetDigitalTrunkPublicNumberText(int b, int k) const {
    // An invalid board or base gives an empty string, not dashes.
    if (!BoardOk(b) || !BaseOk(k)) return {};
    return UnpackNibbles(image_, DbAt(b, k, kDbPublicNumber), kDbPublicNumberBytes);
}
QString PabxConfig::GetDigitalTrunkAreaCodeText(int b, int k) const {
    if (!BoardOk(b) || !BaseOk(k)) return {};
    return UnpackNibbles(image_, DbAt(b, k, kDbAreaCode), kDbAreaCodeBytes);
}

void PabxConfig::SetDigitalTrunkChannelMask(int b, int k, uint32_t mask) {
    if (BoardOk(b) && BaseOk(k)) SetU32(image_, DbAt(b, k, kDbChannelMask), mask);
}
// An invalid board or base reads as an empty mask (0), not kNone. This makes DigitalChannelCount 0
// for such a board.
uint32_t PabxConfig::DigitalChannelMask(int b, int k) const {
    return BoardOk(b) && BaseOk(k) ? GetU32(image_, DbAt(b, k, kDbChannelMask)) : 0;
}
// The two bases' masks are ORed and limited to the low kDigitalChannels bits before counting. For
// example, masks 0b0111 and 0b0110 give 0b0111, which is 3 channels.
uint8_t PabxConfig::DigitalChannelCount(int b) const {
    // A channel set in both bases is one channel.
    const uint32_t channels =
        (DigitalChannelMask(b, 0) | DigitalChannelMask(b, 1)) & ((1u << kDigitalChannels) - 1);
    return static_cast<uint8_t>(std::popcount(channels));
}

// Line signalling keeps incoming in the high nibble; register signalling the other way round.
void PabxConfig::SetDigitalTrunkLineSignalling(int b, int direction, int v) {
    // Line signalling selects the nibble with direction == 1. Register signalling below uses
    // direction == 0, so each getter must keep the same expression as its setter.
    if (BoardOk(b) && DirectionOk(direction))
        SetNibble(image_, DtAt(b, kDtLineSignalling), direction == 1, v);
}
uint8_t PabxConfig::GetDigitalTrunkLineSignalling(int b, int direction) const {
    if (!BoardOk(b) || !DirectionOk(direction)) return kNone;
    return GetNibble(image_, DtAt(b, kDtLineSignalling), direction == 1);
}
void PabxConfig::SetDigitalTrunkRegisterSignalling(int b, int direction, int v) {
    if (BoardOk(b) && DirectionOk(direction))
        SetNibble(image_, DtAt(b, kDtRegisterSignalling), direction == 0, v);
}
uint8_t PabxConfig::GetDigitalTrunkRegisterSignalling(int b, int direction) const {
    if (!BoardOk(b) || !DirectionOk(direction)) return kNone;
    return GetNibble(image_, DtAt(b, kDtRegisterSignalling), direction == 0);
}

void PabxConfig::SetDigitalTrunkOwnGroup(int b, int v) {
    if (BoardOk(b)) SetBit(image_, DtAt(b, kDtFlags), 0, v);
}
// Reads 0 whenever no slot holds a digital board, even if the bit is set in the image.
uint8_t PabxConfig::GetDigitalTrunkOwnGroup(int b) const {
    if (!BoardOk(b)) return kNone;
    return HasDigitalTrunkBoard() ? GetBit(image_, DtAt(b, kDtFlags), 0) : 0;
}
void PabxConfig::SetDigitalTrunkVariantFlag1(int b, int v) {
    if (BoardOk(b)) SetBit(image_, DtAt(b, kDtFlags), 1, v);
}
void PabxConfig::SetDigitalTrunkVariantFlag2(int b, int v) {
    if (BoardOk(b)) SetBit(image_, DtAt(b, kDtFlags), 2, v);
}
void PabxConfig::SetDigitalTrunkVariantFlag3(int b, int v) {
    if (BoardOk(b)) SetBit(image_, DtAt(b, kDtFlags), 3, v);
}
uint8_t PabxConfig::GetDigitalTrunkVariantFlag1(int b) const {
    return BoardOk(b) ? GetBit(image_, DtAt(b, kDtFlags), 1) : kNone;
}
uint8_t PabxConfig::GetDigitalTrunkVariantFlag2(int b) const {
    return BoardOk(b) ? GetBit(image_, DtAt(b, kDtFlags), 2) : kNone;
}
uint8_t PabxConfig::GetDigitalTrunkVariantFlag3(int b) const {
    return BoardOk(b) ? GetBit(image_, DtAt(b, kDtFlags), 3) : kNone;
}
void PabxConfig::SetDigitalTrunkDigitCount(int b, int n) {
    if (BoardOk(b)) SetByte(image_, DtAt(b, kDtDigitCount), n);
}
uint8_t PabxConfig::GetDigitalTrunkDigitCount(int b) const {
    return BoardOk(b) ? Byte(DtAt(b, kDtDigitCount)) : kNone;
}
void PabxConfig::SetDigitalTrunkDdr(int b, int v) {
    if (BoardOk(b)) SetBit(image_, DtAt(b, kDtDdrFlags), 0, v);
}
uint8_t PabxConfig::GetDigitalTrunkDdr(int b) const {
    return BoardOk(b) ? GetBit(image_, DtAt(b, kDtDdrFlags), 0) : kNone;
}
void PabxConfig::SetDigitalTrunkCallerId(int b, int v) {
    if (BoardOk(b)) SetBit(image_, DtAt(b, kDtDdrFlags), 1, v);
}
uint8_t PabxConfig::GetDigitalTrunkCallerId(int b) const {
    return BoardOk(b) ? GetBit(image_, DtAt(b, kDtDdrFlags), 1) : kNone;
}

// The group shown is that of the board's first trunk: trunk 0 for board 0, and trunk ch0 for board
// 1. For example, with ch0 = 30, board 1 uses trunk 30. An empty string replaces the dashes.
QString PabxConfig::GetDigitalTrunkGroupText(int b) const {
    if (!BoardOk(b)) return {};
    // Board 0 carries the first trunks, board 1 follows its channels.
    const QString group = TrunkGroupOfTrunkText(b == 0 ? 0 : DigitalChannelCount(0));
    return group == text::Dashes6() ? QString() : group;
}

// Returns a 1-based board number, or 0 for none. If both boards have the bit set, board 0 wins.
uint8_t PabxConfig::FindDigitalTrunkWithOwnGroup() const {
    if (GetDigitalTrunkOwnGroup(0) == 1) return 1;
    if (GetDigitalTrunkOwnGroup(1) == 1) return 2;
    return 0;
}

// The board found above owns a contiguous trunk range. Board 1 holds trunks 0 to ch0 - 1, and
// board 2 holds the next ch1 trunks. For example, with 30 + 30 channels and board 2, trunk 45
// gives 1 and trunk 10 gives 0.
uint8_t PabxConfig::IsOwnGroupDigitalChannel(int t) const {
    const int ch0 = DigitalChannelCount(0);
    switch (FindDigitalTrunkWithOwnGroup()) {
    case 1:
        return t >= 0 && t < ch0 ? 1 : 0;
    case 2:
        return t >= ch0 && t < ch0 + DigitalChannelCount(1) ? 1 : 0;
    default:
        return 0;
    }
}

} // namespace rudavi
