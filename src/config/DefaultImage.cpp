#include "config/DefaultImage.h"

#include "config/PabxConfig.h"

namespace rudavi {

using namespace layout;

namespace {

constexpr int kAttendantSlot = 0;   // slot 0 carries code 0, the attendant "9"
constexpr int kMostPrivileged = 3;  // category P
constexpr int kEightTrunkBoard = 2; // board type of eight analogue trunks
constexpr int kNoGroup = 15;        // nibble value: in no hunt / outgoing group
constexpr int kDefaultOutGroupMinutes = 10;
constexpr int kDefaultCallTimingMinutes = 3;
constexpr int kDdrDigits = 4;

struct VariantTimes {
    const char* business[4]; // morning from, morning to, afternoon from, afternoon to
    const char* dayToNight;
    const char* nightToDay;
};

const VariantTimes kStandardTimes{{"08:00", "12:00", "13:00", "18:00"}, "18:00", "08:00"};
const VariantTimes kArgentineTimes{{"09:00", "13:00", "14:00", "18:00"}, "18:00", "09:00"};

} // namespace

QString DefaultImage::FileName(Variant variant) {
    return variant == Variant::Argentine ? QStringLiteral("ini/defarg.e2p")
                                         : QStringLiteral("ini/default.e2p");
}

layout::Image DefaultImage::Build(Variant variant) {
    PabxConfig config;
    config.SetModelLimits(kModel130);
    Apply(config, variant);
    return config.Image();
}

void DefaultImage::Apply(PabxConfig& config, Variant variant) {
    const bool argentine = variant == Variant::Argentine;
    Image& image = config.Image();
    config.MarkImageReplaced();
    image.fill(0);
    image[kLayoutMarker] = kCurrentLayout;

    // Boards: one board of eight analogue trunks; the other slots empty.
    for (int s = 0; s < kBoardSlotMax; ++s) config.SetBoardType(s, s == 0 ? kEightTrunkBoard : 0);

    // Trunks: all enabled, tone dialling, no BCC or caller identification, trunk group 0.
    for (int t = 0; t < kTrunkMax; ++t) {
        config.SetTrunkEnabled(t, t < config.TrunkCount() ? 1 : 0);
        config.SetTrunkDialType(t, 1);
        config.SetTrunkAssociatedGroup(t, 0);
    }

    // Trunk groups: the attendant answers day and night; no alternates; both directions; tone on hold.
    for (int g = 0; g < kTrunkGroupMax; ++g) {
        config.SetTrunkGroupDayAttendant(g, kAttendantSlot);
        config.SetTrunkGroupNightAttendant(g, kAttendantSlot);
        config.SetTrunkGroupDayAlternate(g, 0, PabxConfig::kNone);
        config.SetTrunkGroupDayAlternate(g, 1, PabxConfig::kNone);
        config.SetTrunkGroupNightAlternate(g, PabxConfig::kNone);
        config.SetTrunkGroupFlag1(g, 1); // always written as 1
    }

    // Extensions: slot e carries code e ("9", 200, 201, ...) up to the model's extension count.
    for (int e = 0; e < kExtensionMax; ++e) {
        const bool inUse = e < config.ExtensionCount();
        config.SetExtensionGroup(e, kNoGroup);
        config.SetExtensionOutGroup(e, inUse ? 0 : kNoGroup);
        for (int g = 0; g < kTrunkGroupMax; ++g) {
            config.SetExtensionDayCategory(e, g, inUse ? kMostPrivileged : 0);
            config.SetExtensionNightCategory(e, g, inUse ? kMostPrivileged : 0);
        }
        config.ClearExtensionCode(e);
    }
    for (int e = 0; e < config.ExtensionCount(); ++e) config.SetExtensionCode(e, e);

    // Outgoing groups: no prefixes, every call free; ten minutes when call timing is switched on.
    for (int k = 0; k < kOutGroupMax; ++k) config.SetOutGroupTimeLimit(k, kDefaultOutGroupMinutes);
    // Hunt groups: no overflow.
    for (int x = 0; x < kHuntGroupMax; ++x) config.SetGroupOverflow(x, PabxConfig::kNone);

    // Options: relay off, no DISA or fax destinations, serial output to this program.
    config.SetRelayActivation(PabxConfig::kNone);
    config.SetDisaDigits(QString());
    config.SetFaxExtension(PabxConfig::kNone);
    config.SetFaxTrunk(PabxConfig::kNone);
    config.SetTimingMinutes(kDefaultCallTimingMinutes);
    config.SetSerialOutput(0);
    config.SetFirstDigitMap(QStringLiteral("1 2 3 4 5 6 7 8 9 0 ")); // every digit dialled as itself
    const VariantTimes& times = argentine ? kArgentineTimes : kStandardTimes;
    config.SetDayToNightTime(QString::fromLatin1(times.dayToNight));
    config.SetNightToDayTime(QString::fromLatin1(times.nightToDay));

    // Digital trunks (used once a board is fitted): R2 digital line signalling, MFC registers,
    // four DDR digits. The regional R2 variant options are those of the Argentine exchanges.
    for (int b = 0; b < kDigitalTrunkMax; ++b) {
        config.SetDigitalTrunkDigitCount(b, kDdrDigits);
        config.SetDigitalTrunkVariantFlag1(b, argentine ? 1 : 0);
        config.SetDigitalTrunkVariantFlag2(b, argentine ? 1 : 0);
        config.SetDigitalTrunkVariantFlag3(b, argentine ? 1 : 0);
    }

    // Carrier routing: off; no region, no carrier code, no cellular pattern.
    for (int r = 0; r < kRegionMax; ++r) config.SetRegionRecord(r, 127, 0, 0, 0, 0, 0);
    for (int i = 0; i < kCarrierMax; ++i) config.SetCarrierCode(i, PabxConfig::kNone);
    for (int c = 0; c < kCellMax; ++c)
        for (int r = 0; r < kCellRegionMax; ++r) config.SetCellRegionCode(c, r, QString());
    config.SetBusinessHour1(QString::fromLatin1(times.business[0]));
    config.SetBusinessHour2(QString::fromLatin1(times.business[1]));
    config.SetBusinessHour3(QString::fromLatin1(times.business[2]));
    config.SetBusinessHour4(QString::fromLatin1(times.business[3]));

    // Call distribution: every one-byte field "not set" (255); the flag byte and the two reserved
    // bytes at the end of the record stay 0.
    for (int d = 0; d < kDacRecordMax; ++d)
        for (int i = 0; i < kDgFlags; ++i) image[kDacRecords + kDacRecordSize * d + i] = PabxConfig::kNone;

    // No DDR number for any extension.
    for (auto& [code, numbers] : config.DdrMap()) numbers.fill(0xFFFF);
    config.WriteDdrTablesFromMap();
    config.RebuildCodeIndex();
}

} // namespace rudavi
