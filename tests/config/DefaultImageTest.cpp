// The shipped default images: the build writes them beside the program (bin/data/ini); they load as
// configuration files without a question and hold the factory defaults.
#include "config/DefaultImage.h"
#include "config/ConfigFiles.h"
#include "config/PabxConfig.h"

#include "ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QFile>

namespace rudavi {
namespace {

using Variant = DefaultImage::Variant;

// Builds the path of a shipped image from the build's bin directory and the variant's relative
// name. For example, Standard gives RUDAVI_BIN_DIR + "/data/" + "ini/default.e2p", so a build that
// did not place the files there fails here.
QString ShippedPath(Variant variant) {
    return QStringLiteral(RUDAVI_BIN_DIR "/data/") + DefaultImage::FileName(variant);
}

// The model limits are set to 130 before loading, so the image is read as a model-130
// configuration. EXPECT is used rather than ASSERT because gtest's fatal assertions need a void
// function; a failed load still returns the config, and the callers' checks fail on it.
PabxConfig Loaded(Variant variant) {
    PabxConfig config;
    config.SetModelLimits(130);
    test::ScriptedPrompts prompts;
    ConfigFiles files(config, prompts, {});
    EXPECT_EQ(files.LoadCfgFile(ShippedPath(variant), QStringLiteral("invalid")), ImportResult::Taken);
    // No recorded box shows that the file loaded without any question or message.
    EXPECT_TRUE(prompts.boxes.empty());
    return config;
}

TEST(DefaultImage, ShippedFilesAreTheGeneratedImages) {
    EXPECT_EQ(DefaultImage::FileName(Variant::Standard), QStringLiteral("ini/default.e2p"));
    EXPECT_EQ(DefaultImage::FileName(Variant::Argentine), QStringLiteral("ini/defarg.e2p"));
    for (const Variant variant : {Variant::Standard, Variant::Argentine}) {
        const PabxConfig config = Loaded(variant);
        // The loaded image must equal what DefaultImage::Build produces now, so a change to the
        // builder without regenerating the shipped files fails here.
        EXPECT_EQ(config.Image(), DefaultImage::Build(variant));
    }
    // The two variants must give different images; otherwise the Argentine file would carry
    // nothing of its own.
    EXPECT_NE(DefaultImage::Build(Variant::Standard), DefaultImage::Build(Variant::Argentine));
}

TEST(DefaultImage, HoldsTheFactoryDefaultsOfTheModel130) {
    for (const Variant variant : {Variant::Standard, Variant::Argentine}) {
        // Labels any failure in the loop with the variant's file stem.
        SCOPED_TRACE(variant == Variant::Standard ? "default" : "defarg");
        const PabxConfig c = Loaded(variant);
        EXPECT_EQ(c.Image()[0], 255);

        // Number plan: "9", 200, 201, ... in slot order; the unused slots carry no number.
        EXPECT_EQ(c.ExtensionNumberText(0), QStringLiteral("9"));
        // Slot 1 gets 200 and each later slot one more, so slot 71 gets 270 and number 235 is
        // found in slot 36 (235 - 200 + 1).
        EXPECT_EQ(c.ExtensionNumberText(1), QStringLiteral("200"));
        EXPECT_EQ(c.ExtensionNumberText(71), QStringLiteral("270"));
        EXPECT_EQ(c.FindExtensionSlot(QStringLiteral("235")), 36);
        // Slot 72 lies past slots 0 to 71, which the loop below checks as used.
        EXPECT_EQ(c.ExtensionCode(72), 255);
        EXPECT_EQ(c.Image()[165 + 10 * 167 + 1], 255);
        // ASSERT stops at the first failing extension and the streamed index names it, so one bad
        // default does not give dozens of failures.
        for (int e = 0; e < 72; ++e) {
            ASSERT_EQ(c.GetExtensionOutGroup(e), 0) << e;
            ASSERT_EQ(c.GetExtensionGroup(e), 15) << e;
            ASSERT_EQ(c.GetExtensionDayCategory(e, 10), 3) << e;
            ASSERT_EQ(c.GetExtensionNightCategory(e, 0), 3) << e;
            ASSERT_EQ(c.GetExtensionHotLine(e), 0) << e;
            // a and k each run over 0 and 1, which checks four DDR entries per extension.
            for (int a = 0; a < 2; ++a)
                for (int k = 0; k < 2; ++k) ASSERT_EQ(c.GetExtensionDdrNumber(a, k, e), 0xFFFF);
        }

        // Trunks enabled in group 0; one eight-trunk board; the attendant answers every group.
        for (int t = 0; t < 64; ++t) {
            // All 64 trunk entries are enabled, although the trunk capacity checked below is only
            // 8.
            ASSERT_EQ(c.GetTrunkEnabled(t), 1) << t;
            ASSERT_EQ(c.GetTrunkAssociatedGroup(t), 0) << t;
        }
        EXPECT_EQ(c.BoardType(0), 2);
        // Only board slot 0 has a non-zero type; slots 1 to 15 are 0.
        for (int s = 1; s < 16; ++s) EXPECT_EQ(c.BoardType(s), 0) << s;
        EXPECT_EQ(c.TrunkCapacity(), 8);
        EXPECT_EQ(c.GetTrunkGroupDayAttendantText(0), QStringLiteral("9"));
        EXPECT_EQ(c.GetTrunkGroupNightAttendantText(10), QStringLiteral("9"));
        EXPECT_EQ(c.GetTrunkGroupDayAlternate(3, 1), 255);

        // Options at their neutral values; every digit dialled as itself.
        EXPECT_EQ(c.GetFirstDigitMapText(), QStringLiteral("1 2 3 4 5 6 7 8 9 0 "));
        EXPECT_EQ(c.GetRelayActivation(), 255);
        EXPECT_EQ(c.GetFaxExtension(), 255);
        EXPECT_EQ(c.GetDisaDestination(0), 255);
        EXPECT_EQ(c.IsNightService(), 0);
        EXPECT_EQ(c.GetSerialOutput(), 0);
        EXPECT_EQ(c.GetAutoServiceMode(), 0);
        EXPECT_EQ(c.IsRoutingEnabled(), 0);
        // Codes without a value read as "--" in their text form.
        EXPECT_EQ(c.GetCarrierCodeText(0), QStringLiteral("--"));
        EXPECT_EQ(c.GetRegionCodeText(24), QStringLiteral("--"));
        EXPECT_EQ(c.GetDacGroupMessage(14), 255);
        EXPECT_EQ(c.GetDacGroupFaxDetection(0), 0);
        EXPECT_EQ(c.GetOutGroupTimeLimitText(0), QStringLiteral("10"));
        EXPECT_EQ(c.GetGroupOverflow(0), 255);
        EXPECT_EQ(c.GetDigitalTrunkDigitCount(1), 4);
    }
}

TEST(DefaultImage, TheArgentineImageDiffersInSignallingVariantAndHours) {
    const PabxConfig standard = Loaded(Variant::Standard);
    const PabxConfig argentine = Loaded(Variant::Argentine);
    for (int b = 0; b < 2; ++b) {
        // The standard image leaves flag 1 at 0 on digital boards 0 and 1, while the Argentine
        // image sets all three flags to 1. The standard image's flags 2 and 3 are not checked.
        EXPECT_EQ(standard.GetDigitalTrunkVariantFlag1(b), 0);
        EXPECT_EQ(argentine.GetDigitalTrunkVariantFlag1(b), 1);
        EXPECT_EQ(argentine.GetDigitalTrunkVariantFlag2(b), 1);
        EXPECT_EQ(argentine.GetDigitalTrunkVariantFlag3(b), 1);
    }
    // Business hour 1 and the night-to-day switch move from 08:00 to 09:00 in the Argentine image.
    // The day-to-night time is checked only for the Argentine image.
    EXPECT_EQ(standard.GetBusinessHour1Text(), QStringLiteral("08:00"));
    EXPECT_EQ(argentine.GetBusinessHour1Text(), QStringLiteral("09:00"));
    EXPECT_EQ(standard.GetNightToDayTimeText(), QStringLiteral("08:00"));
    EXPECT_EQ(argentine.GetNightToDayTimeText(), QStringLiteral("09:00"));
    EXPECT_EQ(argentine.GetDayToNightTimeText(), QStringLiteral("18:00"));
}

} // namespace
} // namespace rudavi
