// Cellular routing: the mobile digit patterns (local and per DDD region, their nibbles and where they
// land), the range kept in order, the checks that write nothing on a refusal, and the cellular DDD
// regions with their codes, counted patterns, the "*" copy and an exchange bound to a carrier - on the
// offscreen platform, driven through the dialogs' controls with the prompts and the modal runner
// scripted, opened from the carrier routing dialog as the installer opens them.
#include "editors/CellularRouting.h"
#include "editors/TCelDigitos.h"
#include "editors/TFidelidade.h"
#include "editors/TRegiaoCel.h"

#include "DigitalTrunkTestSupport.h"
#include "EditorTestSupport.h"
#include "FakeEditorContext.h"
#include "PortugueseEditorContext.h"

#include "settings/TIniFile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace rudavi {
namespace {

using test::ExpectWholeCaptions;
using test::FakeEditorContext;
using test::Grab;
using test::NumberedConfig;
using test::PortugueseContext;
using test::ScriptedPrompts;
using Box = CellDigitsForm::Box;
namespace cel = cellular_routing;

// Section numbers for the expected texts: Text(section, key) builds "section/key", the form in
// which the fake context's prompts and captions are compared here, so kDc keys belong to the
// digits dialog and kRc keys to the regions dialog.
constexpr int kDc = static_cast<int>(LangSection::PrgCfgOrDc);
constexpr int kRc = static_cast<int>(LangSection::PrgCfgOrRc);

// Copies the whole configuration image into a QByteArray so that images can be compared whole
// before and after an edit, or sliced with Bytes.
QByteArray Image(const PabxConfig& config) {
    return QByteArray(reinterpret_cast<const char*>(config.Image().data()),
                      static_cast<int>(config.Image().size()));
}

// The count bytes at offset. QByteArray::mid gives back fewer bytes, not an error, if the range
// runs past the end.
QByteArray Bytes(const PabxConfig& config, int offset, int count) {
    return Image(config).mid(offset, count);
}

QString Text(int section, int key) {
    return QStringLiteral("%1/%2").arg(section).arg(key);
}

// Byte offset of region r of cellular c. Each region takes 7 bytes, six of patterns and a seventh
// (+6) holding its code, and each cellular takes 10 regions, or 70 bytes. For example, RegionAt(0,
// 5) = 3495 + 35 = 3530 and RegionAt(1, 5) = 3495 + 70 + 35 = 3600.
int RegionAt(int c, int r) {
    return 3495 + 70 * c + 7 * r;
}

// Every pattern of both services unset, every region without a code.
PabxConfig CleanConfig() {
    PabxConfig config = NumberedConfig(130);
    for (int c = 0; c < 2; ++c)
        for (int g = 0; g < 4; ++g) {
            // A nibble of 15 marks a digit unset. Writing 15 into first, from and to clears the
            // four local patterns of each cellular and the four patterns of all ten regions,
            // region 0 included.
            config.SetCellLocalDigits(c, g, 15, 15, 15);
            for (int r = 0; r < 10; ++r) config.SetCellRegionDigits(c, r, g, 15, 15, 15);
        }
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 10; ++r) config.SetCellRegionCode(c, r, QString());
    return config;
}

// Regions 1..9 of cellular c with codes 11..19 and one counted pattern each (first digit 9, second
// digit 1..r), except the regions listed.
PabxConfig RegionsConfig(int c, std::initializer_list<int> withoutPattern = {}) {
    // Region 0 is left as CleanConfig made it. Only regions 1..9 get a code and a pattern.
    PabxConfig config = CleanConfig();
    for (int r = 1; r <= 9; ++r) {
        config.SetCellRegionCode(c, r, QString::number(10 + r));
        // The one pattern goes in group 0 with first digit 9 and range 1..r. A region listed in
        // withoutPattern keeps all four groups unset but still gets its code.
        if (std::find(withoutPattern.begin(), withoutPattern.end(), r) == withoutPattern.end())
            config.SetCellRegionDigits(c, r, 0, 9, 1, r);
    }
    return config;
}

void SetPattern(TCelDigitos& dlg, int g, const char* first, const char* from, const char* to) {
    // setEditText goes through the combo's edit, so the dialog's digit filter and range ordering
    // react as they do to typed text.
    dlg.Box(g, Box::First)->setEditText(QString::fromUtf8(first));
    dlg.Box(g, Box::From)->setEditText(QString::fromUtf8(from));
    dlg.Box(g, Box::To)->setEditText(QString::fromUtf8(to));
}

// Gathers the text of every scripted box while checking that each one was an error under the given
// caption. Comparing the result with a one-element list therefore also proves that exactly one box
// appeared.
QStringList Texts(const ScriptedPrompts& prompts, const QString& caption) {
    QStringList texts;
    for (const auto& box : prompts.boxes) {
        EXPECT_EQ(box.kind, ScriptedPrompts::Kind::Error);
        EXPECT_EQ(box.caption, caption);
        texts << box.text;
    }
    return texts;
}

// ---- the image ----------------------------------------------------------------------------------

