// The voice-message file: where its messages start and end, how they are listed, and the sending
// queue that hands their blocks out.
#include "config/VoiceMessageFile.h"
#include "support/VoiceMessageBlocks.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

// Names the message by the key it is given, as "Men" followed by the key, so a listing line shows
// which key was chosen for each message: key 47 gives "Men47".
QString Name(int key) {
    return QStringLiteral("Men%1").arg(key);
}

// Collects the numbers of the listed messages in file order, so a whole listing is compared in one
// expectation.
std::vector<int> Numbers(const VoiceMessageFile& file) {
    std::vector<int> numbers;
    for (const VoiceMessage& m : file.messages) numbers.push_back(m.number);
    return numbers;
}

// Pins the fixture the other tests build on: messages 0, 5 and 50 of 2, 3 and 2 blocks of 131
// bytes, each starting where the one before ends. Message 50 therefore starts at 5 × 131 = 655.
TEST(VoiceMessageFile, TheFixtureHoldsThreeMessagesWithTheirPlaces) {
    const QByteArray bytes = ThreeMessageFile();
    // The fifth block is checked byte for byte, so a change to the fixture fails here first. That
    // block is the last of message 5.
    EXPECT_EQ(bytes.mid(4 * 131, 3), QByteArray("\x05\x83\xE8", 3));
    const VoiceMessageFile file = VoiceMessageFile::Read(bytes);
    EXPECT_FALSE(file.cut);
    ASSERT_EQ(Numbers(file), (std::vector<int>{0, 5, 50}));
    EXPECT_EQ(file.messages[0].offset, 0);
    EXPECT_EQ(file.messages[0].length, 2 * 131);
    EXPECT_EQ(file.messages[1].offset, 2 * 131);
    EXPECT_EQ(file.messages[1].length, 3 * 131);
    EXPECT_EQ(file.messages[1].durationCount, 1000);
    EXPECT_EQ(file.messages[2].offset, 5 * 131);
    EXPECT_EQ(file.messages[2].length, 2 * 131);
}

TEST(VoiceMessageFile, ReadingStopsAfterTheMessageThatEndsTheFile) {
    // Anything after the end mark is not the exchange's: it is not read.
    const VoiceMessageFile file =
        VoiceMessageFile::Read(ThreeMessageFile() + VoiceMessageBytes(7, 1, 5) + "xy");
    // An extra message 7 and two stray bytes follow the end mark, yet the listing still ends at 50
    // and the file does not count as cut.
    EXPECT_FALSE(file.cut);
    EXPECT_EQ(Numbers(file), (std::vector<int>{0, 5, 50}));
}

// Bits 7 and 6 are both set on the first byte, and the number must still come out as 3.
TEST(VoiceMessageFile, BitSixOfTheFirstByteIsNotPartOfTheNumber) {
    QByteArray bytes = VoiceMessageBytes(3, 1, 10, true);
    bytes[0] = static_cast<char>(0x80 | 0x40 | 3);
    ASSERT_EQ(VoiceMessageFile::Read(bytes).messages.size(), 1u);
    EXPECT_EQ(VoiceMessageFile::Read(bytes).messages[0].number, 3);
}

struct CutCase {
    const char* name;
    QByteArray bytes;
    std::vector<int> listed;
    bool cut;
};

TEST(VoiceMessageFile, ACutFileKeepsOnlyItsWholeMessages) {
    const QByteArray whole = ThreeMessageFile();
    // A cut at 5 × 131 + 2 leaves two bytes of the third header, so only 0 and 5 are whole.
    // Dropping the final byte loses message 50 without setting cut, because that is the lost-tail
    // case. A cut at 5 × 131 − 10 breaks message 5 and keeps only 0. A message with no end mark
    // and an empty file both count as cut.
    const std::vector<CutCase> cases{
        {"header cut after two bytes", whole.left(5 * 131 + 2), {0, 5}, true},
        {"last block of the last message cut short", whole.left(whole.size() - 1), {0, 5}, false},
        {"last block of a middle message cut short", whole.left(5 * 131 - 10), {0}, true},
        {"no end mark before the bytes ran out", VoiceMessageBytes(1, 2, 9), {1}, true},
        {"empty file", QByteArray(), {}, true},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VoiceMessageFile file = VoiceMessageFile::Read(c.bytes);
        EXPECT_EQ(Numbers(file), c.listed);
        EXPECT_EQ(file.cut, c.cut);
        // Every listed message must lie inside the bytes given, so its offset plus length never
        // reads past a cut.
        for (const VoiceMessage& m : file.messages) EXPECT_LE(m.offset + m.length, c.bytes.size());
    }
}

