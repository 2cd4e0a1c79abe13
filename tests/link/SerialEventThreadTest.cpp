// The serial port's event thread on a pseudo-terminal: events reach the handlers on the UI thread with
// exactly what is waiting, a handler is never re-entered (not even from a modal loop inside it), a busy
// window loses no bytes, bytes left unread cause no busy loop, closing never deadlocks, from inside a
// handler or while a batch is waiting for the UI thread, a batch of a closed session is dropped, and with
// `smNone` the port passes safely between the UI thread and the handlers on the event thread.
#include "link/TSerialPort.h"
#include "support/PtyPair.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <vector>

namespace rudavi {
namespace {

using test::PtyPair;
using test::RunEventLoopFor;
using test::WaitUntil;

struct EventPort {
    PtyPair pty;
    TSerialPort port;
    EventPort() {
        port.SetPort(pty.SlavePath());
        port.SetBaudRate(br38400);
    }
};

// Waits for `done` without running the UI thread's event loop, so that nothing queued for it runs
// meanwhile; false after a generous limit.
template <typename Predicate> bool WaitOffTheEventLoop(Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Bytes the driver itself holds for the port (not counting what the event thread has taken in).
int DriverWaiting(const TCustomSerialPort& port) {
    int waiting = -1;
    ioctl(port.Handle(), FIONREAD, &waiting);
    return waiting;
}

// A byte string in which every byte's place shows.
QByteArray Numbered(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Sees each batch that the event thread hands to the port just before the UI thread runs it: the
// wake-up of the port's socket notifier. Watches the whole application while it lives.
class HandOverWatch : public QObject {
public:
    explicit HandOverWatch(const QObject& port) : port_(port) { qApp->installEventFilter(this); }
    std::function<void()> beforeBatch;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::SockAct && watched->parent() == &port_ && beforeBatch) beforeBatch();
        return false;
    }

private:
    const QObject& port_;
};

double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

TEST(SerialEventThread, RxCharRunsOnTheUiThreadWithExactlyTheBytesWaiting) {
    EventPort line;
    QByteArray received;
    bool onUiThread = true;
    bool countMatched = true;
    line.port.OnRxChar = [&](TCustomSerialPort& sender, int count) {
        onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
        countMatched = countMatched && count == sender.InputCount();
        QByteArray bytes;
        sender.ReadStr(bytes, count);
        received += bytes;
    };
    line.port.Open();
    line.pty.Write(QByteArray("\x05\x03\x00\xf8\xfe", 5));
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 5; }));
    EXPECT_EQ(received, QByteArray("\x05\x03\x00\xf8\xfe", 5));
    EXPECT_TRUE(onUiThread);
    EXPECT_TRUE(countMatched);
}

TEST(SerialEventThread, AHandlerIsNeverReenteredEvenFromAModalLoop) {
    EventPort line;
    int depth = 0;
    int deepest = 0;
    std::vector<int> counts;
    int waitingDuringModal = 0;
    line.port.OnRxChar = [&](TCustomSerialPort& sender, int count) {
        ++depth;
        deepest = std::max(deepest, depth);
        counts.push_back(count);
        QByteArray bytes;
        sender.ReadStr(bytes, count);
        if (counts.size() == 1) {
            // As a message box would: more bytes arrive while a nested event loop runs.
            line.pty.Write("more");
            RunEventLoopFor(150);
            waitingDuringModal = sender.InputCount();
        }
        --depth;
    };
    line.port.Open();
    line.pty.Write("first");
    ASSERT_TRUE(WaitUntil([&] { return counts.size() == 2; }));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(waitingDuringModal, 4); // the bytes waited for the handler to return
    EXPECT_EQ(counts, (std::vector<int>{5, 4}));
}