TEST(CellularRoutingImage, ARegionCodeIsItsNumberOrNone) {
    // Each case gives the text handed to SetCellRegionCode, the byte it must store and the text
    // GetCellRegionCodeText gives back. Any text that is not a plain number from 0 to 254 stores
    // 255 and shows "--".
    const struct {
        const char* text;
        int stored;
        const char* shown;
    } cases[] = {
        {"21", 21, "21"},  {"9", 9, "9"},       {"0", 0, "0"},      {"", 255, "--"},
        {"-", 255, "--"},  {"--", 255, "--"},   {"-5", 255, "--"},  {"ab", 255, "--"},
        {"1a", 255, "--"}, {"254", 254, "254"}, {"255", 255, "--"}, {"300", 255, "--"},
    };
    for (const auto& c : cases) {
        PabxConfig config = CleanConfig();
        // Storing 77 first shows that a refused text overwrites the old code with 255 rather than
        // leaving it in place.
        config.SetCellRegionCode(0, 5, QStringLiteral("77"));
        config.SetCellRegionCode(0, 5, QString::fromUtf8(c.text));
        // The seventh byte of the region, offset +6, holds the code.
        EXPECT_EQ(config.Image()[RegionAt(0, 5) + 6], c.stored) << c.text;
        EXPECT_EQ(config.GetCellRegionCodeText(0, 5), QString::fromUtf8(c.shown)) << c.text;
    }
}

TEST(CellularRoutingImage, TheTextGettersHandBackTheRawNibble) {
    PabxConfig config = CleanConfig();
    config.Image()[3485] = 0x0C; // local pattern 0 of cellular 1: from 12 (no digit), to 0
    // A first-digit nibble of 10 stands for the digit 0.
    config.Image()[3483] = 0x0A; // its first digit: 0
    uint8_t first = 0, from = 0, to = 0;
    EXPECT_EQ(config.GetCellLocalFirstDigitText(0, 0, &first), "0");
    // Both a from of 12 and a to of 0 show as "-". Only the nibbles 1..9 and 10 show as digits.
    EXPECT_EQ(config.GetCellLocalFromDigitText(0, 0, &from), "-");
    EXPECT_EQ(config.GetCellLocalToDigitText(0, 0, &to), "-");
    // The out-parameters carry the stored nibbles unchanged, 12 and 0 included, not the digits
    // they show.
    EXPECT_EQ((std::array<int, 3>{first, from, to}), (std::array<int, 3>{10, 12, 0}));
    // Cellular 1, region 4, group 3: first digit 7, from 2, to 11. The 11 is out of range and must
    // show as "-".
    config.SetCellRegionDigits(1, 4, 3, 7, 2, 11);
    EXPECT_EQ(config.GetCellRegionFirstDigitText(1, 4, 3, &first), "7");
    EXPECT_EQ(config.GetCellRegionFromDigitText(1, 4, 3, &from), "2");
    EXPECT_EQ(config.GetCellRegionToDigitText(1, 4, 3, &to), "-");
    EXPECT_EQ((std::array<int, 3>{first, from, to}), (std::array<int, 3>{7, 2, 11}));
    // The DDD output bit is one bit under both its names.
    config.SetCellDddPreferential(1, 1);
    EXPECT_EQ(config.IsCellDddExclusive(1), 1);
    config.SetCellDddExclusive(1, 0);
    EXPECT_EQ(config.IsCellDddPreferential(1), 0);
}

// ---- the digit patterns ----------------------------------------------------------------------------

TEST(CellularRouting, APatternIsEmptyOrAFirstDigitAndAnOrderedRange) {
    // Key 0 means the pattern is accepted. Key 8 refuses a range without a first digit and focuses
    // First. Key 9 refuses a first digit without a whole, ordered range and focuses From.
    const struct {
        const char* name;
        std::array<const char*, 3> boxes;
        int key;
        Box focus;
    } cases[] = {
        {"empty", {"-", "-", "-"}, 0, Box::First},
        {"empty texts", {"", "", ""}, 0, Box::First},
        {"complete", {"9", "1", "9"}, 0, Box::First},
        {"one second digit", {"0", "5", "5"}, 0, Box::First},
        {"only a first digit", {"9", "-", "-"}, 9, Box::From},
        {"from without to", {"9", "3", "-"}, 9, Box::From},
        {"to without from", {"9", "-", "3"}, 9, Box::From},
        {"a reversed range", {"9", "7", "3"}, 9, Box::From},
        {"a range without a first digit", {"-", "2", "5"}, 8, Box::First},
        {"only a bound", {"-", "-", "5"}, 8, Box::First},
    };
    for (const auto& c : cases) {
        std::array<QString, 3> p;
        for (int b = 0; b < 3; ++b) p[b] = QString::fromUtf8(c.boxes[b]);
        const CellDigitsRefusal refusal = cel::ValidatePattern(p);
        EXPECT_EQ(refusal.key, c.key) << c.name;
        // Focus is compared only for refusals. An accepted pattern leaves refusal.focus unchecked.
        if (c.key != 0) {
            EXPECT_EQ(refusal.focus, c.focus) << c.name;
        }
    }
    // Only digits and "-" survive the filter, kept in their order.
    EXPECT_EQ(cel::FilterPatternDigit(QStringLiteral("a-5x")), "-5");
    // "0" becomes nibble 10. A range with one bound missing is stored unset, so "-" and "4" both
    // become 15.
    EXPECT_EQ(cel::PatternNibbles({QStringLiteral("0"), QStringLiteral("-"), QStringLiteral("4")}),
              (std::array<int, 3>{10, 15, 15}));
}

