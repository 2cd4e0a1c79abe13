#pragma once
// The event thread of an open serial port: the only thread of the program besides the UI thread.
//
// It waits (epoll) for the port's line events: bytes received, the transmitter gone idle after a write,
// modem-line changes, line errors, breaks and rings. Each batch of events is handed to the UI thread,
// where the port runs its handlers, and the thread waits until they have returned before it waits for
// the line again. So a handler is never re-entered, and a modal box inside a handler lets no new bytes
// in: they stay in the driver's queue until the handler is done.
//
// Received bytes are watched edge-triggered: an event means "new bytes have arrived". Bytes a handler
// leaves unread do not wake the thread again (no busy loop); they are announced again, together with
// the new ones, when more bytes arrive.
//
// Modem lines and the error counters are sampled every 50 ms, and only on devices that have them (a
// pseudo-terminal has none); the transmitter is watched every 5 ms only while a write is leaving.
//
// Created by TCustomSerialPort::Open after the line settings are applied, destroyed by Close before the
// device is closed. Stopping never waits for the UI thread: a batch handed over and not yet run is
// dropped when it comes up.
#include "link/SerialTypes.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace rudavi {

class TCustomSerialPort;

class TSerialThread {
public:
    // What the UI thread and the event thread share for one open session of the port. It outlives the
    // thread object when a stale batch is still queued on the UI thread.
    class Shared {
    public:
        Shared() = default;
        ~Shared();
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;

        void RequestStop();
        bool StopRequested() const;
        // UI thread: the batch handed over has been run (or dropped).
        void MarkHandled();

    private:
        friend class TSerialThread;
        // Event thread: a batch is about to be handed over.
        void BeginBatch();
        // Event thread: waits until the batch is handled or the thread is told to stop; false on stop.
        bool WaitUntilHandled();
        void Wake();

        mutable std::mutex mutex_;
        std::condition_variable changed_;
        bool stop_ = false;
        bool handled_ = true;
        std::atomic<bool> txPending_{false};
        int epollFd_ = -1;
        int wakeFd_ = -1;
    };

    struct Settings {
        int fd = -1;
        TSerialEvents events;
        TSyncMethod syncMethod = smThreadSync;
        // Bytes waiting at which the receive queue counts as 80 % full.
        int rx80Threshold = 0;
    };

    // Starts the thread. Throws ESerialPort (code 21) when the wait cannot be set up.
    TSerialThread(TCustomSerialPort& port, const Settings& settings);
    // Stops the thread and waits for it, except on the event thread itself (a handler run directly on it,
    // `smNone`), where the thread is left to end on its own as soon as the handler returns.
    ~TSerialThread();
    TSerialThread(const TSerialThread&) = delete;
    TSerialThread& operator=(const TSerialThread&) = delete;

    void Stop();
    // A write has been queued: report the transmitter going idle.
    void NotifyWritten();
    bool IsEventThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    static void Run(std::shared_ptr<Shared> shared, TCustomSerialPort* port, Settings settings);
    static bool HandOver(const std::shared_ptr<Shared>& shared, TCustomSerialPort* port, TSyncMethod method,
                         TSerialEvents batch);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace rudavi
