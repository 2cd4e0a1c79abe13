// CfgImageConverter: converts configuration images of the two older layouts into the current one.
//
// Older exchanges kept their configuration in a shorter image. Two layouts of it are still met in
// files brought from old installations:
//   - the legacy layout (".cfg" files of the first programs, and an unmarked 5968-byte image of the
//     model 72): no layout marker, extension records at 164 + 10e, outgoing groups of 52 bytes with
//     the hunt-group record in their last two bytes, and shorter digital-trunk records;
//   - the 5968-byte layout: the current image without the direct-dial (DDR) tables, and with the two
//     digital-trunk records of 37 bytes at 3321 instead of 31 bytes at 3333.
// The conversions go legacy -> 5968 -> 7312. Every buffer is a full 7312-byte image buffer; an older
// image sits in its first bytes. The object holds no state: one is made for an import and dropped.
// Source and destination may be the same buffer. QtCore-free; any thread.
#pragma once

#include "config/ImageLayout.h"

#include <cstdint>

namespace rudavi {

namespace legacy {
// Sizes of the older images.
inline constexpr int kV8ImageSize = 5968;       // 5968-byte layout, and the unmarked model-72 image
inline constexpr int kLegacyUsedModel72 = 3635; // bytes of the legacy image in a model-72 ".cfg"
inline constexpr int kLegacyUsed = 4055;        // bytes of the legacy image in any other ".cfg"
inline constexpr int kCfgHeaderSize = 3;        // a ".cfg" file starts with three header bytes
inline constexpr int kCfgFileSizeModel72 = 4688;
inline constexpr int kCfgFileSize = 5108;

// Legacy layout.
inline constexpr int kLegacyHeadSize = 164; // bytes 0..163 = image bytes 1..164
inline constexpr int kLegacyTrunkGroups = 76;
inline constexpr int kLegacyExtensions = 164;
inline constexpr int kLegacyOutGroups = 1844;
inline constexpr int kLegacyOutGroupSize = 52;
inline constexpr int kLegacyRelayActivation = 2624;
inline constexpr int kLegacyDisaDestinations = 3270; // 69 bytes = image bytes 3252..3320
inline constexpr int kLegacyFaxDestination = 3282;
inline constexpr int kLegacyDigitalTrunks = 3339;
inline constexpr int kLegacyDigitalTrunkSize = 28;
inline constexpr int kLegacyDigitalBaseSize = 13;
inline constexpr int kOptionsBlockSize = 69; // image bytes 3252..3320

// 5968-byte layout.
inline constexpr int kV8DigitalTrunks = 3321;
inline constexpr int kV8DigitalTrunkSize = 37;
inline constexpr int kV8DigitalBaseSize = 17;

// Identical in all layouts: carrier routing, call distribution and the phone book.
inline constexpr int kCommonTail = 3395;

static_assert(kLegacyDigitalTrunks + 2 * kLegacyDigitalTrunkSize == kCommonTail);
static_assert(kV8DigitalTrunks + 2 * kV8DigitalTrunkSize == kCommonTail);
static_assert(kLegacyOutGroups + layout::kOutGroupMax * kLegacyOutGroupSize <= kLegacyRelayActivation);
} // namespace legacy

class CfgImageConverter {
public:
    // A destination byte of the legacy numbering: values from 72 up (trunks and groups) lie two
    // higher in the current numbering; 255 ("none") and extension values stay.
    static uint8_t ShiftCodeByte(uint8_t value);

    // Renumbers a legacy-layout image (first 5968 bytes of source) into destination: trunk-group
    // destinations, extension records, DISA destinations and the fax destination. Bytes 5968.. of
    // the destination keep their contents.
    void ConvertCfgImageExtensions(const layout::Image& source, layout::Image& destination) const;

    // Legacy layout -> 5968-byte layout in bytes 0..5967 of destination (byte 0 becomes the current
    // layout marker). Bytes 5968.. of the destination keep their contents.
    void ConvertCfgImageToNew(const layout::Image& old, layout::Image& destination) const;

    // 5968-byte layout -> the full 7312-byte image: digital-trunk records moved to 3333 in their
    // 31-byte form, bytes 3321..3332 zero, and empty DDR tables (all 0xFF).
    void ConvertCfgImageToLarge(const layout::Image& source, layout::Image& destination) const;
};

} // namespace rudavi
