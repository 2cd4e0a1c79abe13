#include "link/TSerialThread.h"

#include "link/ESerialPort.h"
#include "link/TCustomSerialPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <linux/serial.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>

namespace rudavi {

namespace {

using Clock = std::chrono::steady_clock;

// How often the modem lines and error counters of a real serial device are sampled.
constexpr int kLinePollMs = 50;
// How often the output queue is looked at while a write is leaving.
constexpr int kTxPollMs = 5;

// The times of a burst of received bytes, from the line's quiet time of four byte times.
struct BurstTimes {
    std::chrono::nanoseconds byte;
    std::chrono::nanoseconds quiet;
    // While bytes keep coming: the next look after sixteen byte times, as a UART's FIFO fills.
    std::chrono::nanoseconds busyLook;
    // The longest a burst is gathered while the line never pauses: 256 byte times, never more than
    // 100 ms (at 1200 bit/s a byte takes 8 ms, and a frame must reach the link well inside its time).
    std::chrono::nanoseconds longest;
};

BurstTimes BurstTimesOf(int64_t quietNs) {
    const std::chrono::nanoseconds quiet{quietNs};
    return {quiet / 4, quiet, quiet * 4,
            std::min<std::chrono::nanoseconds>(quiet * 64, std::chrono::milliseconds(100))};
}

timespec Timespec(Clock::duration wait) {
    const int64_t ns =
        std::max<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count(), 0);
    return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

// The bytes the reader still waits for beyond those taken in; 0 when it has said nothing (or has them).
std::size_t Missing(const TSerialThread::Shared& shared, const SerialReceiveQueue& received) {
    const int wanted = shared.Wanted();
    if (wanted <= 0) return 0;
    const std::size_t have = received.Size();
    return have >= static_cast<std::size_t>(wanted) ? 0 : static_cast<std::size_t>(wanted) - have;
}

bool OutputDrained(int fd) {
    int queued = 0;
    if (ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0) return false;
    // A UART also has a shift register; where the driver can tell, wait for it too.
    unsigned int lineStatus = 0;
    if (ioctl(fd, TIOCSERGETLSR, &lineStatus) == 0 && !(lineStatus & TIOCSER_TEMT)) return false;
    return true;
}

} // namespace

// ---- Shared -------------------------------------------------------------------------------------------

TSerialThread::Shared::~Shared() {
    if (epollFd_ >= 0) ::close(epollFd_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
    if (postFd_ >= 0) ::close(postFd_);
}

void TSerialThread::Shared::RequestStop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    Wake();
}

bool TSerialThread::Shared::StopRequested() const {
    std::lock_guard lock(mutex_);
    return stop_;
}

void TSerialThread::Shared::MarkHandled() {
    handOverPending_ = false;
    // The event thread is woken only when it holds events for the next batch; otherwise it hands the next
    // one over by itself. (Both flags are sequentially consistent: either it sees the batch done, or this
    // sees it waiting.)
    if (batchWaiting_.exchange(false)) Wake();
}

void TSerialThread::Shared::Post(TSerialEvents batch) {
    {
        std::lock_guard lock(mutex_);
        mailbox_ = mailbox_ | batch;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(postFd_, &one, sizeof one);
}

TSerialEvents TSerialThread::Shared::Take() {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(postFd_, &count, sizeof count);
    std::lock_guard lock(mutex_);
    const TSerialEvents batch = mailbox_;
    mailbox_ = {};
    return batch;
}

void TSerialThread::Shared::Wake() {
    if (wakeFd_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
    }
}

// ---- TSerialThread ------------------------------------------------------------------------------------

TSerialThread::TSerialThread(TCustomSerialPort& port, const Settings& settings)
    : port_(port), settings_(settings), shared_(std::make_shared<Shared>()) {
    shared_->quietNs_ = settings.quietNs;
    shared_->wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (shared_->wakeFd_ < 0) throw ESerialPort(21, errno);
    shared_->epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    if (shared_->epollFd_ < 0) throw ESerialPort(21, errno);

    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.fd = shared_->wakeFd_;
    if (epoll_ctl(shared_->epollFd_, EPOLL_CTL_ADD, shared_->wakeFd_, &wake) != 0)
        throw ESerialPort(21, errno);

    // Edge-triggered: one report per arrival of bytes, not one per wait while bytes are waiting.
    epoll_event line{};
    line.events = EPOLLIN | EPOLLET;
    line.data.fd = settings.fd;
    if (epoll_ctl(shared_->epollFd_, EPOLL_CTL_ADD, settings.fd, &line) != 0) throw ESerialPort(21, errno);

    if (settings.syncMethod != smNone) {
        shared_->postFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (shared_->postFd_ < 0) throw ESerialPort(21, errno);
    }
}

TSerialThread::~TSerialThread() {
    Stop();
    if (notifier_) {
        // Possibly inside its own signal (a handler closing the port): let it go from the event loop.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
    }
    if (!Join() && thread_.joinable()) thread_.detach();
}

void TSerialThread::Start() {
    if (thread_.joinable()) return;
    if (shared_->postFd_ >= 0 && !notifier_) {
        notifier_ = new QSocketNotifier(shared_->postFd_, QSocketNotifier::Read, &port_);
        QObject::connect(notifier_, &QSocketNotifier::activated, notifier_,
                         [shared = shared_, port = &port_] {
                             const TSerialEvents batch = shared->Take();
                             if (!batch.IsEmpty()) port->RunHandedOverBatch(shared, batch);
                         });
    }
    try {
        thread_ = std::thread(&TSerialThread::Run, shared_, &port_, settings_);
    } catch (const std::system_error& error) {
        throw ESerialPort(21, error.code().value());
    }
}

void TSerialThread::Stop() {
    shared_->RequestStop();
}

bool TSerialThread::Join() {
    if (IsEventThread()) return false;
    if (thread_.joinable()) thread_.join();
    return true;
}

void TSerialThread::NotifyWritten() {
    shared_->txPending_ = true;
    shared_->Wake();
}

bool TSerialThread::HandOver(const std::shared_ptr<Shared>& shared, TCustomSerialPort* port,
                             TSyncMethod method, TSerialEvents batch) {
    if (method == smNone) {
        port->DispatchSerialEvents(batch, shared.get());
        return !shared->StopRequested();
    }
    // Pending before it is posted: the UI thread may have run it before Post returns.
    shared->handOverPending_ = true;
    shared->Post(batch);
    return true;
}

void TSerialThread::Run(std::shared_ptr<Shared> shared, TCustomSerialPort* port, Settings settings) {
    shared->threadId_ = std::this_thread::get_id();
    const int fd = settings.fd;
    const TSerialEvents events = settings.events;
    SerialReceiveQueue* const received = settings.receiveQueue.get();

    const bool wantsLines = events.Contains(evCTS) || events.Contains(evDSR) || events.Contains(evRLSD) ||
                            events.Contains(evRing);
    const bool wantsCounters =
        events.Contains(evError) || events.Contains(evBreak) || events.Contains(evRing);

    int lines = 0;
    const bool watchLines = wantsLines && ioctl(fd, TIOCMGET, &lines) == 0;
    serial_icounter_struct counters{};
    const bool watchCounters = wantsCounters && ioctl(fd, TIOCGICOUNT, &counters) == 0;

    // Events seen and not yet handed over: while the UI thread runs a batch they gather for the next one.
    TSerialEvents gathered;
    // A burst of received bytes being gathered (see the header).
    bool inBurst = false;
    Clock::time_point burstStart{};
    Clock::time_point lastLook{};
    // The earliest the bytes taken in so far can have finished arriving, and when to look next.
    Clock::time_point lineFree{};
    Clock::time_point nextLook{};
    epoll_event ready[4];
    for (;;) {
        int timeout = -1;
        if (shared->txPending_) timeout = kTxPollMs;
        if (watchLines || watchCounters) timeout = timeout < 0 ? kLinePollMs : std::min(timeout, kLinePollMs);

        int count = 0;
        if (inBurst) {
            // Only the wake-up counter is listened to: the line would wake the thread at every byte. The
            // bytes that come meanwhile are taken in below; their edge, already taken, reports nothing.
            const BurstTimes times = BurstTimesOf(shared->quietNs_.load());
            auto wait = std::min(nextLook, burstStart + times.longest) - Clock::now();
            if (timeout >= 0) wait = std::min<Clock::duration>(wait, std::chrono::milliseconds(timeout));
            const timespec until = Timespec(wait);
            pollfd wake{shared->wakeFd_, POLLIN, 0};
            const int woken = ::ppoll(&wake, 1, &until, nullptr);
            if (woken < 0 && errno != EINTR) break;
            if (woken > 0) {
                uint64_t value = 0;
                [[maybe_unused]] const ssize_t got = ::read(shared->wakeFd_, &value, sizeof value);
            }
        } else {
            count = epoll_wait(shared->epollFd_, ready, 4, timeout);
            if (count < 0 && errno != EINTR) break;
        }

        bool bytesArrived = false;
        for (int i = 0; i < count; ++i) {
            if (ready[i].data.fd == shared->wakeFd_) {
                uint64_t value = 0;
                [[maybe_unused]] const ssize_t got = ::read(shared->wakeFd_, &value, sizeof value);
                continue;
            }
            if (ready[i].events & EPOLLIN) bytesArrived = true;
            if (ready[i].events & (EPOLLHUP | EPOLLERR)) {
                // The device went away (a USB adapter pulled, the far end of a pseudo-terminal closed).
                port->AddPendingErrors(SerialErrorWordBit(ceIO));
                gathered.Include(evError);
            }
        }
        // Only now, with the wake-up counter read: a stop asked for between the wait's return and that read
        // would otherwise be taken away unseen, and the next wait would never end.
        if (shared->StopRequested()) break;

        bool announceBytes = false;
        if (inBurst) {
            const BurstTimes times = BurstTimesOf(shared->quietNs_.load());
            const auto now = Clock::now();
            const std::size_t taken = received->TakeIn();
            if (taken > 0) {
                // Bytes come one byte time apart at the most: the line can have fallen quiet no earlier
                // than this many byte times after the last look.
                lineFree = std::min(now, lastLook + times.byte * static_cast<int64_t>(taken));
            }
            lastLook = now;
            const auto quiet = now - lineFree;
            const std::size_t missing = Missing(*shared, *received);
            const bool haveWanted = shared->Wanted() > 0 && missing == 0;
            if (haveWanted || quiet >= times.quiet || now - burstStart >= times.longest) {
                inBurst = false;
                announceBytes = true;
            } else if (taken > 0 && quiet < times.quiet / 2) {
                // The line is busy: look again once the bytes the reader waits for, or else a FIFO's worth,
                // can have come.
                nextLook = now + (missing > 0 ? times.byte * static_cast<int64_t>(missing) : times.busyLook);
            } else {
                nextLook = lineFree + times.quiet;
            }
        } else if (bytesArrived) {
            // While a batch is with the UI thread (or even before it gets there) the bytes wait here, not in
            // the driver's small queue. Nothing taken (a reader at work, a line that hung up) is announced
            // at once, as is every arrival when there is no quiet time to wait for, or when the reader
            // waits for no more than have come.
            const int64_t quietNs = shared->quietNs_.load();
            if (received && received->TakeIn() > 0 && quietNs > 0) {
                const std::size_t missing = Missing(*shared, *received);
                if (missing == 0 && shared->Wanted() > 0) {
                    announceBytes = true;
                } else {
                    const BurstTimes times = BurstTimesOf(quietNs);
                    inBurst = true;
                    burstStart = lastLook = lineFree = Clock::now();
                    nextLook =
                        burstStart + (missing > 0 ? times.byte * static_cast<int64_t>(missing) : times.quiet);
                }
            } else {
                announceBytes = true;
            }
        }
        if (announceBytes) gathered.Include(evRxChar);

        if (shared->txPending_ && OutputDrained(fd)) {
            shared->txPending_ = false;
            gathered.Include(evTxEmpty);
        }

        if (watchLines) {
            int now = 0;
            if (ioctl(fd, TIOCMGET, &now) == 0) {
                const int changed = now ^ lines;
                if (changed & TIOCM_CTS) gathered.Include(evCTS);
                if (changed & TIOCM_DSR) gathered.Include(evDSR);
                if (changed & TIOCM_CD) gathered.Include(evRLSD);
                if (!watchCounters && (changed & TIOCM_RI) && (now & TIOCM_RI)) gathered.Include(evRing);
                lines = now;
            }
        }

        if (watchCounters) {
            serial_icounter_struct now{};
            if (ioctl(fd, TIOCGICOUNT, &now) == 0) {
                if (now.frame != counters.frame || now.parity != counters.parity ||
                    now.overrun != counters.overrun || now.buf_overrun != counters.buf_overrun)
                    gathered.Include(evError);
                if (now.brk != counters.brk) gathered.Include(evBreak);
                if (now.rng != counters.rng) gathered.Include(evRing);
                counters = now;
            }
        }

        if (announceBytes && settings.rx80Threshold > 0) {
            int waiting = 0;
            if (received)
                waiting = received->Waiting();
            else if (ioctl(fd, FIONREAD, &waiting) != 0)
                waiting = 0;
            if (waiting >= settings.rx80Threshold) gathered.Include(evRx80Full);
        }

        gathered = gathered & events;
        if (gathered.IsEmpty()) continue;
        if (shared->handOverPending_) {
            shared->batchWaiting_ = true;
            if (shared->handOverPending_) continue;
            shared->batchWaiting_ = false;
        }

        TSerialEvents batch = gathered;
        if (settings.syncMethod == smWindowSync) {
            // One event per call, each finished before the next, in the fixed order.
            for (TSerialEvent event : kSerialEventCallOrder) {
                if (gathered.Contains(event)) {
                    batch = TSerialEvents{event};
                    break;
                }
            }
        }
        for (TSerialEvent event : kSerialEventCallOrder)
            if (batch.Contains(event)) gathered.Exclude(event);
        // What is still gathered (the rest of a window-synchronised batch) goes when this one is done.
        if (!HandOver(shared, port, settings.syncMethod, batch)) break;
    }
}

} // namespace rudavi