TEST(TCelDigitos, LocalPatternsOfCellular2LandInTheirNibbles) {
    PabxConfig config = CleanConfig();
    // A pattern already in the image must come back in its boxes and be written back unchanged
    // when Ok is clicked.
    config.SetCellLocalDigits(1, 0, 3, 4, 6); // shown, and written back as it was
    FakeEditorContext context(std::move(config));
    const QByteArray before = Image(context.config);
    TCelDigitos dlg(nullptr, context);
    // Prepare(local, cellular, region): here the local patterns of cellular index 1, and the
    // region is ignored.
    dlg.Prepare(1, 1, 0);
    dlg.show();
    EXPECT_EQ(dlg.Box(0, Box::First)->currentText(), "3");
    EXPECT_EQ(dlg.Box(0, Box::From)->currentText(), "4");
    EXPECT_EQ(dlg.Box(0, Box::To)->currentText(), "6");
    EXPECT_EQ(dlg.Box(1, Box::First)->currentText(), "-");
    SetPattern(dlg, 1, "0", "2", "5");
    dlg.OkButton()->click();
    ASSERT_EQ(dlg.result(), 1);
    EXPECT_TRUE(context.prompts.boxes.empty());
    // First digits of patterns 0 and 1 share byte 3489, pattern 1 in the high nibble; its range is
    // byte 3492, to in the high nibble.
    EXPECT_EQ(context.config.Image()[3489], 0xA3);
    // 0x64 is pattern 0's range 4..6, with from in the low nibble and to in the high nibble.
    EXPECT_EQ(context.config.Image()[3491], 0x64);
    EXPECT_EQ(context.config.Image()[3492], 0x52);
    // The unset patterns 2 and 3: first digits 15, ranges 0xFF.
    EXPECT_EQ(Bytes(context.config, 3490, 1), QByteArray::fromHex("ff"));
    EXPECT_EQ(Bytes(context.config, 3493, 2), QByteArray::fromHex("ffff"));
    // Nothing outside the six bytes of cellular 2's local patterns changed.
    QByteArray after = Image(context.config);
    // Putting back the six edited bytes from the old image makes any other changed byte fail the
    // comparison.
    after.replace(3489, 6, before.mid(3489, 6));
    EXPECT_EQ(after, before);
    EXPECT_EQ(context.config.GetCellLocalFirstDigitText(1, 1), "0");
}

TEST(TCelDigitos, ARangeWithOneBoundAndAnEmptyGroupAreStoredUnset) {
    FakeEditorContext context(CleanConfig());
    context.config.SetCellLocalDigits(0, 2, 5, 5, 8);
    TCelDigitos dlg(nullptr, context);
    dlg.Prepare(1, 0, 0);
    dlg.show();
    SetPattern(dlg, 2, "-", "-", "-"); // the installer empties the group
    dlg.OkButton()->click();
    ASSERT_EQ(dlg.result(), 1);
    // Patterns 2 and 3 share byte 3484, pattern 2 in the low nibble. Its range is byte 3485 + 2 =
    // 3487.
    EXPECT_EQ(context.config.Image()[3484] & 0x0F, 15);
    EXPECT_EQ(context.config.Image()[3487], 0xFF);
}

TEST(TCelDigitos, RegionPatternsLandInTheirRegionAndNeverInRegionZero) {
    for (int c = 0; c < 2; ++c)
        for (int r = 1; r <= 9; ++r) {
            FakeEditorContext context(CleanConfig());
            const QByteArray before = Image(context.config);
            TCelDigitos dlg(nullptr, context);
            // Prepare(0, c, r) opens the patterns of region r, run for both cellulars and all nine
            // regions with a code.
            dlg.Prepare(0, c, r);
            dlg.show();
            SetPattern(dlg, 0, "9", "1", "9");
            SetPattern(dlg, 3, "8", "0", "0");
            dlg.OkButton()->click();
            ASSERT_EQ(dlg.result(), 1) << c << r;
            const int at = RegionAt(c, r);
            // Expected region bytes: 0xF9 (pattern 0's first digit 9, pattern 1 unset), 0x8F
            // (pattern 2 unset, pattern 3's 8 high), 0x91 (range 1..9), two 0xFF for the unset
            // ranges, and 0xAA for pattern 3's range 0..0, where each 0 is nibble 10.
            EXPECT_EQ(Bytes(context.config, at, 6), QByteArray::fromHex("f98f91ffffaa")) << c << r;
            QByteArray after = Image(context.config);
            after.replace(at, 6, before.mid(at, 6));
            EXPECT_EQ(after, before) << c << r; // region 0, the code byte and the rest untouched
        }
}

TEST(TCelDigitos, TheRangeIsKeptInOrderAsEitherBoundChanges) {
    FakeEditorContext context(CleanConfig());
    TCelDigitos dlg(nullptr, context);
    dlg.Prepare(1, 0, 0);
    dlg.show();
    QComboBox* from = dlg.Box(1, Box::From);
    QComboBox* to = dlg.Box(1, Box::To);
    to->setCurrentIndex(3);
    // Raising the upper bound to index 3 leaves an unset lower bound alone.
    EXPECT_EQ(from->currentText(), "-"); // an unset bound counts as 0, below any other
    // A lower bound above the upper one pulls the upper bound up to it, so index 7 makes to show
    // "7".
    from->setCurrentIndex(7);
    EXPECT_EQ(to->currentText(), "7");
    // An upper bound below the lower one pulls the lower bound down, so both end at "2".
    to->setCurrentIndex(2);
    EXPECT_EQ(from->currentText(), "2");
    EXPECT_EQ(to->currentText(), "2");
    // Typed text keeps only digits and "-".
    dlg.Box(2, Box::First)->setEditText(QStringLiteral("x"));
    // A rejected character leaves the edit empty, and the line edit holds at most one character.
    EXPECT_EQ(dlg.Box(2, Box::First)->currentText(), "");
    EXPECT_EQ(dlg.Box(2, Box::First)->lineEdit()->maxLength(), 1);
}