// Only a file whose final block (the last of its message, with the end mark) is cut short has lost its
// tail; every other cut is a cut inside the file, and a whole file has neither.
TEST(VoiceMessageFile, AFileThatLostItsTailIsToldApartFromOtherCuts) {
    const QByteArray whole = ThreeMessageFile();
    // Cutting 128 bytes from the end leaves only the first 3 bytes of the final block, and this
    // still counts as a lost tail.
    const struct {
        const char* name;
        QByteArray bytes;
        bool tailCut;
    } cases[] = {
        {"whole", whole, false},
        {"one byte of the last block missing", whole.left(whole.size() - 1), true},
        {"only the last block's header left", whole.left(whole.size() - 128), true},
        {"last block of a middle message cut short", whole.left(5 * 131 - 10), false},
        {"header cut after two bytes", whole.left(5 * 131 + 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VoiceMessageFile file = VoiceMessageFile::Read(c.bytes);
        EXPECT_EQ(file.tailCut, c.tailCut);
        // The two flags exclude each other: a file is whole, has lost its tail, or is cut inside.
        EXPECT_FALSE(file.tailCut && file.cut);
    }
}

// The bound is inclusive: exactly 32 MiB passes and one byte more is too big. The two-argument
// form checks a size against the bound it is given, so 3 blocks fit a bound of 3 blocks and 4 do
// not.
TEST(VoiceMessageFile, TheLargestFileIsTheOneBoundOfEveryPath) {
    EXPECT_EQ(kVoiceFileMax, 32 * 1024 * 1024);
    EXPECT_FALSE(VoiceFileTooBig(kVoiceFileMax));
    EXPECT_TRUE(VoiceFileTooBig(qint64(kVoiceFileMax) + 1));
    EXPECT_FALSE(VoiceFileTooBig(3 * 131, 3 * 131));
    EXPECT_TRUE(VoiceFileTooBig(4 * 131, 3 * 131));
}

// Seconds are the duration count times 0.07 with two decimals: 1000 gives 70.00 s and 20 gives
// 1.40 s. Under model 130, message 50 is named by key 47, while under model 200 numbers 46 and 47
// name their own keys.
TEST(VoiceMessageFile, ListingLinesNameTheMessagesAsTheModelDoes) {
    const VoiceMessageFile file = VoiceMessageFile::Read(ThreeMessageFile());
    EXPECT_EQ(VoiceMessageListingLine(file.messages[1], 130, Name), "05 (70.00 s) - Men5");
    EXPECT_EQ(VoiceMessageListingLine(file.messages[0], 130, Name), "00 (7.00 s) - Men0");
    EXPECT_EQ(VoiceMessageListingLine(file.messages[2], 130, Name), "50 (1.40 s) - Men47");
    // The braces give the number, duration count, offset and a length of one 131-byte block, so a
    // count of 1 shows 0.07 s.
    EXPECT_EQ(VoiceMessageListingLine({46, 1, 0, 131}, 200, Name), "46 (0.07 s) - Men46");
    EXPECT_EQ(VoiceMessageListingLine({47, 1, 0, 131}, 200, Name), "47 (0.07 s) - Men47");
}

// Portuguese writes a decimal comma, so this checks that the seconds do not follow the default
// locale. The old locale is put back straight after the call.
TEST(VoiceMessageFile, TheSecondsKeepTheirPointUnderBrazilianPortuguese) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const auto line = VoiceMessageListingLine({5, 1000, 0, 393}, 130, Name);
    QLocale::setDefault(saved);
    EXPECT_EQ(line, "05 (70.00 s) - Men5");
}

// Six one-block messages, 0 to 5, are built with the last one marked final. Model 72 turns only
// three of them into lines, and its third line, number 02, takes the name of key 0.
TEST(VoiceMessageFile, TheModel72ListsOnlyItsThreeMessages) {
    QByteArray bytes;
    for (int n = 0; n <= 5; ++n) bytes += VoiceMessageBytes(n, 1, 10, n == 5);
    std::vector<QString> lines;
    for (const VoiceMessage& m : VoiceMessageFile::Read(bytes).messages)
        if (const auto line = VoiceMessageListingLine(m, 72, Name)) lines.push_back(*line);
    EXPECT_EQ(lines,
              (std::vector<QString>{"00 (0.70 s) - Men0", "01 (0.70 s) - Men1", "02 (0.70 s) - Men0"}));
}

TEST(VoiceMessageFile, ProgressTextsGiveLengthAndName) {
    // The text before the first comma is the length, and everything after it is the name, later
    // commas included.
    const auto progress = ParseVoiceMessageProgress(QStringLiteral("393,01 (7.00 s) - Men1, a, b"));
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->length, 393);
    EXPECT_EQ(progress->name, "01 (7.00 s) - Men1, a, b");
    // Rejected inputs: empty text, no comma, an empty length, non-digits, a sign, a ten-digit
    // length and a leading space.
    for (const char* bad : {"", "393", ",05 (x)", "39a,05", "-1,05", "1234567890,05", " 393,05"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseVoiceMessageProgress(QString::fromLatin1(bad)));
    }
}