TEST(SerialEventThread, ABusyWindowLosesNoBytes) {
    // The exchange does not wait while a window is busy (a database waiting on a lock gives up after five
    // seconds): at 38400 bit/s the driver's queue is full within a second, and a real line then loses
    // what comes next. The far end here sends one byte, and once its handler keeps the UI thread busy,
    // 30 KB more at full speed, more than a pseudo-terminal holds: all of it must get onto the line while
    // the window is busy, and reach the handlers afterwards, once and in order.
    EventPort line;
    const QByteArray sent = Numbered(30 * 1024 + 1);
    std::atomic<bool> busy{false};
    std::atomic<bool> farEndDone{false};
    bool farEndDoneWhileBusy = false;
    int depth = 0;
    int deepest = 0;
    int calls = 0;
    QByteArray received;
    line.port.OnRxChar = [&](TCustomSerialPort& sender, int count) {
        ++depth;
        deepest = std::max(deepest, depth);
        if (++calls == 1) {
            EXPECT_EQ(count, 1);
            busy = true;
            const auto busyUntil = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!farEndDone && std::chrono::steady_clock::now() < busyUntil)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            farEndDoneWhileBusy = farEndDone;
        }
        QByteArray bytes;
        sender.ReadStr(bytes, count);
        received += bytes;
        --depth;
    };
    line.port.Open();
    std::thread farEnd([&] {
        line.pty.Write(sent.left(1));
        if (WaitOffTheEventLoop([&] { return busy.load(); })) line.pty.Write(sent.mid(1));
        farEndDone = true;
    });
    const bool all = WaitUntil([&] { return received.size() >= sent.size(); }, 30000);
    farEnd.join();
    ASSERT_TRUE(all) << received.size();
    EXPECT_TRUE(farEndDoneWhileBusy) << "the line stalled while the window was busy";
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent) << "bytes changed or out of order";
    EXPECT_EQ(deepest, 1);
    EXPECT_GE(calls, 2); // what came during the busy handler was announced once it had returned
}

TEST(SerialEventThread, BytesLeftUnreadCauseNoBusyLoop) {
    EventPort line;
    std::vector<int> counts;
    line.port.OnRxChar = [&](TCustomSerialPort&, int count) { counts.push_back(count); }; // reads nothing
    line.port.Open();
    line.pty.Write("abc");
    ASSERT_TRUE(WaitUntil([&] { return counts.size() == 1; }));

    // The bytes stay unread while the UI thread idles in its event loop: no new announcement and no
    // processor time spent by the event thread.
    const double cpuBefore = ProcessCpuMs();
    RunEventLoopFor(300);
    const double cpuSpent = ProcessCpuMs() - cpuBefore;
    EXPECT_EQ(counts.size(), 1u);
    EXPECT_LT(cpuSpent, 100.0);

    // New bytes announce everything that waits, the old ones included.
    line.pty.Write("d");
    ASSERT_TRUE(WaitUntil([&] { return counts.size() == 2; }));
    EXPECT_EQ(counts, (std::vector<int>{3, 4}));
    EXPECT_EQ(line.port.InputCount(), 4);
}

// The exchange sends a frame in one go, byte after byte at the line's speed. The event thread takes the
// burst in as it comes and announces it once the line pauses, as a UART's receive FIFO does, not once per
// byte: the UI thread is woken a few times per frame, not a hundred. Meanwhile the handler answers each
// announcement on the line, so the transmitter watch is due while the bytes keep coming; everything
// arrives once and in order, and the transmitter's going idle is still reported.
TEST(SerialEventThread, ABurstAtTheLinesSpeedIsAnnouncedInAFewBatches) {
    EventPort line;
    line.port.SetBaudRate(br9600);
    const QByteArray sent = Numbered(136);
    QByteArray received;
    int calls = 0;
    int txEmpty = 0;
    line.port.OnRxChar = [&](TCustomSerialPort& sender, int count) {
        ++calls;
        QByteArray bytes;
        sender.ReadStr(bytes, count);
        received += bytes;
        sender.WriteStr(QByteArray(1, '\xFB'));
    };
    line.port.OnTxEmpty = [&](TCustomSerialPort&) { ++txEmpty; };
    line.port.Open();
    std::thread farEnd([&] {
        // Ten bits a byte at 9600 bit/s.
        const auto byteTime = std::chrono::microseconds(1042);
        auto due = std::chrono::steady_clock::now();
        for (char byte : sent) {
            line.pty.Write(QByteArray(1, byte));
            due += byteTime;
            std::this_thread::sleep_until(due);
        }
    });
    const bool all = WaitUntil([&] { return received.size() >= sent.size(); }, 10000);
    farEnd.join();
    ASSERT_TRUE(all) << received.size();
    EXPECT_TRUE(received == sent) << "bytes changed or out of order";
    EXPECT_LE(calls, 12) << "announced byte by byte";
    ASSERT_TRUE(WaitUntil([&] { return txEmpty > 0; }));
    EXPECT_EQ(line.pty.Read(calls).size(), calls);
}