TEST(TCelDigitos, ARefusedPatternWritesNothingAndFocusesItsBox) {
    const struct {
        const char* name;
        int group;
        std::array<const char*, 3> boxes;
        int key;
        Box focus;
    } cases[] = {
        {"only a first digit", 2, {"5", "-", "-"}, 9, Box::From},
        {"a range without a first digit", 1, {"-", "3", "4"}, 8, Box::First},
        {"a cleared bound", 3, {"5", "3", ""}, 9, Box::From},
    };
    for (const auto& c : cases) {
        FakeEditorContext context(CleanConfig());
        const QByteArray before = Image(context.config);
        TCelDigitos dlg(nullptr, context);
        // Region 6 of cellular index 1. The refused group varies per case while group 0 stays
        // valid.
        dlg.Prepare(0, 1, 6);
        dlg.show();
        SetPattern(dlg, 0, "9", "1", "9"); // a good group before the refused one is not written either
        SetPattern(dlg, c.group, c.boxes[0], c.boxes[1], c.boxes[2]);
        dlg.OkButton()->click();
        EXPECT_EQ(dlg.result(), 0) << c.name;
        // Exactly one error appears under caption 7 of the digits section, and its text is the
        // case's key.
        EXPECT_EQ(Texts(context.prompts, Text(kDc, 7)), QStringList{Text(kDc, c.key)}) << c.name;
        EXPECT_EQ(dlg.focusWidget(), dlg.Box(c.group, c.focus)) << c.name;
        // Every group is checked before any group is written, so the image stays byte for byte as
        // it was.
        EXPECT_EQ(Image(context.config), before) << c.name;
    }
}

TEST(TCelDigitos, TheTitleNamesTheServiceAndTheLocalPatternsOrTheRegion) {
    FakeEditorContext context(CleanConfig());
    TCelDigitos region(nullptr, context);
    region.Prepare(0, 1, 4);
    // The cellular is shown one-based: index 1 appears as "2" after the service label, then the
    // region label and the region number.
    EXPECT_EQ(region.Title()->text(), Text(kDc, 1) + " 2 - " + Text(kDc, 3) + " 4");
    TCelDigitos local(nullptr, context);
    local.Prepare(1, 0, 0);
    // The local form names the local patterns (key 2) in place of a region.
    EXPECT_EQ(local.Title()->text(), Text(kDc, 1) + " 1 - " + Text(kDc, 2));
    // Cancel writes nothing.
    const QByteArray before = Image(context.config);
    local.show();
    SetPattern(local, 0, "9", "1", "9");
    local.CancelButton()->click();
    // Cancel after editing a group leaves the image as it was.
    EXPECT_EQ(Image(context.config), before);
}

// ---- the cellular regions ---------------------------------------------------------------------------

TEST(TRegiaoCel, ShowsTheCodesAndTheSwitchesOfItsService) {
    PabxConfig config = RegionsConfig(1);
    config.SetCellDddEnabled(1, 1);
    config.SetCellDddPreferential(1, 0);
    // Region 7's code is cleared so that the dialog must show "--" for it when loading.
    config.SetCellRegionCode(1, 7, QString()); // "--" stays while loading
    FakeEditorContext context(std::move(config));
    TRegiaoCel dlg(nullptr, context);
    dlg.SetCell(1);
    dlg.show();
    EXPECT_EQ(dlg.Code(1)->text(), "11");
    EXPECT_EQ(dlg.Code(7)->text(), "--");
    EXPECT_EQ(dlg.Code(9)->text(), "19");
    EXPECT_TRUE(dlg.DddOn()->isChecked());
    // Preferential stored as 0 shows as Exclusive checked.
    EXPECT_TRUE(dlg.Exclusive()->isChecked());
    EXPECT_TRUE(dlg.Code(3)->isEnabled());
    // Each row's copy button carries tooltip key 11 and its digits button the caption key 10.
    EXPECT_EQ(dlg.CopyButton(3)->toolTip(), Text(kRc, 11));
    EXPECT_EQ(dlg.DigitsButton(3)->text(), Text(kRc, 10));
    // Typed: digits only, "-" no more.
    dlg.Code(7)->setText(QStringLiteral("-4a"));
    // Typed text keeps only digits, so "-4a" becomes "4". Unlike the digit boxes, "-" is not kept.
    EXPECT_EQ(dlg.Code(7)->text(), "4");
    // Off: every row and the output are disabled.
    dlg.DddOff()->click();
    for (int k = 1; k <= 9; ++k) {
        EXPECT_FALSE(dlg.RegionLabel(k)->isEnabled()) << k;
        EXPECT_FALSE(dlg.Code(k)->isEnabled()) << k;
        EXPECT_FALSE(dlg.DigitsButton(k)->isEnabled()) << k;
        EXPECT_FALSE(dlg.CopyButton(k)->isEnabled()) << k;
    }
    EXPECT_FALSE(dlg.Preferential()->isEnabled());
    EXPECT_FALSE(dlg.Exclusive()->isEnabled());
}

