#pragma once
// The event thread of an open serial port: the only thread of the program besides the UI thread.
//
// It waits (epoll) for the port's line events: bytes received, the transmitter gone idle after a write,
// modem-line changes, line errors, breaks and rings. Events are handed to the UI thread in batches, where
// the port runs their handlers; one batch at a time: the next one is handed over only when the handlers of
// the last have returned, so a handler is never re-entered, not even from a modal box inside it.
//
// The hand-over: the batch waits in the session's mailbox, and an event counter (eventfd) wakes the UI
// thread, whose event loop watches it with a socket notifier, a child of the port. This thread never posts
// to Qt's event queue, so no Qt object or event crosses between the threads.
//
// Meanwhile the thread goes on watching the line. Received bytes go into the session's receive queue
// (SerialReceiveQueue), so a window that is busy for seconds loses nothing, and the events seen meanwhile
// make up the next batch. With `smWindowSync` each event is a batch of its own; with `smNone` the handlers
// run on this thread, which watches the line again when they have returned.
//
// Received bytes are watched edge-triggered: an event means "new bytes have arrived". Bytes a handler
// leaves unread do not wake the thread again (no busy loop); they are announced again, together with
// the new ones, when more bytes arrive.
//
// The exchange sends a frame in one go, a byte every byte time. Announced byte by byte, a frame of 136
// bytes would wake both threads 136 times for one answer. So the thread gathers a burst as a UART's
// receive FIFO does: once bytes have come it stops listening to the line and looks at it now and then,
// every sixteen byte times while bytes keep coming, and announces the burst once the line has been quiet
// for four byte times (or at the latest after 256 byte times, never more than 100 ms, on a line that
// never pauses). An answer thus reaches the handlers a few byte times after its last byte (about 1 ms at
// 38400 bit/s), far inside every reply window of the protocol. A reader that knows how many bytes it
// waits for (the rest of a frame whose length byte it has read) says so (SetWanted): the burst is then
// announced as soon as they are there, and the thread sleeps until they can have come.
//
// Modem lines and the error counters are sampled every 50 ms, and only on devices that have them (a
// pseudo-terminal has none); the transmitter is watched every 5 ms only while a write is leaving.
//
// Created by TCustomSerialPort::Open after the line settings are applied and started once the port holds
// it; stopped and joined by Close before the device is closed. Stopping never waits for the UI thread: a
// batch handed over and not yet run is dropped when it comes up.
#include "link/SerialReceiveQueue.h"
#include "link/SerialTypes.h"

#include <QPointer>
#include <QSocketNotifier>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace rudavi {

class TCustomSerialPort;

class TSerialThread {
public:
    // What the UI thread and the event thread share for one open session of the port. It outlives the
    // thread object while the socket notifier of a closed session still waits for its deferred deletion.
    class Shared {
    public:
        Shared() = default;
        ~Shared();
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;

        void RequestStop();
        bool StopRequested() const;
        // UI thread: the batch handed over has been run (or dropped); the next one may come.
        void MarkHandled();
        // The bytes the reader waits for (see SetWanted); 0 when it has not said.
        int Wanted() const { return wanted_.load(std::memory_order_relaxed); }

    private:
        friend class TSerialThread;
        void Wake();
        // Event thread: puts the batch in the mailbox and wakes the UI thread.
        void Post(TSerialEvents batch);
        // UI thread: takes what the mailbox holds (empty when nothing came).
        TSerialEvents Take();

        mutable std::mutex mutex_;
        bool stop_ = false;
        TSerialEvents mailbox_;
        // A batch has been handed to the UI thread and its handlers have not yet returned.
        std::atomic<bool> handOverPending_{false};
        // Events wait on the event thread for that batch to be done: its end must wake the thread.
        std::atomic<bool> batchWaiting_{false};
        std::atomic<bool> txPending_{false};
        // Set by the event thread itself as it starts: the thread object is completed only after that.
        std::atomic<std::thread::id> threadId_{};
        int epollFd_ = -1;
        // Wakes the event thread (a handler returned, a write, a stop).
        int wakeFd_ = -1;
        // Wakes the UI thread (a batch in the mailbox); only when the handlers run there.
        int postFd_ = -1;
        // The line's quiet time that ends a burst, in nanoseconds; 0 announces every arrival at once.
        std::atomic<int64_t> quietNs_{0};
        std::atomic<int> wanted_{0};
    };

    struct Settings {
        int fd = -1;
        TSerialEvents events;
        TSyncMethod syncMethod = smThreadSync;
        // Bytes waiting at which the receive queue counts as 80 % full.
        int rx80Threshold = 0;
        // The session's received bytes: the thread fills it while the UI thread is busy.
        std::shared_ptr<SerialReceiveQueue> receiveQueue;
        // The line's quiet time that ends a burst of received bytes (four byte times); 0 for none.
        int64_t quietNs = 0;
    };

    // Sets up the wait; the thread runs from Start. Throws ESerialPort (code 21) when the wait cannot be
    // set up.
    TSerialThread(TCustomSerialPort& port, const Settings& settings);
    // Stops the thread and waits for it, except on the event thread itself, where it is left to end on its
    // own as soon as the handler running on it has returned.
    ~TSerialThread();
    TSerialThread(const TSerialThread&) = delete;
    TSerialThread& operator=(const TSerialThread&) = delete;

    // Starts the thread, and on the calling (UI) thread the notifier that receives its batches. Called once
    // the owner holds this object: from here on handlers may run (with `smNone` on the event thread) and
    // reach the port. Throws ESerialPort (code 21) when no thread can be started.
    void Start();
    void Stop();
    // Waits until the thread has ended; false (and no wait) when called on the event thread itself.
    bool Join();
    // A write has been queued: report the transmitter going idle.
    void NotifyWritten();
    // The line's speed has changed: bursts end after `quietNs` of silence from now on.
    void SetQuietTime(int64_t quietNs) { shared_->quietNs_ = quietNs; }
    // The reader waits for `count` bytes (the rest of a frame whose length it has read): a burst is
    // announced as soon as that many are waiting, without waiting out the quiet time, and the thread
    // looks at the line when they can have come. 0: the reader cannot tell; the quiet time decides.
    void SetWanted(int count) { shared_->wanted_.store(count, std::memory_order_relaxed); }
    bool Reports(TSerialEvent event) const { return settings_.events.Contains(event); }
    bool IsEventThread() const { return std::this_thread::get_id() == shared_->threadId_.load(); }

private:
    static void Run(std::shared_ptr<Shared> shared, TCustomSerialPort* port, Settings settings);
    // Hands one batch to the UI thread (a queued call on the port) and returns at once; with `smNone` runs
    // it here. False when the thread is to stop.
    static bool HandOver(const std::shared_ptr<Shared>& shared, TCustomSerialPort* port, TSyncMethod method,
                         TSerialEvents batch);

    TCustomSerialPort& port_;
    Settings settings_;
    std::shared_ptr<Shared> shared_;
    // UI thread: watches postFd_; a child of the port, deleted later when the session ends (it may be the
    // one whose handler closes the port).
    QPointer<QSocketNotifier> notifier_;
    std::thread thread_;
};

} // namespace rudavi