// Two messages of 2 and 3 blocks come out as five blocks. first is set on blocks 0 and 2, where
// each message starts.
TEST(VoiceMessageQueue, BlocksComeInOrderAndOnlyTheLastGainsTheEndMark) {
    const QByteArray two = VoiceMessageBytes(0, 2, 100);
    const QByteArray three = VoiceMessageBytes(5, 3, 0x3E8);
    VoiceMessageQueue queue;
    queue.Append("00", two);
    queue.Append("05", three);
    // MarkStart fixes the point that Rewind returns to. RemainingLength then counts all five
    // blocks, 5 × 131 = 655 bytes.
    queue.MarkStart();
    EXPECT_EQ(queue.RemainingLength(), 5 * 131);
    std::vector<QByteArray> blocks;
    std::vector<bool> firsts;
    while (const auto block = queue.TakeBlock()) {
        blocks.push_back(block->bytes);
        firsts.push_back(block->first);
    }
    ASSERT_EQ(blocks.size(), 5u);
    EXPECT_EQ(firsts, (std::vector<bool>{true, false, true, false, false}));
    const QByteArray sent = blocks[0] + blocks[1] + blocks[2] + blocks[3] + blocks[4];
    QByteArray expected = two + three;
    // Only the final block's first byte differs from the input: message 5's number with bit 7 set,
    // 0x85.
    expected[4 * 131] = static_cast<char>(0x85);
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(queue.Empty());
    // Once empty, the queue hands out no further block.
    EXPECT_FALSE(queue.TakeBlock());
}

TEST(VoiceMessageQueue, OnlyWholeBlocksAreQueued) {
    VoiceMessageQueue queue;
    // 200 bytes hold one whole 131-byte block and part of another, and only the whole block is
    // queued. The 130 bytes of the second call are less than a block and add no entry at all.
    queue.Append("cut", VoiceMessageBytes(1, 2, 5).left(200));
    queue.Append("nothing", QByteArray(130, 'x'));
    ASSERT_EQ(queue.Entries().size(), 1u);
    EXPECT_EQ(queue.Entries()[0].Length(), 131);
}

TEST(VoiceMessageQueue, RewindGoesThroughTheSameMessagesAgain) {
    VoiceMessageQueue queue;
    queue.Append("a", VoiceMessageBytes(1, 1, 5));
    queue.Append("b", VoiceMessageBytes(2, 2, 5));
    queue.MarkStart();
    while (queue.TakeBlock()) {
    }
    // After every block has been taken, Rewind returns to the marked start: message a again, with
    // 1 + 2 = 3 blocks left.
    queue.Rewind();
    ASSERT_FALSE(queue.Empty());
    EXPECT_EQ(queue.Head()->name, "a");
    EXPECT_EQ(queue.RemainingLength(), 3 * 131);
    int taken = 0;
    while (queue.TakeBlock()) ++taken;
    EXPECT_EQ(taken, 3);
}

} // namespace
} // namespace rudavi::test