// A stored operator code of three digits (an image from elsewhere) is shown whole, not cut to the two
// digits a code is typed with: with DDD on, Ok refuses it as it would a typed one and writes nothing;
// with DDD off the codes are not written and it stays. Typing still takes two digits.
TEST(TRegiaoCel, AStoredCodeOfThreeDigitsIsShownWholeAndNeverCut) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        PabxConfig config = RegionsConfig(0);
        config.SetCellDddEnabled(0, on);
        config.SetCellRegionCode(0, 3, QStringLiteral("150"));
        FakeEditorContext context(std::move(config));
        TRegiaoCel dlg(nullptr, context);
        dlg.SetCell(0);
        dlg.show();
        EXPECT_EQ(dlg.Code(3)->text(), "150");
        const QByteArray before = Image(context.config);
        dlg.OkButton()->click();
        // Code 150 stays stored on both paths: refused with DDD on, never written with DDD off.
        EXPECT_EQ(context.config.GetCellRegionCode(0, 3), 150);
        if (on) {
            EXPECT_EQ(Image(context.config), before);
            // One box under caption key 12 with text key 13, the invalid-code message.
            EXPECT_EQ(test::Boxes(context.prompts, Text(kRc, 12)), QStringList{Text(kRc, 13)});
            EXPECT_EQ(dlg.focusWidget(), dlg.Code(3));
            EXPECT_TRUE(dlg.isVisible());
            // The installer types a code over it: two digits at most.
            dlg.Code(3)->selectAll();
            // test::Type sends keystrokes one by one, so the edit's limit of two characters keeps
            // "45" out of "456".
            test::Type(dlg.Code(3), QStringLiteral("456"));
            EXPECT_EQ(dlg.Code(3)->text(), "45");
        } else {
            EXPECT_TRUE(context.prompts.boxes.empty());
            EXPECT_EQ(dlg.result(), 1);
        }
    }
}

TEST(TRegiaoCel, OkChecksEveryRegionBeforeAnythingIsWritten) {
    const struct {
        const char* name;
        int row;
        const char* code;
        // Key 0 means the code is accepted and written. Otherwise it is the expected message key.
        int key; // 0: written
        bool focusCode;
    } cases[] = {
        {"a region without a code", 4, "--", 13, true},
        {"an empty code", 2, "", 13, true},
        {"code 9, the lowest", 5, "9", 0, false},
        {"code 8", 5, "8", 13, true},
        {"code 99", 9, "99", 0, false},
        {"code 0", 1, "0", 13, true},
    };
    for (const auto& c : cases) {
        PabxConfig config = RegionsConfig(0);
        // Region 4 starts without a code, so every case has one row that Ok would refuse unless it
        // is filled.
        config.SetCellRegionCode(0, 4, QString());
        FakeEditorContext context(std::move(config));
        const QByteArray before = Image(context.config);
        TRegiaoCel dlg(nullptr, context);
        dlg.SetCell(0);
        dlg.show();
        dlg.DddOn()->click();
        // Unless row 4 is the case's own row, it gets a valid code, so the case's row is the only
        // one that can fail.
        if (c.row != 4) dlg.Code(4)->setText(QStringLiteral("14"));
        {
            // The "--" of a region without a code is put back as it loads.
            const QSignalBlocker block(dlg.Code(c.row));
            dlg.Code(c.row)->setText(QString::fromUtf8(c.code));
        }
        dlg.OkButton()->click();
        if (c.key == 0) {
            EXPECT_EQ(dlg.result(), 1) << c.name;
            EXPECT_TRUE(context.prompts.boxes.empty()) << c.name;
            EXPECT_EQ(context.config.IsCellDddEnabled(0), 1) << c.name;
            // Codes 9 and 99 are accepted. Code 8 and code 0 get message 13, so 9 is the lowest
            // code taken.
            EXPECT_EQ(context.config.GetCellRegionCodeText(0, c.row), QString::fromUtf8(c.code)) << c.name;
            continue;
        }
        EXPECT_EQ(dlg.result(), 0) << c.name;
        EXPECT_EQ(Texts(context.prompts, Text(kRc, 12)), QStringList{Text(kRc, c.key)}) << c.name;
        EXPECT_EQ(dlg.focusWidget(), dlg.Code(c.row)) << c.name;
        // A refusal in any row writes nothing, not even the DDD bit set by the click on DddOn.
        EXPECT_EQ(Image(context.config), before) << c.name;
    }
}

TEST(TRegiaoCel, ARegionWithoutACountedPatternIsRefusedAtItsButton) {
    // Region 6's only pattern lacks a first digit, region 8 has none: the first in order is refused.
    PabxConfig config = RegionsConfig(1, {6, 8});
    config.SetCellRegionDigits(1, 6, 2, 0, 3, 4);
    config.SetCellRegionDigits(1, 6, 3, 5, 15, 15);
    FakeEditorContext context(std::move(config));
    const QByteArray before = Image(context.config);
    TRegiaoCel dlg(nullptr, context);
    dlg.SetCell(1);
    dlg.show();
    dlg.DddOn()->click();
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(Texts(context.prompts, Text(kRc, 12)), QStringList{Text(kRc, 14)});
    // Message 14 is shown and focus moves to region 6's digits button, the first uncounted region
    // in order. Region 8 is never reached.
    EXPECT_EQ(dlg.focusWidget(), dlg.DigitsButton(6));
    EXPECT_EQ(Image(context.config), before);
    EXPECT_FALSE(cel::HasCountedRegionPattern(context.config, 1, 8));
    EXPECT_TRUE(cel::HasCountedRegionPattern(context.config, 1, 7));
}

