// Byte map of the exchange's 7312-byte configuration image, and the small bit, nibble, word and
// bit-stream helpers that every accessor of PabxConfig goes through.
//
// The image is the exchange's configuration memory exactly as it is stored in a ".e2p" file and as it
// travels over the link, so nothing here is a struct laid over memory: each field is an offset, and
// multi-byte integers are little-endian. Bits are numbered from 0 (least significant); the low nibble
// is bits 0-3, the high nibble bits 4-7.
//
// The helpers refuse any access outside the image (reads give 0, writes do nothing); the accessors
// check their indexes against the array sizes below before they get here, so this is the last fence,
// not the rule.
#pragma once

#include <array>
#include <cstdint>

namespace rudavi::layout {

inline constexpr int ImageSize = 7312;
using Image = std::array<uint8_t, ImageSize>;

// Byte 0: 255 marks the current layout; anything else an image of the older layout.
inline constexpr int LayoutMarker = 0;
inline constexpr uint8_t CurrentLayout = 255;

// Board type of each board slot: slot s in byte 1 + s/2, even slots in the high nibble.
inline constexpr int BoardTypes = 1;
inline constexpr int BoardSlotMax = 16;

// One byte per trunk: bit 0 enabled, bit 1 multifrequency dialling, bit 2 BCC, bit 3 caller id,
// high nibble the trunk group.
inline constexpr int Trunks = 13;
inline constexpr int TrunkMax = 64;

// Trunk-group records.
inline constexpr int TrunkGroups = 77;
inline constexpr int TrunkGroupMax = 11;
inline constexpr int TrunkGroupSize = 8;
inline constexpr int TgDayAttendant = 0;
inline constexpr int TgNightAttendant = 1;
inline constexpr int TgDayAlternate = 2; // two bytes, alternates 0 and 1
inline constexpr int TgNightAlternate = 4;
inline constexpr int TgAnswerModes = 5; // bits 0-1 day, bits 2-3 night
inline constexpr int TgFlags = 6;       // bit 0 via "0" barred, bit 1 flag, bits 2-3 hold, bits 6-7 direction
inline constexpr int TgPolarity = 7;

// Extension records, one per extension slot.
inline constexpr int Extensions = 165;
inline constexpr int ExtensionMax = 168;
inline constexpr int ExtensionSize = 10;
inline constexpr int ExGroups = 0; // low nibble hunt group, high nibble outgoing group
inline constexpr int ExCode = 1;
inline constexpr int ExDayCategories = 2;   // three bytes; bit 6 of the third switches the grid off
inline constexpr int ExNightCategories = 5; // three bytes; bit 6 of the third switches the grid off
inline constexpr int ExOptions = 8;
inline constexpr int ExOptions2 = 9;
inline constexpr int CategoryGridOffBit = 6;

// Outgoing-group records: 16 prefixes of 6 digit nibbles, an accept mask and a time limit.
inline constexpr int OutGroups = 1845;
inline constexpr int OutGroupMax = 15;
inline constexpr int OutGroupSize = 51;
inline constexpr int OutGroupPrefixMax = 16;
inline constexpr int OutGroupPrefixDigits = 6;
inline constexpr int OgAcceptMask = 48;
inline constexpr int OgTimeLimit = 50;

// Hunt-group records.
inline constexpr int HuntGroups = 2610;
inline constexpr int HuntGroupMax = 15;
inline constexpr int HuntGroupSize = 2;

inline constexpr int RelayActivation = 2640;
inline constexpr int DigitString2641 = 2641;
inline constexpr int DigitString2641Length = 12;
inline constexpr int DedicatedAccessPresent = 2653;

inline constexpr int DisaDestinations = 3252;
inline constexpr int DisaEntries = 10;
inline constexpr int TimingMinutes = 3262;
inline constexpr int FaxDestination = 3264;
inline constexpr int FaxTrunk = 3265;
inline constexpr int OptionFlagsA = 3266;
inline constexpr int OptionFlagsB = 3267;
inline constexpr int FirstDigitMap = 3270;
inline constexpr int FirstDigitMapEntries = 10;
inline constexpr int MailboxLayout = 3281;
inline constexpr int VoiceMailBitmap = 3282;
inline constexpr int ModemPhone = 3303;
inline constexpr int ModemPhoneBytes = 10;
inline constexpr int ModemTime = 3313;
inline constexpr int ExchangeFlags = 3315; // bits 0-4 exchange identifier, bit 7 modem bit
inline constexpr int DayToNightTime = 3317;
inline constexpr int NightToDayTime = 3319;

// Digital (E1) trunk boards: two bases of public number, area code and channel mask, then signalling.
inline constexpr int DigitalTrunks = 3333;
inline constexpr int DigitalTrunkMax = 2;
inline constexpr int DigitalTrunkSize = 31;
inline constexpr int DigitalBaseMax = 2;
inline constexpr int DigitalBaseSize = 13;
inline constexpr int DbPublicNumber = 0; // 6 bytes, 12 nibbles
inline constexpr int DbPublicNumberBytes = 6;
inline constexpr int DbAreaCode = 6; // 3 bytes, 6 nibbles
inline constexpr int DbAreaCodeBytes = 3;
inline constexpr int DbChannelMask = 9; // u32
inline constexpr int DtLineSignalling = 26;
inline constexpr int DtRegisterSignalling = 27;
inline constexpr int DtFlags = 28;
inline constexpr int DtDigitCount = 29;
inline constexpr int DtDdrFlags = 30;
inline constexpr int DigitalChannels = 30;

// Carrier routing.
inline constexpr int Regions = 3395;
inline constexpr int RegionMax = 25;
inline constexpr int CarrierCodes = 3445;
inline constexpr int CarrierMax = 4;
inline constexpr int TrunkGroupMasks = 3449;
inline constexpr int RoutingFlags = 3460;
inline constexpr int RoutingFlags2 = 3461;
inline constexpr int BusinessHours = 3462;
inline constexpr int BusinessHourMax = 4;
inline constexpr int DedicatedAccess = 3470;
inline constexpr int DedicatedAccessDigits = 12;
inline constexpr int DedicatedPause = 3482;
inline constexpr int CellMax = 2;
inline constexpr int CellPatternMax = 4;
inline constexpr int CellLocal = 3483;
inline constexpr int CellLocalSize = 6;
inline constexpr int CellRegions = 3495;
inline constexpr int CellRegionsSize = 70;
inline constexpr int CellRegionMax = 10;
inline constexpr int CellRegionSize = 7;
inline constexpr int CrRegionCode = 6;

// Call-distribution (DAC) records, one per hunt group.
inline constexpr int DacRecords = 3635;
inline constexpr int DacRecordMax = 15;
inline constexpr int DacRecordSize = 28;
inline constexpr int DacServiceMax = 4;
inline constexpr int DacServiceSize = 4;
inline constexpr int DsMessage = 0;
inline constexpr int DsNumber = 1;
inline constexpr int DsDigits = 2;
inline constexpr int DsPriority = 3;
inline constexpr int DgMessage = 16;
inline constexpr int DgNightMessage = 17;
inline constexpr int DgPreAnswerMessage = 18;
inline constexpr int DgInstitutionalMessage = 19;
inline constexpr int DgWaitTime = 20;
inline constexpr int DgGeneralKey = 21;
inline constexpr int DgPriority = 22;
inline constexpr int DgSupervisor = 23;
inline constexpr int DgModeOwner = 24;
inline constexpr int DgFlags = 25;

// Phone book of the groups: 150 entries of ten 7-bit pair codes, packed LSB first across bytes.
inline constexpr int AgendaNumbers = 4055;
inline constexpr int AgendaNumbersBytes = 1313;
inline constexpr int AgendaGroupMax = 15;
inline constexpr int AgendaEntryMax = 10;
inline constexpr int AgendaPairBits = 7;
inline constexpr int AgendaPairs = 10;
inline constexpr int AgendaEntryBits = AgendaPairBits * AgendaPairs;
inline constexpr int AgendaGroupBits = AgendaEntryBits * AgendaEntryMax;
inline constexpr int AgendaAddresses = 5368;

// Direct-dial-in numbers: board a, base c, extension slot e.
inline constexpr int DdrTables = 5968;
inline constexpr int DdrBoardStride = 672;
inline constexpr int DdrBaseStride = 336;

static_assert(Trunks + TrunkMax == TrunkGroups);
static_assert(TrunkGroups + TrunkGroupMax * TrunkGroupSize == Extensions);
static_assert(Extensions + ExtensionMax * ExtensionSize == OutGroups);
static_assert(OutGroups + OutGroupMax * OutGroupSize == HuntGroups);
static_assert(HuntGroups + HuntGroupMax * HuntGroupSize == RelayActivation);
static_assert(VoiceMailBitmap + ExtensionMax / 8 == ModemPhone);
static_assert(DigitalTrunks + DigitalTrunkMax * DigitalTrunkSize == Regions);
static_assert(CellRegions + CellMax * CellRegionsSize == DacRecords);
static_assert(DacRecords + DacRecordMax * DacRecordSize == AgendaNumbers);
static_assert(AgendaNumbers + AgendaNumbersBytes == AgendaAddresses);
static_assert(AgendaGroupMax * AgendaGroupBits <= AgendaNumbersBytes * 8);
static_assert(AgendaAddresses + AgendaGroupMax * AgendaEntryMax * 4 == DdrTables);
static_assert(DdrTables + 2 * DdrBoardStride == ImageSize);

// --- helpers ---------------------------------------------------------------------------------------

inline bool InImage(int offset, int length = 1) {
    return offset >= 0 && length >= 0 && offset <= ImageSize - length;
}

inline uint8_t GetByte(const Image& img, int offset) {
    return InImage(offset) ? img[offset] : 0;
}

inline void SetByte(Image& img, int offset, int value) {
    if (InImage(offset)) img[offset] = static_cast<uint8_t>(value);
}

// `width` bits starting at bit `shift` of one byte.
inline uint8_t GetBits(const Image& img, int offset, int shift, int width) {
    return static_cast<uint8_t>((GetByte(img, offset) >> shift) & ((1u << width) - 1));
}

// Replaces `width` bits at bit `shift`; the value is masked to the field, the other bits are kept.
inline void SetBits(Image& img, int offset, int shift, int width, int value) {
    if (!InImage(offset)) return;
    const unsigned mask = ((1u << width) - 1) << shift;
    img[offset] =
        static_cast<uint8_t>((img[offset] & ~mask) | ((static_cast<unsigned>(value) << shift) & mask));
}

inline uint8_t GetBit(const Image& img, int offset, int bit) {
    return GetBits(img, offset, bit, 1);
}

// Any non-zero value sets the bit.
inline void SetBit(Image& img, int offset, int bit, int value) {
    SetBits(img, offset, bit, 1, value ? 1 : 0);
}

inline uint8_t GetNibble(const Image& img, int offset, bool high) {
    return GetBits(img, offset, high ? 4 : 0, 4);
}

inline void SetNibble(Image& img, int offset, bool high, int value) {
    SetBits(img, offset, high ? 4 : 0, 4, value);
}

inline uint16_t GetU16(const Image& img, int offset) {
    if (!InImage(offset, 2)) return 0;
    return static_cast<uint16_t>(img[offset] | (img[offset + 1] << 8));
}

inline void SetU16(Image& img, int offset, unsigned value) {
    if (!InImage(offset, 2)) return;
    img[offset] = static_cast<uint8_t>(value & 0xFF);
    img[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

inline uint32_t GetU32(const Image& img, int offset) {
    if (!InImage(offset, 4)) return 0;
    return static_cast<uint32_t>(img[offset]) | (static_cast<uint32_t>(img[offset + 1]) << 8) |
           (static_cast<uint32_t>(img[offset + 2]) << 16) | (static_cast<uint32_t>(img[offset + 3]) << 24);
}

inline void SetU32(Image& img, int offset, uint32_t value) {
    if (!InImage(offset, 4)) return;
    for (int i = 0; i < 4; ++i) img[offset + i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
}

// A field of `width` bits (up to 16) at bit `bitOffset` of an area of `areaBytes` bytes starting at
// byte `area`, least significant bit first; a field that crosses a byte boundary continues at bit 0
// of the next byte. Bits beyond the area read as 0 and are never written.
inline unsigned GetBitField(const Image& img, int area, int areaBytes, int bitOffset, int width) {
    unsigned value = 0;
    for (int i = 0; i < width; ++i) {
        const int bit = bitOffset + i;
        if (bit < 0 || bit >= areaBytes * 8 || !InImage(area + bit / 8)) break;
        value |= static_cast<unsigned>((img[area + bit / 8] >> (bit % 8)) & 1) << i;
    }
    return value;
}

inline void SetBitField(Image& img, int area, int areaBytes, int bitOffset, int width, unsigned value) {
    for (int i = 0; i < width; ++i) {
        const int bit = bitOffset + i;
        if (bit < 0 || bit >= areaBytes * 8 || !InImage(area + bit / 8)) return;
        uint8_t& b = img[area + bit / 8];
        const uint8_t m = static_cast<uint8_t>(1u << (bit % 8));
        b = static_cast<uint8_t>(((value >> i) & 1) ? (b | m) : (b & ~m));
    }
}

} // namespace rudavi::layout
