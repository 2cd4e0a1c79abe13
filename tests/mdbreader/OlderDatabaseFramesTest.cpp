/*
 * Checks the framed stream in which the older-database reader answers. Each frame built by the
 * Older*Frame functions must decode back to its kind and payload, even when the decoder is fed a
 * few bytes at a time. Headers and payloads that claim more than they hold must be refused, never
 * read past. The last test runs ReadOlderDatabase on the genuine date-test file into a collecting
 * sink and checks the order of frame kinds, then the refusal-and-end answer for a missing table.
 */
#include "mdbreader/OlderDatabaseFrames.h"
#include "mdbreader/ReadOlderDatabase.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <vector>

namespace rudavi::test {
namespace {

const QString kDateTestFile = QStringLiteral(RUDAVI_SOURCE_DIR "/tests/data/access/DateTestDatabase.mdb");

// Sink that appends every frame to one buffer and never refuses, so the whole answer can be
// decoded afterwards.
struct Collected final : OlderFrameSink {
    QByteArray bytes;
    bool Write(const QByteArray& frame) override {
        bytes += frame;
        return true;
    }
};

// After each feed of `piece` bytes every complete frame is drained. Ending with Bad() false and
// Pending() 0 shows that no bytes were left half-read.
std::vector<OlderFrame> Decode(const QByteArray& bytes, qsizetype piece = 1) {
    OlderFrameDecoder decoder;
    std::vector<OlderFrame> frames;
    // Fed in small pieces, as a pipe may give them.
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        decoder.Feed(bytes.mid(at, piece));
        while (auto frame = decoder.Next()) frames.push_back(*frame);
    }
    EXPECT_FALSE(decoder.Bad());
    EXPECT_EQ(decoder.Pending(), 0);
    return frames;
}

TEST(OlderDatabaseFrames, EachFrameReadsBackAsWritten) {
    const QVariantList row{QVariant(), QVariant(qlonglong(-5)), QVariant(44532.25),
                           QVariant(QStringLiteral("Ligação")), QVariant(QString())};
    const QByteArray stream = OlderTableFrame(QStringLiteral("Março")) + OlderCountFrame(4032) +
                              OlderColumnsFrame({"FLAG", "DATA"}) + OlderRowFrame(row) +
                              OlderRefusalFrame(OlderReadRefusal::Table, QStringLiteral("x: table")) +
                              OlderEndFrame();
    // Pieces of three bytes split the five-byte headers and most payloads across feeds.
    const auto frames = Decode(stream, 3);
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0].kind, OlderFrameKind::Table);
    EXPECT_EQ(QString::fromUtf8(frames[0].payload), QStringLiteral("Março"));
    qint64 count = 0;
    ASSERT_TRUE(ParseOlderCount(frames[1].payload, &count));
    EXPECT_EQ(count, 4032);
    QStringList columns;
    ASSERT_TRUE(ParseOlderColumns(frames[2].payload, &columns));
    EXPECT_EQ(columns, (QStringList{"FLAG", "DATA"}));
    QVariantList values;
    ASSERT_TRUE(ParseOlderRow(frames[3].payload, &values));
    EXPECT_EQ(values, row);
    // The raw Jet number must come back as a double, not as another type.
    EXPECT_EQ(values[2].typeId(), QMetaType::Double);
    OlderReadRefusal what{};
    QString words;
    ASSERT_TRUE(ParseOlderRefusal(frames[4].payload, &what, &words));
    EXPECT_EQ(what, OlderReadRefusal::Table);
    EXPECT_EQ(words, QStringLiteral("x: table"));
    EXPECT_EQ(frames[5].kind, OlderFrameKind::End);
}

// The reader's answer comes from a process that runs libmdb on a damaged file: whatever it says is read
// within its bounds, or refused.
TEST(OlderDatabaseFrames, AnAnswerThatLiesIsRefusedNotReadPastItsEnd) {
    // A bare header: one kind byte, then the payload length as four big-endian bytes, with no
    // payload behind it.
    auto withLength = [](char kind, quint32 length) {
        QByteArray head(1, kind);
        char bytes[4];
        qToBigEndian(length, bytes);
        return head + QByteArray(bytes, 4);
    };
    // One header has kind 'Z' and the other claims one byte more than kMaxOlderFramePayload.
    // Either must turn the decoder bad before the valid end frame behind it is reached.
    for (const QByteArray& bad : {withLength('Z', 0), withLength('R', kMaxOlderFramePayload + 1)}) {
        OlderFrameDecoder decoder;
        decoder.Feed(bad + OlderEndFrame());
        EXPECT_FALSE(decoder.Next().has_value());
        EXPECT_TRUE(decoder.Bad());
        // Bad is sticky: even a well-formed frame fed later yields nothing.
        decoder.Feed(OlderEndFrame());
        EXPECT_FALSE(decoder.Next().has_value()) << "nothing is read after a bad frame";
    }
    // Each case breaks the one bound its name gives, and ParseOlderRow must refuse it rather than
    // read on.
    const struct {
        const char* name;
        QByteArray payload;
    } rows[] = {
        {"count beyond the values", QByteArray::fromHex("000000ff00")},
        {"text longer than the payload", QByteArray::fromHex("0000000153000000ff41")},
        {"integer cut short", QByteArray::fromHex("000000014900")},
        {"unknown tag", QByteArray::fromHex("000000015a")},
        {"bytes after the last value", QByteArray::fromHex("000000010000")},
    };
    for (const auto& r : rows) {
        QVariantList values;
        EXPECT_FALSE(ParseOlderRow(r.payload, &values)) << r.name;
    }
    QStringList names;
    // A huge column count with no bytes behind it.
    EXPECT_FALSE(ParseOlderColumns(QByteArray::fromHex("7fffffff"), &names));
    qint64 count = 0;
    // A two-byte payload is not a valid count.
    EXPECT_FALSE(ParseOlderCount(QByteArray::fromHex("0001"), &count));
    OlderReadRefusal what{};
    QString words;
    EXPECT_FALSE(ParseOlderRefusal(QByteArray("?x"), &what, &words));
}

// The reader's whole answer for the genuine file, as the fuzz target asks it: its table, the count, the
// columns and the six rows, then the end.
TEST(ReadOlderDatabase, AnswersEverythingOfTheFileInOrder) {
    Collected out;
    EXPECT_EQ(ReadOlderDatabase(kDateTestFile, out), 0);
    std::string kinds;
    // Each OlderFrameKind value is its letter, so the kinds join into the string compared below.
    for (const OlderFrame& frame : Decode(out.bytes, 4096)) kinds += static_cast<char>(frame.kind);
    EXPECT_EQ(kinds, "TNCRRRRRRE");

    Collected refused;
    OlderReadRequest request;
    request.what = OlderReadRequest::What::Rows;
    request.path = kDateTestFile;
    request.tables = QStringList{QStringLiteral("NoSuchTable")};
    // A missing table still returns 0: the refusal travels in the stream, not in the result.
    EXPECT_EQ(ReadOlderDatabase(request, refused), 0);
    const auto frames = Decode(refused.bytes);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].kind, OlderFrameKind::Refusal);
    // The refusal payload's first byte carries the OlderReadRefusal value.
    EXPECT_EQ(frames[0].payload.at(0), static_cast<char>(OlderReadRefusal::Table));
    EXPECT_EQ(frames[1].kind, OlderFrameKind::End);
}

} // namespace
} // namespace rudavi::test