TEST(TRegiaoCel, DddOffWritesOnlyTheTwoBitsAndKeepsTheCodes) {
    // Regions 1..3 have no counted pattern. With DDD off they are not checked, so Ok still
    // succeeds.
    PabxConfig config = RegionsConfig(0, {1, 2, 3}); // nothing is checked with DDD off
    config.SetCellDddEnabled(0, 1);
    config.SetCellDddPreferential(0, 1);
    FakeEditorContext context(std::move(config));
    const QByteArray before = Image(context.config);
    TRegiaoCel dlg(nullptr, context);
    dlg.SetCell(0);
    dlg.show();
    // This edited code is not written, because with DDD off the codes are kept as stored.
    dlg.Code(2)->setText(QStringLiteral("55"));
    dlg.Exclusive()->click();
    dlg.DddOff()->click();
    dlg.OkButton()->click();
    ASSERT_EQ(dlg.result(), 1);
    EXPECT_TRUE(context.prompts.boxes.empty());
    EXPECT_EQ(context.config.IsCellDddEnabled(0), 0);
    EXPECT_EQ(context.config.IsCellDddPreferential(0), 0);
    QByteArray expected = before;
    // For cellular index 0 only two bits change: 0x10 of byte 3460 (DDD on) and 0x01 of byte 3461
    // (the output choice). Every other byte must match the old image.
    expected[3460] = static_cast<char>(before[3460] & ~0x10);
    expected[3461] = static_cast<char>(before[3461] & ~0x01);
    EXPECT_EQ(Image(context.config), expected);
    EXPECT_EQ(context.config.GetCellRegionCodeText(0, 2), "12");
}

TEST(TRegiaoCel, TheOutputBitIsOneUnlessExclusiveIsChosen) {
    for (const bool exclusive : {false, true}) {
        FakeEditorContext context(RegionsConfig(1));
        // The image starts with the choice opposite to the one clicked, so the click must change
        // the stored bit in both directions.
        context.config.SetCellDddPreferential(1, exclusive ? 1 : 0);
        TRegiaoCel dlg(nullptr, context);
        dlg.SetCell(1);
        dlg.show();
        dlg.DddOn()->click();
        EXPECT_EQ(dlg.Preferential()->isChecked(), exclusive); // the image holds the other choice
        (exclusive ? dlg.Exclusive() : dlg.Preferential())->click();
        dlg.OkButton()->click();
        ASSERT_EQ(dlg.result(), 1);
        // For cellular index 1 the output bit is 0x02 of byte 3461 and the DDD bit is 0x80 of byte
        // 3460. Exclusive clears the output bit, Preferential sets it.
        EXPECT_EQ(context.config.Image()[3461] & 0x02, exclusive ? 0 : 0x02);
        EXPECT_EQ(context.config.Image()[3460] & 0x80, 0x80);
        // Saving the switches leaves the codes 11..19 from RegionsConfig unchanged.
        for (int k = 1; k <= 9; ++k) EXPECT_EQ(context.config.GetCellRegionCode(1, k), 10 + k);
    }
}

TEST(TRegiaoCel, TheStarCopiesARowsPatternsAtOnceAndItsCodeOnlyOnOk) {
    PabxConfig config = RegionsConfig(0);
    config.SetCellRegionDigits(0, 3, 1, 10, 2, 7);
    // Pattern 3 holds the out-of-range nibbles 12 and 0. The copy must carry them unchanged.
    config.SetCellRegionDigits(0, 3, 3, 4, 12, 0); // raw nibbles are copied as they are
    FakeEditorContext context(std::move(config));
    const QByteArray region3 = Bytes(context.config, RegionAt(0, 3), 6);
    // Region 0's seven bytes, its code included, must survive every copy.
    const QByteArray region0 = Bytes(context.config, RegionAt(0, 0), 7);
    // The code bytes of regions 1..9 as loaded, so that cancelling can be shown to leave them.
    const QByteArray codes = [&] {
        QByteArray b;
        for (int k = 1; k <= 9; ++k) b += Bytes(context.config, RegionAt(0, k) + 6, 1);
        return b;
    }();
    {
        TRegiaoCel dlg(nullptr, context);
        dlg.SetCell(0);
        dlg.show();
        dlg.DddOn()->click();
        dlg.Code(3)->setText(QStringLiteral("41"));
        // The copy writes row 3's six pattern bytes into every region 1..9 at once, and puts its
        // code text in every row's field without storing it.
        dlg.CopyButton(3)->click();
        for (int k = 1; k <= 9; ++k) {
            EXPECT_EQ(Bytes(context.config, RegionAt(0, k), 6), region3) << k;
            EXPECT_EQ(dlg.Code(k)->text(), "41") << k;
        }
        EXPECT_EQ(Bytes(context.config, RegionAt(0, 0), 7), region0);
        // Cancel keeps the copied patterns, which are already in the image, and leaves the stored
        // codes as they were before the copy.
        dlg.CancelButton()->click();
    }
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(Bytes(context.config, RegionAt(0, k), 6), region3) << k;
        EXPECT_EQ(Bytes(context.config, RegionAt(0, k) + 6, 1), codes.mid(k - 1, 1)) << k;
    }
    // Copied and confirmed: the code is in every region.
    TRegiaoCel dlg(nullptr, context);
    dlg.SetCell(0);
    dlg.show();
    dlg.DddOn()->click();
    dlg.Code(3)->setText(QStringLiteral("41"));
    dlg.CopyButton(3)->click();
    dlg.OkButton()->click();
    ASSERT_EQ(dlg.result(), 1);
    // The code is stored for every region only once Ok is clicked after the copy.
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(context.config.GetCellRegionCode(0, k), 41) << k;
}