TEST(SerialEventThread, CloseFromInsideAHandler) {
    EventPort line;
    std::vector<QByteArray> reads;
    int closes = 0;
    line.port.OnAfterClose = [&](TCustomSerialPort&) { ++closes; };
    line.port.OnRxChar = [&](TCustomSerialPort& sender, int count) {
        QByteArray bytes;
        sender.ReadStr(bytes, count);
        reads.push_back(bytes);
        if (reads.size() == 1) {
            // More arrives before the handler closes the port, and the event thread has taken it in.
            line.pty.Write("y");
            ASSERT_TRUE(
                WaitOffTheEventLoop([&] { return sender.InputCount() == 1 && DriverWaiting(sender) == 0; }));
            sender.Close();
        }
    };
    line.port.Open();
    line.pty.Write("x");
    ASSERT_TRUE(WaitUntil([&] { return closes == 1; }));
    EXPECT_FALSE(line.port.Connected());

    // The closed session's bytes and events went with it: the next session starts with what comes now.
    line.port.Open();
    EXPECT_EQ(line.port.InputCount(), 0);
    line.pty.Write("z");
    ASSERT_TRUE(WaitUntil([&] { return reads.size() >= 2; }));
    EXPECT_EQ(reads, (std::vector<QByteArray>{"x", "z"}));
    EXPECT_EQ(closes, 1);
}

TEST(SerialEventThread, CloseWhileABatchWaitsForTheUiThreadDoesNotDeadlock) {
    EventPort line;
    int calls = 0;
    line.port.OnRxChar = [&](TCustomSerialPort&, int) { ++calls; };
    line.port.Open();
    line.pty.Write("x");
    // The UI thread does not look at its events: the event thread hands the batch over and waits.
    QThread::msleep(100);
    QElapsedTimer timer;
    timer.start();
    line.port.Close();
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(line.port.Connected());
}

TEST(SerialEventThread, ABatchOfAClosedSessionIsDroppedAfterAReopen) {
    EventPort line;
    std::vector<std::string> log;
    line.port.OnRxChar = [&](TCustomSerialPort& sender, int count) {
        QByteArray bytes;
        sender.ReadStr(bytes, count);
        log.push_back("read " + bytes.toStdString());
    };
    // The first batch has been handed over and is about to run: the port is closed and reopened before
    // it does, and bytes wait for the new session. The old batch must not run the new session's handlers.
    HandOverWatch watch(line.port);
    watch.beforeBatch = [&] {
        log.push_back("batch");
        if (log.size() > 1) return;
        line.port.Close();
        line.port.Open();
        line.pty.Write("new");
        ASSERT_TRUE(WaitOffTheEventLoop([&] { return line.port.InputCount() == 3; }));
    };
    line.port.Open();
    line.pty.Write("old");
    ASSERT_TRUE(WaitUntil([&] { return std::find(log.begin(), log.end(), "read new") != log.end(); }));
    EXPECT_EQ(log, (std::vector<std::string>{"batch", "batch", "read new"}));
}

TEST(SerialEventThread, ClosingAQuietPortEndsTheThreadAtOnce) {
    EventPort line;
    line.port.Open();
    QElapsedTimer timer;
    timer.start();
    line.port.Close();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_FALSE(line.port.Connected());
}

TEST(SerialEventThread, ReopenInsideAHandlerDoesNotReenterIt) {
    EventPort line;
    int depth = 0;
    int deepest = 0;
    QByteArray received;
    line.port.OnRxChar = [&](TCustomSerialPort& sender, int count) {
        ++depth;
        deepest = std::max(deepest, depth);
        QByteArray bytes;
        sender.ReadStr(bytes, count);
        received += bytes;
        if (bytes == "first") {
            sender.Close();
            sender.Open();
            line.pty.Write("again");
            RunEventLoopFor(150); // the new session's batch must wait for this handler
        }
        --depth;
    };
    line.port.Open();
    line.pty.Write("first");
    ASSERT_TRUE(WaitUntil([&] { return received == "firstagain"; })) << received.toStdString();
    EXPECT_EQ(deepest, 1);
}

