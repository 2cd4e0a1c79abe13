#include "config/CfgImageConverter.h"

#include <algorithm>

namespace rudavi {

using namespace layout;
using namespace legacy;

namespace {

// Copies `count` bytes; every caller passes constant offsets inside the 7312-byte buffers.
void CopyBytes(const Image& from, int fromOffset, Image& to, int toOffset, int count) {
    std::copy_n(from.begin() + fromOffset, count, to.begin() + toOffset);
}

} // namespace

uint8_t CfgImageConverter::ShiftCodeByte(uint8_t value) {
    if (value >= 72 && value != 255) return static_cast<uint8_t>(value + 2);
    return value;
}

void CfgImageConverter::ConvertCfgImageExtensions(const Image& sourceImage, Image& destination) const {
    const Image source = sourceImage; // the destination may be the source
    CopyBytes(source, 0, destination, 0, kV8ImageSize);

    // Day and night attendants and the three alternates of each trunk group.
    for (int g = 0; g < kTrunkGroupMax; ++g)
        for (int i = 0; i < 5; ++i) {
            uint8_t& b = destination[kLegacyTrunkGroups + kTrunkGroupSize * g + i];
            b = ShiftCodeByte(b);
        }
    // The first byte of every legacy extension record moves up by two, whatever its value.
    for (int e = 0; e < kExtensionMax; ++e) {
        uint8_t& b = destination[kLegacyExtensions + kExtensionSize * e];
        b = static_cast<uint8_t>(b + 2);
    }
    // DISA destinations: values from 201 up name hunt groups, which come after the extension codes.
    for (int i = 0; i < kDisaEntries; ++i) {
        uint8_t& b = destination[kLegacyDisaDestinations + i];
        if (b >= 201 && b != 255) b = static_cast<uint8_t>(b + 2);
    }
    destination[kLegacyFaxDestination] = ShiftCodeByte(destination[kLegacyFaxDestination]);
}

void CfgImageConverter::ConvertCfgImageToNew(const Image& oldImage, Image& destination) const {
    const Image old = oldImage;
    std::fill_n(destination.begin(), kV8ImageSize, uint8_t{0});
    destination[kLayoutMarker] = kCurrentLayout;

    CopyBytes(old, 0, destination, 1, kLegacyHeadSize);

    for (int e = 0; e < kExtensionMax; ++e) {
        const int o = kLegacyExtensions + kExtensionSize * e;
        const int n = kExtensions + kExtensionSize * e;
        // The legacy record had no outgoing group: every extension lands in outgoing group 14.
        destination[n + 0] = static_cast<uint8_t>((old[o + 0] & 0x0F) | 0xE0);
        for (int i : {1, 2, 3, 5, 6}) destination[n + i] = old[o + i];
        destination[n + 4] = old[o + 4] & 0x3F;
        destination[n + 7] = old[o + 7] & 0x3F;
        destination[n + 8] = old[o + 8] & 0xBF;
        destination[n + 9] = old[o + 9] & 0x0F;
    }

    for (int k = 0; k < kOutGroupMax; ++k) {
        const int o = kLegacyOutGroups + kLegacyOutGroupSize * k;
        const int n = kOutGroups + kOutGroupSize * k;
        CopyBytes(old, o, destination, n, kOgTimeLimit);
        destination[n + kOgTimeLimit] = 10; // the legacy groups had no time limit: ten minutes
        destination[kHuntGroups + kHuntGroupSize * k] = old[o + 50];
        destination[kHuntGroups + kHuntGroupSize * k + 1] = old[o + 51];
    }

    destination[kRelayActivation] = old[kLegacyRelayActivation];
    CopyBytes(old, kLegacyDisaDestinations, destination, kDisaDestinations, kOptionsBlockSize);

    for (int b = 0; b < kDigitalTrunkMax; ++b) {
        const int o = kLegacyDigitalTrunks + kLegacyDigitalTrunkSize * b;
        const int n = kV8DigitalTrunks + kV8DigitalTrunkSize * b;
        for (int k = 0; k < kDigitalBaseMax; ++k) {
            const int ob = o + kLegacyDigitalBaseSize * k;
            const int nb = n + kV8DigitalBaseSize * k;
            destination[nb + 0] = old[ob + 0];
            destination[nb + 1] = old[ob + 1];
            // +2..+10 (public number and area code) did not exist: left 0.
            destination[nb + 11] = old[ob + 7];
            CopyBytes(old, ob + 8, destination, nb + 12, 4); // channel mask
            destination[nb + 16] = old[ob + 12];
        }
        destination[n + 34] = old[o + 2 * kLegacyDigitalBaseSize];     // line signalling
        destination[n + 35] = old[o + 2 * kLegacyDigitalBaseSize + 1]; // register signalling
        destination[n + 36] = 0;
    }

    CopyBytes(old, kCommonTail, destination, kCommonTail, kV8ImageSize - kCommonTail);
}

void CfgImageConverter::ConvertCfgImageToLarge(const Image& sourceImage, Image& destination) const {
    const Image source = sourceImage;
    destination.fill(0);
    CopyBytes(source, 0, destination, 0, kV8DigitalTrunks); // 0..3320; 3321..3332 stay 0

    for (int b = 0; b < kDigitalTrunkMax; ++b) {
        const int s = kV8DigitalTrunks + kV8DigitalTrunkSize * b;
        const int d = kDigitalTrunks + kDigitalTrunkSize * b;
        for (int k = 0; k < kDigitalBaseMax; ++k) {
            const int sb = s + kV8DigitalBaseSize * k;
            const int db = d + kDigitalBaseSize * k;
            CopyBytes(source, sb + 2, destination, db + kDbPublicNumber,
                      kDbPublicNumberBytes + kDbAreaCodeBytes);
            CopyBytes(source, sb + 12, destination, db + kDbChannelMask, 4);
        }
        CopyBytes(source, s + 34, destination, d + kDtLineSignalling, 3);
        // The digit count and the DDR flags are one per board now: base 0's are kept.
        destination[d + kDtDigitCount] = source[s + 0];
        destination[d + kDtDdrFlags] = source[s + 16];
    }

    CopyBytes(source, kCommonTail, destination, kCommonTail, kV8ImageSize - kCommonTail);
    std::fill(destination.begin() + kDdrTables, destination.end(), uint8_t{0xFF});
}

} // namespace rudavi