TEST(TRegiaoCel, AnExchangeBoundToACarrierRoutesEveryRegionThroughIt) {
    const struct {
        std::array<uint8_t, 5> flags;
        const char* code;
    } cases[] = {
        {{1, 1, 0, 0, 0}, "14"}, {{1, 0, 1, 0, 0}, "31"}, {{1, 0, 1, 1, 1}, "31"},
        {{1, 0, 0, 1, 0}, "21"}, {{1, 0, 0, 0, 1}, "15"},
    };
    for (const auto& c : cases) {
        FakeEditorContext context(RegionsConfig(1));
        context.link.present = true;
        context.link.onLine = 1;
        context.link.familyFlags = c.flags;
        TRegiaoCel dlg(nullptr, context);
        dlg.SetCell(1);
        // With the carrier lock, every region's code comes from the linked exchange's flags rather
        // than from the image.
        dlg.SetCarrierLocked(true);
        dlg.show();
        dlg.DddOff()->click();
        dlg.DddOn()->click();
        for (int k = 1; k <= 9; ++k) {
            EXPECT_EQ(dlg.Code(k)->text(), QString::fromLatin1(c.code)) << k;
            // The codes cannot be edited while bound to the carrier, but each region's patterns
            // stay editable.
            EXPECT_FALSE(dlg.Code(k)->isEnabled()) << k;
            EXPECT_TRUE(dlg.DigitsButton(k)->isEnabled()) << k;
        }
        dlg.OkButton()->click();
        ASSERT_EQ(dlg.result(), 1) << c.code;
        for (int k = 1; k <= 9; ++k)
            EXPECT_EQ(context.config.GetCellRegionCodeText(1, k), QString::fromLatin1(c.code)) << k;
    }
}

TEST(TRegiaoCel, AReplacedImageIsNotWrittenOver) {
    FakeEditorContext context(RegionsConfig(0));
    TRegiaoCel dlg(nullptr, context);
    dlg.SetCell(0);
    dlg.show();
    dlg.DddOn()->click();
    // Once the image is marked replaced, the next action must not write into it.
    context.config.MarkImageReplaced(); // a read from the exchange completes
    const QByteArray before = Image(context.config);
    dlg.CopyButton(2)->click();
    // The copy click closes the dialog with result 2, leaves the image as it was, and shows one
    // box with key 38 of the PrgCfgOr section.
    EXPECT_EQ(dlg.result(), 2);
    EXPECT_EQ(Image(context.config), before);
    ASSERT_EQ(context.prompts.boxes.size(), 1u);
    EXPECT_EQ(context.prompts.boxes[0].text, Text(static_cast<int>(LangSection::PrgCfgOr), 38));
}

// ---- opened from the carrier routing dialog ------------------------------------------------------

TEST(TRegiaoCel, ItsButtonsEditTheirRegionsPatternsThroughTheModalRunner) {
    // Region 5 starts without a counted pattern, so Ok would refuse it until its digits are
    // edited.
    FakeEditorContext context(RegionsConfig(1, {5}));
    std::vector<CellPatternSet> opened;
    // The modal runner receives the digits dialog that a digits button opens. It records the
    // pattern set the dialog was prepared for, fills group 2, clicks Ok and returns the dialog's
    // result. For any other dialog it returns 2.
    context.runModal = [&](QDialog& d) {
        auto* digits = dynamic_cast<TCelDigitos*>(&d);
        EXPECT_NE(digits, nullptr);
        if (!digits) return 2;
        opened.push_back(digits->Patterns());
        digits->show();
        SetPattern(*digits, 2, "7", "0", "9");
        digits->OkButton()->click();
        return digits->result();
    };
    TRegiaoCel dlg(nullptr, context);
    dlg.SetCell(1);
    dlg.show();
    dlg.DddOn()->click();
    dlg.DigitsButton(5)->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0].local);
    EXPECT_EQ(opened[0].cell, 1);
    EXPECT_EQ(opened[0].region, 5);
    // 0xF7: group 2's first digit 7 in the low nibble of the region's second byte, group 3 unset
    // above it.
    EXPECT_EQ(Bytes(context.config, RegionAt(1, 5) + 1, 1), QByteArray::fromHex("f7"));
    // 0x9A: group 2's range, from "0" (nibble 10) in the low nibble and to 9 in the high nibble,
    // in the region's fifth byte.
    EXPECT_EQ(Bytes(context.config, RegionAt(1, 5) + 4, 1), QByteArray::fromHex("9a"));
    dlg.OkButton()->click(); // region 5 now has its counted pattern
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_TRUE(context.prompts.boxes.empty());
}