TEST(SerialEventThread, WithoutOnRxCharTriggeringTheBytesComeAsABuffer) {
    EventPort line;
    line.port.SetTriggersOnRxChar(false);
    QByteArray received;
    int rxCharCalls = 0;
    line.port.OnRxChar = [&](TCustomSerialPort&, int) { ++rxCharCalls; };
    line.port.OnRxBuf = [&](TCustomSerialPort&, const uint8_t* buffer, int count) {
        received.append(reinterpret_cast<const char*>(buffer), count);
    };
    line.port.Open();
    line.pty.Write("buffered");
    ASSERT_TRUE(WaitUntil([&] { return received == "buffered"; }));
    EXPECT_EQ(rxCharCalls, 0);
    EXPECT_EQ(line.port.InputCount(), 0);
}

TEST(SerialEventThread, TransmitterEmptyAfterAWrite) {
    EventPort line;
    int txEmpty = 0;
    line.port.OnTxEmpty = [&](TCustomSerialPort&) { ++txEmpty; };
    line.port.Open();
    line.port.WriteStr("hello");
    ASSERT_TRUE(WaitUntil([&] { return txEmpty >= 1; }));
    EXPECT_EQ(line.pty.Read(5), "hello");
}

TEST(SerialEventThread, AHungUpLineIsReportedAsAnIoError) {
    EventPort line;
    TSerialErrors reported;
    line.port.OnError = [&](TCustomSerialPort&, TSerialErrors errors) { reported = reported | errors; };
    line.port.Open();
    line.pty.CloseMaster();
    ASSERT_TRUE(WaitUntil([&] { return reported.Contains(ceIO); }));
    EXPECT_NO_THROW(line.port.Close());
}

TEST(SerialEventThread, ABatchRunsErrorBeforeReceivedDataBeforeTransmitterEmpty) {
    EventPort line;
    line.port.SetEvents({}); // no thread: the batch is run by hand
    std::vector<std::string> order;
    line.port.OnError = [&](TCustomSerialPort&, TSerialErrors) { order.push_back("error"); };
    line.port.OnRxChar = [&](TCustomSerialPort&, int) { order.push_back("rxchar"); };
    line.port.OnTxEmpty = [&](TCustomSerialPort&) { order.push_back("txempty"); };
    line.port.OnRx80Full = [&](TCustomSerialPort&) { order.push_back("rx80full"); };
    line.port.Open();
    line.pty.Write("z");
    ASSERT_TRUE(WaitUntil([&] { return line.port.InputCount() == 1; }));
    line.port.AddPendingErrors(SerialErrorWordBit(ceIO));
    line.port.DispatchSerialEvents(TSerialEvents{evRx80Full, evTxEmpty, evRxChar, evError}, nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"error", "rxchar", "txempty", "rx80full"}));

    // An error event with nothing to report calls no handler.
    order.clear();
    line.port.DispatchSerialEvents(TSerialEvents{evError}, nullptr);
    EXPECT_TRUE(order.empty());
}

TEST(SerialEventThread, WithoutEventsNoThreadAnnouncesAnything) {
    EventPort line;
    line.port.SetEvents({});
    int calls = 0;
    line.port.OnRxChar = [&](TCustomSerialPort&, int) { ++calls; };
    line.port.Open();
    line.pty.Write("quiet");
    ASSERT_TRUE(WaitUntil([&] { return line.port.InputCount() == 5; }));
    RunEventLoopFor(50);
    EXPECT_EQ(calls, 0);
}

TEST(SerialEventThread, WindowSyncDeliversEachEventOnTheUiThread) {
    EventPort line;
    line.port.SetSyncMethod(smWindowSync);
    QByteArray received;
    bool onUiThread = true;
    line.port.OnRxChar = [&](TCustomSerialPort& sender, int count) {
        onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
        QByteArray bytes;
        sender.ReadStr(bytes, count);
        received += bytes;
    };
    line.port.Open();
    line.pty.Write("window");
    ASSERT_TRUE(WaitUntil([&] { return received == "window"; }));
    EXPECT_TRUE(onUiThread);
}

TEST(SerialEventThread, SyncNoneRunsHandlersOnTheEventThread) {
    EventPort line;
    line.port.SetSyncMethod(smNone);
    std::atomic<bool> called{false};
    std::atomic<bool> onUiThread{true};
    line.port.OnRxChar = [&](TCustomSerialPort& sender, int count) {
        onUiThread = QThread::currentThread() == qApp->thread();
        QByteArray bytes;
        sender.ReadStr(bytes, count);
        called = true;
    };
    line.port.Open();
    line.pty.Write("direct");
    ASSERT_TRUE(WaitUntil([&] { return called.load(); }));
    EXPECT_FALSE(onUiThread);
    line.port.Close();
}

