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

inline constexpr int kImageSize = 7312;
using Image = std::array<uint8_t, kImageSize>;

// Byte 0: 255 marks the current layout; anything else an image of the older layout.
inline constexpr int kLayoutMarker = 0;
inline constexpr uint8_t kCurrentLayout = 255;

// Board type of each board slot: slot s in byte 1 + s/2, even slots in the high nibble.
inline constexpr int kBoardTypes = 1;
inline constexpr int kBoardSlotMax = 16;

// One byte per trunk: bit 0 enabled, bit 1 multifrequency dialling, bit 2 BCC, bit 3 caller id,
// high nibble the trunk group.
inline constexpr int kTrunks = 13;
inline constexpr int kTrunkMax = 64;

// Trunk-group records.
inline constexpr int kTrunkGroups = 77;
inline constexpr int kTrunkGroupMax = 11;
inline constexpr int kTrunkGroupSize = 8;
inline constexpr int kTgDayAttendant = 0;
inline constexpr int kTgNightAttendant = 1;
inline constexpr int kTgDayAlternate = 2; // two bytes, alternates 0 and 1
inline constexpr int kTgNightAlternate = 4;
inline constexpr int kTgAnswerModes = 5; // bits 0-1 day, bits 2-3 night
inline constexpr int kTgFlags = 6; // bit 0 via "0" barred, bit 1 flag, bits 2-3 hold, bits 6-7 direction
inline constexpr int kTgPolarity = 7;

// Extension records, one per extension slot.
inline constexpr int kExtensions = 165;
inline constexpr int kExtensionMax = 168;
inline constexpr int kExtensionSize = 10;
inline constexpr int kExGroups = 0; // low nibble hunt group, high nibble outgoing group
inline constexpr int kExCode = 1;
inline constexpr int kExDayCategories = 2;   // three bytes; bit 6 of the third switches the grid off
inline constexpr int kExNightCategories = 5; // three bytes; bit 6 of the third switches the grid off
inline constexpr int kExOptions = 8;
inline constexpr int kExOptions2 = 9;
inline constexpr int kCategoryGridOffBit = 6;

// Outgoing-group records: 16 prefixes of 6 digit nibbles, an accept mask and a time limit.
inline constexpr int kOutGroups = 1845;
inline constexpr int kOutGroupMax = 15;
inline constexpr int kOutGroupSize = 51;
inline constexpr int kOutGroupPrefixMax = 16;
inline constexpr int kOutGroupPrefixDigits = 6;
inline constexpr int kOgAcceptMask = 48;
inline constexpr int kOgTimeLimit = 50;

// Hunt-group records.
inline constexpr int kHuntGroups = 2610;
inline constexpr int kHuntGroupMax = 15;
inline constexpr int kHuntGroupSize = 2;

inline constexpr int kRelayActivation = 2640;
inline constexpr int kDigitString2641 = 2641;
inline constexpr int kDigitString2641Length = 12;
inline constexpr int kDedicatedAccessPresent = 2653;

inline constexpr int kDisaDestinations = 3252;
inline constexpr int kDisaEntries = 10;
inline constexpr int kTimingMinutes = 3262;
inline constexpr int kFaxDestination = 3264;
inline constexpr int kFaxTrunk = 3265;
inline constexpr int kOptionFlagsA = 3266;
inline constexpr int kOptionFlagsB = 3267;
inline constexpr int kFirstDigitMap = 3270;
inline constexpr int kFirstDigitMapEntries = 10;
inline constexpr int kMailboxLayout = 3281;
inline constexpr int kVoiceMailBitmap = 3282;
inline constexpr int kModemPhone = 3303;
inline constexpr int kModemPhoneBytes = 10;
inline constexpr int kModemTime = 3313;
inline constexpr int kExchangeFlags = 3315; // bits 0-4 exchange identifier, bit 7 modem bit
inline constexpr int kDayToNightTime = 3317;
inline constexpr int kNightToDayTime = 3319;

// Digital (E1) trunk boards: two bases of public number, area code and channel mask, then signalling.
inline constexpr int kDigitalTrunks = 3333;
inline constexpr int kDigitalTrunkMax = 2;
inline constexpr int kDigitalTrunkSize = 31;
inline constexpr int kDigitalBaseMax = 2;
inline constexpr int kDigitalBaseSize = 13;
inline constexpr int kDbPublicNumber = 0; // 6 bytes, 12 nibbles
inline constexpr int kDbPublicNumberBytes = 6;
inline constexpr int kDbAreaCode = 6; // 3 bytes, 6 nibbles
inline constexpr int kDbAreaCodeBytes = 3;
inline constexpr int kDbChannelMask = 9; // u32
inline constexpr int kDtLineSignalling = 26;
inline constexpr int kDtRegisterSignalling = 27;
inline constexpr int kDtFlags = 28;
inline constexpr int kDtDigitCount = 29;
inline constexpr int kDtDdrFlags = 30;
inline constexpr int kDigitalChannels = 30;

