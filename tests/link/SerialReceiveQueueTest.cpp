// The receive queue between a serial port's event thread and its reader, on a pseudo-terminal: bytes are
// taken in up to the limit and the rest is left to the driver, reads take the queued bytes before the
// driver's, a reader at work keeps the driver's bytes to itself, and a flush empties both.
#include "link/SerialReceiveQueue.h"
#include "support/PtyPair.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <termios.h>
#include <thread>
#include <vector>

namespace rudavi {
namespace {

using test::PtyPair;

// Waits (off the event loop: nothing here needs it) until the driver holds `count` bytes.
bool WaitForDriver(const SerialReceiveQueue& queue, int count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (queue.Waiting() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

QByteArray ReadOnce(SerialReceiveQueue& queue, int count) {
    QByteArray bytes(count, '\0');
    const ssize_t n = queue.Read(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<std::size_t>(count));
    bytes.resize(n > 0 ? n : 0);
    return bytes;
}

// Collects the messages of the serial receive category while alive.
class SerialLog {
public:
    SerialLog() {
        messages_ = &collected_;
        previous_ = qInstallMessageHandler(&SerialLog::Handle);
    }
    ~SerialLog() {
        qInstallMessageHandler(previous_);
        messages_ = nullptr;
    }
    const std::vector<std::string>& Messages() const { return collected_; }

private:
    static void Handle(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (messages_ && context.category && std::string(context.category) == "rudavi.link.serial")
            messages_->push_back(message.toStdString());
    }
    static inline std::vector<std::string>* messages_ = nullptr;
    std::vector<std::string> collected_;
    QtMessageHandler previous_ = nullptr;
};

TEST(SerialReceiveQueue, TakesInUpToItsLimitAndReadsKeepTheOrderOfArrival) {
    PtyPair pty;
    SerialReceiveQueue queue(pty.OpenSlave(), 8);
    SerialLog log;
    pty.Write("abcdefghijkl");
    ASSERT_TRUE(WaitForDriver(queue, 12));

    EXPECT_EQ(queue.TakeIn(), 8u);
    EXPECT_EQ(queue.Size(), 8u);
    EXPECT_EQ(queue.Waiting(), 12); // eight queued, four still in the driver
    EXPECT_EQ(queue.TakeIn(), 0u);  // full: the rest stays in the driver
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find("receive queue full (8 bytes)"), std::string::npos) << log.Messages()[0];

    // Queued bytes first, then the driver's: nothing twice, nothing out of order.
    EXPECT_EQ(ReadOnce(queue, 5), "abcde");
    EXPECT_EQ(ReadOnce(queue, 100), "fgh");
    EXPECT_EQ(ReadOnce(queue, 100), "ijkl");
    uint8_t byte = 0;
    EXPECT_EQ(queue.Read(&byte, 1), -1);
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_EQ(queue.Waiting(), 0);

    // Filled again after it was emptied: said again.
    pty.Write("0123456789");
    ASSERT_TRUE(WaitForDriver(queue, 10));
    EXPECT_EQ(queue.TakeIn(), 8u);
    EXPECT_EQ(queue.TakeIn(), 0u);
    EXPECT_EQ(log.Messages().size(), 2u);
}

TEST(SerialReceiveQueue, AReaderAtWorkKeepsTheDriversBytesToItself) {
    PtyPair pty;
    SerialReceiveQueue queue(pty.OpenSlave());
    pty.Write("ab");
    ASSERT_TRUE(WaitForDriver(queue, 2));
    {
        SerialReceiveQueue::ReaderScope reading(queue);
        EXPECT_EQ(queue.TakeIn(), 0u);
        EXPECT_EQ(queue.Size(), 0u);
    }
    EXPECT_EQ(queue.TakeIn(), 2u);
    EXPECT_EQ(ReadOnce(queue, 10), "ab");
}

TEST(SerialReceiveQueue, AnInputFlushEmptiesTheQueueAndTheDriver) {
    PtyPair pty;
    SerialReceiveQueue queue(pty.OpenSlave());
    pty.Write("abc");
    ASSERT_TRUE(WaitForDriver(queue, 3));
    ASSERT_EQ(queue.TakeIn(), 3u);
    pty.Write("de");
    ASSERT_TRUE(WaitForDriver(queue, 5));

    EXPECT_EQ(queue.Flush(TCOFLUSH), 0); // output only: what was received stays
    EXPECT_EQ(queue.Waiting(), 5);
    EXPECT_EQ(queue.Flush(TCIFLUSH), 0);
    EXPECT_EQ(queue.Size(), 0u);
    EXPECT_EQ(queue.Waiting(), 0);
}

TEST(SerialReceiveQueue, AHungUpLineReadsAsEndOfFileOnceTheQueueIsEmpty) {
    PtyPair pty;
    SerialReceiveQueue queue(pty.OpenSlave());
    pty.Write("z");
    ASSERT_TRUE(WaitForDriver(queue, 1));
    ASSERT_EQ(queue.TakeIn(), 1u);
    pty.CloseMaster();
    EXPECT_EQ(queue.Waiting(), 1); // the driver cannot say any more; what was taken in still counts
    EXPECT_EQ(ReadOnce(queue, 4), "z");
    uint8_t byte = 0;
    EXPECT_EQ(queue.Read(&byte, 1), 0);
    EXPECT_EQ(queue.Waiting(), -1);
}

} // namespace
} // namespace rudavi
