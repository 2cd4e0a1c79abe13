// The report sink keeps the first failed write and writes nothing after it, so the report file holds
// a clean prefix of the report and the failure is reported once.
#include "report/ReportSink.h"

#include "report/ReportWriters.h"

#include "ReportTestSupport.h"

#include <QFile>
#include <QIODevice>
#include <gtest/gtest.h>

namespace rudavi {
namespace {

// A device that takes `room` bytes and then fails like a full disk: the write that does not fit is
// taken in part (or refused outright) and every later write is refused.
class FullDevice : public QIODevice {
public:
    enum class Overflow { TakePart, Refuse };
    FullDevice(qint64 room, Overflow overflow) : room_(room), overflow_(overflow) {
        open(QIODevice::WriteOnly);
    }
    const QByteArray& Bytes() const { return bytes_; }
    int Calls() const { return calls_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        ++calls_;
        const qint64 free = room_ - bytes_.size();
        if (size <= free) {
            bytes_.append(data, size);
            return size;
        }
        setErrorString(failures_++ == 0 ? QStringLiteral("disk full") : QStringLiteral("disk full, again"));
        if (overflow_ == Overflow::Refuse || free <= 0) return -1;
        bytes_.append(data, free);
        return free;
    }

private:
    qint64 room_;
    Overflow overflow_;
    QByteArray bytes_;
    int calls_ = 0;
    int failures_ = 0;
};

TEST(ReportSink, WritesUtf8WithoutAByteOrderMark) {
    test::CapturedReport report;
    report.Sink().Write(QStringLiteral(u"Dígito\r\n"));
    EXPECT_EQ(report.Bytes(), QByteArray("D\xc3\xadgito\r\n"));
    EXPECT_FALSE(report.Sink().Failed());
    EXPECT_TRUE(report.Sink().ErrorText().isEmpty());
    EXPECT_EQ(report.Sink().BytesWritten(), 9);
    EXPECT_TRUE(report.Sink().Finish());
}

TEST(ReportSink, ARefusedWriteStopsTheReport) {
    FullDevice device(10, FullDevice::Overflow::Refuse);
    ReportSink sink(device);
    sink.Write("12345");
    sink.Write("67890X");
    EXPECT_TRUE(sink.Failed());
    EXPECT_EQ(sink.ErrorText(), "disk full");
    sink.Write("1");
    sink.Write("22");
    EXPECT_EQ(device.Calls(), 2) << "nothing is tried after the failure";
    EXPECT_EQ(device.Bytes(), "12345");
    EXPECT_EQ(sink.BytesWritten(), 5);
    EXPECT_EQ(sink.ErrorText(), "disk full") << "the first reason is kept";
    EXPECT_FALSE(sink.Finish());
}

TEST(ReportSink, APartialWriteIsAFailure) {
    FullDevice device(8, FullDevice::Overflow::TakePart);
    ReportSink sink(device);
    sink.Write("12345");
    sink.Write("67890");
    EXPECT_TRUE(sink.Failed());
    EXPECT_EQ(sink.ErrorText(), "only 3 of 5 bytes were written: disk full");
    sink.Write("abc");
    EXPECT_EQ(device.Calls(), 2);
    EXPECT_EQ(device.Bytes(), "12345678");
    EXPECT_EQ(sink.BytesWritten(), 8);
}

TEST(ReportSink, AClosedDeviceFails) {
    QFile closed(QStringLiteral("never-opened.config"));
    ReportSink sink(closed);
    sink.Write("x");
    EXPECT_TRUE(sink.Failed());
    EXPECT_FALSE(sink.ErrorText().isEmpty());
}

TEST(ReportSink, AFullDiskShowsWhenTheFileIsFlushed) {
    // Writes to /dev/full fail with "no space left"; a buffered file only finds out on the flush.
    if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
    QFile buffered(QStringLiteral("/dev/full"));
    ASSERT_TRUE(buffered.open(QIODevice::WriteOnly));
    ReportSink sink(buffered);
    sink.Write("Relat#0\r\n");
    EXPECT_FALSE(sink.Finish());
    EXPECT_TRUE(sink.Failed());
    EXPECT_FALSE(sink.ErrorText().isEmpty());

    QFile unbuffered(QStringLiteral("/dev/full"));
    ASSERT_TRUE(unbuffered.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    ReportSink direct(unbuffered);
    direct.Write("Relat#0\r\n");
    EXPECT_TRUE(direct.Failed());
    EXPECT_EQ(direct.BytesWritten(), 0);
}

TEST(ReportSink, ATableCutByAFullDiskEndsOnAWholePiece) {
    // The full table, then the same table into a device with room for 150 bytes: what reached the
    // device is the start of the table, and the write that did not fit is the last one tried.
    PabxConfig config = test::BlankConfig(130);
    const ReportContext window(config, test::KeyTexts());
    test::CapturedReport whole;
    WriteTable10(window, whole.Sink(), false, QStringLiteral("Relat#25"), 64, 22);

    FullDevice device(150, FullDevice::Overflow::Refuse);
    ReportSink sink(device);
    WriteTable10(window, sink, false, QStringLiteral("Relat#25"), 64, 22);
    EXPECT_TRUE(sink.Failed());
    EXPECT_TRUE(whole.Bytes().startsWith(device.Bytes()));
    // Title (10 bytes) and head (75) fit; the first row (78) does not: nothing after it was tried.
    EXPECT_EQ(device.Bytes().size(), 10 + 75);
    EXPECT_EQ(device.Calls(), 3);
}

} // namespace
} // namespace rudavi