TEST(SerialEventThread, SyncNoneHandlersAnswerThroughThePortFromTheEventThread) {
    // The handler answers on the event thread, through the port that the UI thread has just opened: the
    // port must be complete before the first handler can reach it.
    EventPort line;
    line.port.SetSyncMethod(smNone);
    std::atomic<bool> answered{false};
    line.port.OnRxChar = [&](TCustomSerialPort& sender, int count) {
        QByteArray bytes;
        sender.ReadStr(bytes, count);
        if (bytes == "ping") sender.WriteStr("pong");
        answered = true;
    };
    line.port.Open();
    line.pty.Write("ping");
    EXPECT_EQ(line.pty.Read(4, 10000), "pong");
    ASSERT_TRUE(WaitUntil([&] { return answered.load(); }));
    line.port.Close();
}

TEST(SerialEventThread, SyncNoneCloseWaitsForTheHandlerOnTheEventThread) {
    EventPort line;
    line.port.SetSyncMethod(smNone);
    std::atomic<bool> inHandler{false};
    std::atomic<bool> closing{false};
    std::atomic<bool> handlerDone{false};
    line.port.OnRxChar = [&](TCustomSerialPort& sender, int count) {
        QByteArray bytes;
        sender.ReadStr(bytes, count);
        inHandler = true;
        // The UI thread starts closing while this handler still works with the port.
        while (!closing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sender.WriteStr("last");
        handlerDone = true;
    };
    line.port.OnBeforeClose = [&](TCustomSerialPort&) { closing = true; };
    line.port.Open();
    line.pty.Write("x");
    ASSERT_TRUE(WaitOffTheEventLoop([&] { return inHandler.load(); }));
    line.port.Close();
    EXPECT_TRUE(handlerDone);
    EXPECT_FALSE(line.port.Connected());
    EXPECT_EQ(line.pty.Read(4, 10000), "last");
}

TEST(SerialEventThread, SyncNoneAHandlerMayCloseThePortAndTheUiThreadReopensIt) {
    EventPort line;
    line.port.SetSyncMethod(smNone);
    std::atomic<int> calls{0};
    std::atomic<bool> closedOnEventThread{false};
    QByteArray secondRead;
    line.port.OnAfterClose = [&](TCustomSerialPort&) {
        closedOnEventThread = QThread::currentThread() != qApp->thread();
    };
    line.port.OnRxChar = [&](TCustomSerialPort& sender, int count) {
        QByteArray bytes;
        sender.ReadStr(bytes, count);
        if (calls == 0) {
            calls = 1;
            sender.Close();
            return;
        }
        secondRead = bytes;
        calls = 2;
    };
    line.port.Open();
    line.pty.Write("x");
    ASSERT_TRUE(WaitOffTheEventLoop([&] { return closedOnEventThread.load(); }));
    EXPECT_FALSE(line.port.Connected());

    // The UI thread takes the port back: the new session's handler runs on the new event thread.
    line.port.Open();
    line.pty.Write("again");
    ASSERT_TRUE(WaitOffTheEventLoop([&] { return calls.load() == 2; }));
    line.port.Close();
    EXPECT_EQ(secondRead, "again");
}

TEST(SerialEventThread, OpenAndCloseReportTheModemLines) {
    EventPort line;
    std::vector<std::string> log;
    line.port.OnAfterOpen = [&](TCustomSerialPort&) { log.push_back("open"); };
    line.port.OnCTSChange = [&](TCustomSerialPort&, bool on) { log.push_back(on ? "cts on" : "cts off"); };
    line.port.OnDSRChange = [&](TCustomSerialPort&, bool on) { log.push_back(on ? "dsr on" : "dsr off"); };
    line.port.OnRLSDChange = [&](TCustomSerialPort&, bool on) { log.push_back(on ? "rlsd on" : "rlsd off"); };
    line.port.OnBeforeClose = [&](TCustomSerialPort&) { log.push_back("before close"); };
    line.port.OnAfterClose = [&](TCustomSerialPort&) { log.push_back("closed"); };
    line.port.Open();
    line.port.Close();
    EXPECT_EQ(log, (std::vector<std::string>{"open", "cts off", "dsr off", "rlsd off", "cts off", "dsr off",
                                             "rlsd off", "before close", "closed"}));
}

} // namespace
} // namespace rudavi
