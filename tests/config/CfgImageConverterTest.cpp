// The layout converters byte by byte: a patterned older image goes in, and each byte of the result is
// checked against the byte of the source it must come from (or the constant it must hold). Offsets are
// written out as numbers, so a wrong stride or base shows as a wrong byte rather than being repeated
// from the code.
#include "config/CfgImageConverter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rudavi {
namespace {

using layout::Image;

// Byte i holds (13i + 5) mod 256, with byte 0 (the layout marker) 0 as in every older image.
Image Pattern(uint8_t marker = 0) {
    Image image{};
    for (int i = 0; i < layout::kImageSize; ++i) image[i] = static_cast<uint8_t>((13 * i + 5) % 256);
    image[0] = marker;
    return image;
}

Image Filled(uint8_t value) {
    Image image;
    image.fill(value);
    return image;
}

// destination[to + i] == source[from + i] for i < count.
void ExpectMoved(const Image& source, int from, const Image& destination, int to, int count,
                 const char* what) {
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(destination[to + i], source[from + i]) << what << ": destination byte " << to + i;
}

void ExpectAll(const Image& image, int from, int to, uint8_t value, const char* what) {
    for (int i = from; i <= to; ++i) ASSERT_EQ(image[i], value) << what << ": byte " << i;
}

TEST(CfgImageConverter, ShiftCodeByteMovesTrunkAndGroupValuesUpByTwo) {
    const struct {
        uint8_t in, out;
    } cases[] = {{0, 0},     {71, 71},   {72, 74}, {73, 75},  {200, 202},
                 {252, 254}, {253, 255}, {254, 0}, {255, 255}};
    for (const auto& c : cases) EXPECT_EQ(CfgImageConverter::ShiftCodeByte(c.in), c.out) << int(c.in);
}

TEST(CfgImageConverter, ExtensionsRenumberTheLegacyImage) {
    Image source = Pattern();
    // Trunk group 10's five destinations, the first extension bytes, DISA and fax: edge values.
    source[76 + 80 + 0] = 71;
    source[76 + 80 + 1] = 72;
    source[76 + 80 + 2] = 255;
    source[76 + 80 + 3] = 254;
    source[76 + 80 + 4] = 100;
    source[76 + 80 + 5] = 100; // not a destination: untouched
    source[164] = 255;         // grows by 2 whatever its value: 255 -> 1
    source[164 + 1670] = 14;   // extension 167
    source[3270] = 200;
    source[3271] = 201;
    source[3279] = 255;
    source[3282] = 80;
    source[3283] = 80; // voice-mail bitmap: untouched

    CfgImageConverter converter;
    Image destination = Filled(0xAB);
    converter.ConvertCfgImageExtensions(source, destination);

    Image expected = source;
    for (int g = 0; g < 11; ++g)
        for (int i = 0; i < 5; ++i)
            expected[76 + 8 * g + i] = CfgImageConverter::ShiftCodeByte(source[76 + 8 * g + i]);
    for (int e = 0; e < 168; ++e) expected[164 + 10 * e] = static_cast<uint8_t>(source[164 + 10 * e] + 2);
    expected[3271] = 203;
    for (int i = 3272; i < 3279; ++i)
        if (source[i] >= 201 && source[i] != 255) expected[i] = static_cast<uint8_t>(source[i] + 2);
    expected[3282] = 82;

    EXPECT_EQ(destination[156], 71);
    EXPECT_EQ(destination[157], 74);
    EXPECT_EQ(destination[158], 255);
    EXPECT_EQ(destination[159], 0);
    EXPECT_EQ(destination[160], 102);
    EXPECT_EQ(destination[161], 100);
    EXPECT_EQ(destination[164], 1);
    EXPECT_EQ(destination[1834], 16);
    EXPECT_EQ(destination[3270], 200);
    EXPECT_EQ(destination[3279], 255);
    EXPECT_EQ(destination[3283], 80);
    ExpectMoved(expected, 0, destination, 0, 5968, "renumbered image");
    ExpectAll(destination, 5968, 7311, 0xAB, "bytes past the older image");
}

TEST(CfgImageConverter, ToNewBuildsThe5968ByteLayout) {
    Image old = Pattern();
    old[164] = 0x23;        // extension 0, byte 0
    old[164 + 1670] = 0xF7; // extension 167, byte 0
    CfgImageConverter converter;
    Image n = Filled(0xAB);
    converter.ConvertCfgImageToNew(old, n);

    EXPECT_EQ(n[0], 255);
    ExpectMoved(old, 0, n, 1, 164, "head");
    EXPECT_EQ(n[165], 0xE3) << "old extension byte 0x23";
    EXPECT_EQ(n[165 + 1670], 0xE7);
    // Extension 5: old record at 214, new at 215.
    EXPECT_EQ(n[216], old[215]);
    EXPECT_EQ(n[217], old[216]);
    EXPECT_EQ(n[218], old[217]);
    EXPECT_EQ(n[219], old[218] & 0x3F);
    EXPECT_EQ(n[220], old[219]);
    EXPECT_EQ(n[221], old[220]);
    EXPECT_EQ(n[222], old[221] & 0x3F);
    EXPECT_EQ(n[223], old[222] & 0xBF);
    EXPECT_EQ(n[224], old[223] & 0x0F);
    // Outgoing group 14: old record at 1844 + 728, new at 1845 + 714.
    ExpectMoved(old, 2572, n, 2559, 50, "outgoing group 14");
    EXPECT_EQ(n[2609], 10);
    ExpectMoved(old, 1844, n, 1845, 50, "outgoing group 0");
    EXPECT_EQ(n[1895], 10);
    // Hunt groups from the last two bytes of each old outgoing-group record.
    EXPECT_EQ(n[2610], old[1894]);
    EXPECT_EQ(n[2611], old[1895]);
    EXPECT_EQ(n[2638], old[2622]);
    EXPECT_EQ(n[2639], old[2623]);
    EXPECT_EQ(n[2640], old[2624]);
    ExpectAll(n, 2641, 3251, 0, "reserved");
    ExpectMoved(old, 3270, n, 3252, 69, "options");
    // Digital board 0: old at 3339 (bases of 13 bytes), new at 3321 (bases of 17 bytes).
    EXPECT_EQ(n[3321], old[3339]);
    EXPECT_EQ(n[3322], old[3340]);
    ExpectAll(n, 3323, 3331, 0, "board 0 base 0 number");
    EXPECT_EQ(n[3332], old[3346]);
    ExpectMoved(old, 3347, n, 3333, 4, "board 0 base 0 channel mask");
    EXPECT_EQ(n[3337], old[3351]);
    EXPECT_EQ(n[3338], old[3352]); // base 1
    EXPECT_EQ(n[3339], old[3353]);
    EXPECT_EQ(n[3349], old[3359]);
    ExpectMoved(old, 3360, n, 3350, 4, "board 0 base 1 channel mask");
    EXPECT_EQ(n[3354], old[3364]);
    EXPECT_EQ(n[3355], old[3365]); // line signalling
    EXPECT_EQ(n[3356], old[3366]); // register signalling
    EXPECT_EQ(n[3357], 0);
    // Board 1: old at 3367, new at 3358.
    EXPECT_EQ(n[3358], old[3367]);
    EXPECT_EQ(n[3369], old[3374]);
    ExpectMoved(old, 3388, n, 3387, 4, "board 1 base 1 channel mask");
    EXPECT_EQ(n[3392], old[3393]);
    EXPECT_EQ(n[3393], old[3394]);
    EXPECT_EQ(n[3394], 0);
    ExpectMoved(old, 3395, n, 3395, 5968 - 3395, "routing, distribution, phone book");
    ExpectAll(n, 5968, 7311, 0xAB, "bytes past the 5968-byte image");
}

TEST(CfgImageConverter, ToLargeMovesTheDigitalBoardsAndEmptiesTheDdrTables) {
    const Image source = Pattern(255);
    CfgImageConverter converter;
    Image large = Filled(0xAB);
    converter.ConvertCfgImageToLarge(source, large);

    ExpectMoved(source, 0, large, 0, 3321, "head");
    ExpectAll(large, 3321, 3332, 0, "gap before the boards");
    // Board 0: source at 3321 (37 bytes), destination at 3333 (31 bytes).
    ExpectMoved(source, 3323, large, 3333, 9, "board 0 base 0 number and area code");
    ExpectMoved(source, 3333, large, 3342, 4, "board 0 base 0 channel mask");
    ExpectMoved(source, 3340, large, 3346, 9, "board 0 base 1 number and area code");
    ExpectMoved(source, 3350, large, 3355, 4, "board 0 base 1 channel mask");
    ExpectMoved(source, 3355, large, 3359, 3, "board 0 signalling and flags");
    EXPECT_EQ(large[3362], source[3321]) << "digit count from base 0";
    EXPECT_EQ(large[3363], source[3337]) << "DDR flags from base 0";
    // Board 1: source at 3358, destination at 3364.
    ExpectMoved(source, 3360, large, 3364, 9, "board 1 base 0 number and area code");
    ExpectMoved(source, 3370, large, 3373, 4, "board 1 base 0 channel mask");
    ExpectMoved(source, 3377, large, 3377, 9, "board 1 base 1 number and area code");
    ExpectMoved(source, 3387, large, 3386, 4, "board 1 base 1 channel mask");
    ExpectMoved(source, 3392, large, 3390, 3, "board 1 signalling and flags");
    EXPECT_EQ(large[3393], source[3358]);
    EXPECT_EQ(large[3394], source[3374]);
    ExpectMoved(source, 3395, large, 3395, 5968 - 3395, "tail");
    ExpectAll(large, 5968, 7311, 0xFF, "DDR tables");
}

TEST(CfgImageConverter, SourceAndDestinationMayBeOneBuffer) {
    CfgImageConverter converter;
    const Image source = Pattern();
    using Step = void (CfgImageConverter::*)(const Image&, Image&) const;
    const struct {
        const char* name;
        Step step;
    } steps[] = {{"extensions", &CfgImageConverter::ConvertCfgImageExtensions},
                 {"to new", &CfgImageConverter::ConvertCfgImageToNew},
                 {"to large", &CfgImageConverter::ConvertCfgImageToLarge}};
    for (const auto& s : steps) {
        Image apart = source;
        (converter.*s.step)(source, apart);
        Image inPlace = source;
        (converter.*s.step)(inPlace, inPlace);
        EXPECT_EQ(inPlace, apart) << s.name;
    }
}

} // namespace
} // namespace rudavi