// Carrier routing.
inline constexpr int kRegions = 3395;
inline constexpr int kRegionMax = 25;
inline constexpr int kCarrierCodes = 3445;
inline constexpr int kCarrierMax = 4;
inline constexpr int kTrunkGroupMasks = 3449;
inline constexpr int kRoutingFlags = 3460;
inline constexpr int kRoutingFlags2 = 3461;
inline constexpr int kBusinessHours = 3462;
inline constexpr int kBusinessHourMax = 4;
inline constexpr int kDedicatedAccess = 3470;
inline constexpr int kDedicatedAccessDigits = 12;
inline constexpr int kDedicatedPause = 3482;
inline constexpr int kCellMax = 2;
inline constexpr int kCellPatternMax = 4;
inline constexpr int kCellLocal = 3483;
inline constexpr int kCellLocalSize = 6;
inline constexpr int kCellRegions = 3495;
inline constexpr int kCellRegionsSize = 70;
inline constexpr int kCellRegionMax = 10;
inline constexpr int kCellRegionSize = 7;
inline constexpr int kCrRegionCode = 6;

// Call-distribution (DAC) records, one per hunt group.
inline constexpr int kDacRecords = 3635;
inline constexpr int kDacRecordMax = 15;
inline constexpr int kDacRecordSize = 28;
inline constexpr int kDacServiceMax = 4;
inline constexpr int kDacServiceSize = 4;
inline constexpr int kDsMessage = 0;
inline constexpr int kDsNumber = 1;
inline constexpr int kDsDigits = 2;
inline constexpr int kDsPriority = 3;
inline constexpr int kDgMessage = 16;
inline constexpr int kDgNightMessage = 17;
inline constexpr int kDgPreAnswerMessage = 18;
inline constexpr int kDgInstitutionalMessage = 19;
inline constexpr int kDgWaitTime = 20;
inline constexpr int kDgGeneralKey = 21;
inline constexpr int kDgPriority = 22;
inline constexpr int kDgSupervisor = 23;
inline constexpr int kDgModeOwner = 24;
inline constexpr int kDgFlags = 25;

// Phone book of the groups: 150 entries of ten 7-bit pair codes, packed LSB first across bytes.
inline constexpr int kAgendaNumbers = 4055;
inline constexpr int kAgendaNumbersBytes = 1313;
inline constexpr int kAgendaGroupMax = 15;
inline constexpr int kAgendaEntryMax = 10;
inline constexpr int kAgendaPairBits = 7;
inline constexpr int kAgendaPairs = 10;
inline constexpr int kAgendaEntryBits = kAgendaPairBits * kAgendaPairs;
inline constexpr int kAgendaGroupBits = kAgendaEntryBits * kAgendaEntryMax;
inline constexpr int kAgendaAddresses = 5368;

// Direct-dial-in numbers: board a, base c, extension slot e.
inline constexpr int kDdrTables = 5968;
inline constexpr int kDdrBoardStride = 672;
inline constexpr int kDdrBaseStride = 336;

static_assert(kTrunks + kTrunkMax == kTrunkGroups);
static_assert(kTrunkGroups + kTrunkGroupMax * kTrunkGroupSize == kExtensions);
static_assert(kExtensions + kExtensionMax * kExtensionSize == kOutGroups);
static_assert(kOutGroups + kOutGroupMax * kOutGroupSize == kHuntGroups);
static_assert(kHuntGroups + kHuntGroupMax * kHuntGroupSize == kRelayActivation);
static_assert(kVoiceMailBitmap + kExtensionMax / 8 == kModemPhone);
static_assert(kDigitalTrunks + kDigitalTrunkMax * kDigitalTrunkSize == kRegions);
static_assert(kCellRegions + kCellMax * kCellRegionsSize == kDacRecords);
static_assert(kDacRecords + kDacRecordMax * kDacRecordSize == kAgendaNumbers);
static_assert(kAgendaNumbers + kAgendaNumbersBytes == kAgendaAddresses);
static_assert(kAgendaGroupMax * kAgendaGroupBits <= kAgendaNumbersBytes * 8);
static_assert(kAgendaAddresses + kAgendaGroupMax * kAgendaEntryMax * 4 == kDdrTables);
static_assert(kDdrTables + 2 * kDdrBoardStride == kImageSize);

// --- helpers ---------------------------------------------------------------------------------------

inline bool InImage(int offset, int length = 1) {
    return offset >= 0 && length >= 0 && offset <= kImageSize - length;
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