TEST(TFidelidade, TheCellularButtonsOpenTheDigitsAndTheRegionsOfTheirService) {
    FakeEditorContext context(CleanConfig());
    context.link.present = true;
    context.link.onLine = 1;
    // The same flags as the second carrier case, so the regions dialog shows code 31.
    context.link.familyFlags = {1, 0, 1, 0, 0};
    QStringList opened;
    // The modal runner answers each dialog the routing dialog opens: the digits dialog gets
    // pattern 0 as "9", "6", "9", and the regions dialog switches DDD on and copies row 1. Any
    // other dialog fails the test. Every dialog returns 1.
    context.runModal = [&](QDialog& d) {
        if (auto* digits = dynamic_cast<TCelDigitos*>(&d)) {
            const CellPatternSet set = digits->Patterns();
            opened << QStringLiteral("digits local %1 cell %2 region %3")
                          .arg(set.local)
                          .arg(set.cell)
                          .arg(set.region);
            digits->show();
            SetPattern(*digits, 0, "9", "6", "9");
            digits->OkButton()->click();
        } else if (auto* regions = dynamic_cast<TRegiaoCel*>(&d)) {
            opened << QStringLiteral("regions cell %1 locked %2")
                          .arg(regions->Cell())
                          .arg(regions->CarrierLocked());
            regions->show();
            EXPECT_EQ(regions->Code(1)->text(), "31");
            regions->DddOn()->click();
            regions->CopyButton(1)->click();
        } else {
            ADD_FAILURE() << "unexpected dialog";
        }
        return 1;
    };
    TFidelidade dlg(nullptr, context);
    dlg.show();
    // The routing dialog starts bound to the carrier because the link is present with these flags.
    ASSERT_TRUE(dlg.CarrierLocked());
    // Switching the local service on for cellular 1 comes before its digits button is clicked.
    dlg.CellLocalOn(1)->click();
    dlg.CellDigitsButton(1)->click();
    // Pattern 0's first digit 9 lands in the low nibble of byte 3489, its range 6..9 in byte 3491
    // as 0x96.
    EXPECT_EQ(context.config.Image()[3489] & 0x0F, 9);
    EXPECT_EQ(context.config.Image()[3491], 0x96);
    dlg.CellRegionButton(0)->click();
    // The digits dialog was opened for cellular 1's local patterns and the regions dialog for
    // cellular 0, with the carrier lock passed on from the routing dialog.
    EXPECT_EQ(opened, (QStringList{"digits local 1 cell 1 region 0", "regions cell 0 locked 1"}));
}

// ---- the pictures -----------------------------------------------------------------------------------

TEST(CellularRoutingPictures, TheDigitsAndTheRegionsInPortuguese) {
    PabxConfig config = RegionsConfig(1, {4});
    // Region 4 gets two patterns: a first digit "0" (nibble 10) with range 2..5, and 9 with range
    // 6..9.
    config.SetCellRegionDigits(1, 4, 0, 10, 2, 5);
    config.SetCellRegionDigits(1, 4, 1, 9, 6, 9);
    PortugueseContext context(std::move(config));
    TCelDigitos digits(nullptr, context);
    digits.Prepare(0, 1, 4);
    digits.show();
    // In the Portuguese context every caption is checked to be shown whole before the dialog's
    // picture is grabbed.
    ExpectWholeCaptions(digits);
    EXPECT_EQ(digits.Title()->text(), QStringLiteral("Celular 2 - Região 4"));
    Grab(digits, QStringLiteral("TCelDigitos"));
    // Group 2 with a first digit and no range is refused, and the refusal's box text begins with
    // the range message.
    SetPattern(digits, 2, "5", "-", "-");
    digits.OkButton()->click();
    ASSERT_EQ(context.prompts.boxes.size(), 1u);
    EXPECT_TRUE(context.prompts.boxes[0].text.startsWith(QStringLiteral("Faixa do segundo dígito")));
    Grab(digits, QStringLiteral("TCelDigitos-refused"));

    TRegiaoCel regions(nullptr, context);
    regions.SetCell(1);
    regions.show();
    ExpectWholeCaptions(regions);
    // The regions dialog is grabbed once with DDD off and once with it on.
    Grab(regions, QStringLiteral("TRegiaoCel-off"));
    regions.DddOn()->click();
    Grab(regions, QStringLiteral("TRegiaoCel"));

    // A stored code of three digits shows whole, and Ok names it rather than cutting it.
    context.config.SetCellRegionCode(1, 2, QStringLiteral("150"));
    TRegiaoCel longCode(nullptr, context);
    longCode.SetCell(1);
    longCode.show();
    longCode.DddOn()->click();
    EXPECT_EQ(longCode.Code(2)->text(), "150");
    // Boxes from the refusal earlier in this test are cleared, so the single box counted comes
    // from this Ok.
    context.prompts.boxes.clear();
    longCode.OkButton()->click();
    ASSERT_EQ(context.prompts.boxes.size(), 1u);
    EXPECT_TRUE(context.prompts.boxes[0].text.startsWith(QStringLiteral("Código de operadora inválido")));
    Grab(longCode, QStringLiteral("TRegiaoCel-long-code-refused"));
}

} // namespace
} // namespace rudavi
