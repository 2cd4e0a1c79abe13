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
    CopyBytes(source, 0, destination, 0, V8ImageSize);

    // Day and night attendants and the three alternates of each trunk group.
    for (int g = 0; g < TrunkGroupMax; ++g)
        for (int i = 0; i < 5; ++i) {
            uint8_t& b = destination[LegacyTrunkGroups + TrunkGroupSize * g + i];
            b = ShiftCodeByte(b);
        }
    // The first byte of every legacy extension record moves up by two, whatever its value.
    for (int e = 0; e < ExtensionMax; ++e) {
        uint8_t& b = destination[LegacyExtensions + ExtensionSize * e];
        b = static_cast<uint8_t>(b + 2);
    }
    // DISA destinations: values from 201 up name hunt groups, which come after the extension codes.
    for (int i = 0; i < DisaEntries; ++i) {
        uint8_t& b = destination[LegacyDisaDestinations + i];
        if (b >= 201 && b != 255) b = static_cast<uint8_t>(b + 2);
    }
    destination[LegacyFaxDestination] = ShiftCodeByte(destination[LegacyFaxDestination]);
}

void CfgImageConverter::ConvertCfgImageToNew(const Image& oldImage, Image& destination) const {
    const Image old = oldImage;
    std::fill_n(destination.begin(), V8ImageSize, uint8_t{0});
    destination[LayoutMarker] = CurrentLayout;

    CopyBytes(old, 0, destination, 1, LegacyHeadSize);

    for (int e = 0; e < ExtensionMax; ++e) {
        const int o = LegacyExtensions + ExtensionSize * e;
        const int n = Extensions + ExtensionSize * e;
        // The legacy record had no outgoing group: every extension lands in outgoing group 14.
        destination[n + 0] = static_cast<uint8_t>((old[o + 0] & 0x0F) | 0xE0);
        for (int i : {1, 2, 3, 5, 6}) destination[n + i] = old[o + i];
        destination[n + 4] = old[o + 4] & 0x3F;
        destination[n + 7] = old[o + 7] & 0x3F;
        destination[n + 8] = old[o + 8] & 0xBF;
        destination[n + 9] = old[o + 9] & 0x0F;
    }

    for (int k = 0; k < OutGroupMax; ++k) {
        const int o = LegacyOutGroups + LegacyOutGroupSize * k;
        const int n = OutGroups + OutGroupSize * k;
        CopyBytes(old, o, destination, n, OgTimeLimit);
        destination[n + OgTimeLimit] = 10; // the legacy groups had no time limit: ten minutes
        destination[HuntGroups + HuntGroupSize * k] = old[o + 50];
        destination[HuntGroups + HuntGroupSize * k + 1] = old[o + 51];
    }

    destination[RelayActivation] = old[LegacyRelayActivation];
    CopyBytes(old, LegacyDisaDestinations, destination, DisaDestinations, OptionsBlockSize);

    for (int b = 0; b < DigitalTrunkMax; ++b) {
        const int o = LegacyDigitalTrunks + LegacyDigitalTrunkSize * b;
        const int n = V8DigitalTrunks + V8DigitalTrunkSize * b;
        for (int k = 0; k < DigitalBaseMax; ++k) {
            const int ob = o + LegacyDigitalBaseSize * k;
            const int nb = n + V8DigitalBaseSize * k;
            destination[nb + 0] = old[ob + 0];
            destination[nb + 1] = old[ob + 1];
            // +2..+10 (public number and area code) did not exist: left 0.
            destination[nb + 11] = old[ob + 7];
            CopyBytes(old, ob + 8, destination, nb + 12, 4); // channel mask
            destination[nb + 16] = old[ob + 12];
        }
        destination[n + 34] = old[o + 2 * LegacyDigitalBaseSize];     // line signalling
        destination[n + 35] = old[o + 2 * LegacyDigitalBaseSize + 1]; // register signalling
        destination[n + 36] = 0;
    }

    CopyBytes(old, CommonTail, destination, CommonTail, V8ImageSize - CommonTail);
}

void CfgImageConverter::ConvertCfgImageToLarge(const Image& sourceImage, Image& destination) const {
    const Image source = sourceImage;
    destination.fill(0);
    CopyBytes(source, 0, destination, 0, V8DigitalTrunks); // 0..3320; 3321..3332 stay 0

    for (int b = 0; b < DigitalTrunkMax; ++b) {
        const int s = V8DigitalTrunks + V8DigitalTrunkSize * b;
        const int d = DigitalTrunks + DigitalTrunkSize * b;
        for (int k = 0; k < DigitalBaseMax; ++k) {
            const int sb = s + V8DigitalBaseSize * k;
            const int db = d + DigitalBaseSize * k;
            CopyBytes(source, sb + 2, destination, db + DbPublicNumber,
                      DbPublicNumberBytes + DbAreaCodeBytes);
            CopyBytes(source, sb + 12, destination, db + DbChannelMask, 4);
        }
        CopyBytes(source, s + 34, destination, d + DtLineSignalling, 3);
        // The digit count and the DDR flags are one per board now: base 0's are kept.
        destination[d + DtDigitCount] = source[s + 0];
        destination[d + DtDdrFlags] = source[s + 16];
    }

    CopyBytes(source, CommonTail, destination, CommonTail, V8ImageSize - CommonTail);
    std::fill(destination.begin() + DdrTables, destination.end(), uint8_t{0xFF});
}

} // namespace rudavi
