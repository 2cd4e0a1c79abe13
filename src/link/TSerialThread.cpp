#include "link/TSerialThread.h"

#include "link/ESerialPort.h"
#include "link/TCustomSerialPort.h"

#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <linux/serial.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace rudavi {

namespace {

// How often the modem lines and error counters of a real serial device are sampled.
constexpr int kLinePollMs = 50;
// How often the output queue is looked at while a write is leaving.
constexpr int kTxPollMs = 5;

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
}

void TSerialThread::Shared::RequestStop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    Wake();
}

bool TSerialThread::Shared::StopRequested() const {
    std::lock_guard lock(mutex_);
    return stop_;
}

void TSerialThread::Shared::MarkHandled() {
    {
        std::lock_guard lock(mutex_);
        handled_ = true;
    }
    changed_.notify_all();
}

void TSerialThread::Shared::BeginBatch() {
    std::lock_guard lock(mutex_);
    handled_ = false;
}

bool TSerialThread::Shared::WaitUntilHandled() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return handled_ || stop_; });
    return !stop_;
}

void TSerialThread::Shared::Wake() {
    if (wakeFd_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
    }
}

// ---- TSerialThread ------------------------------------------------------------------------------------

TSerialThread::TSerialThread(TCustomSerialPort& port, const Settings& settings)
    : shared_(std::make_shared<Shared>()) {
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

    thread_ = std::thread(&TSerialThread::Run, shared_, &port, settings);
}

TSerialThread::~TSerialThread() {
    Stop();
    if (!thread_.joinable()) return;
    if (IsEventThread())
        thread_.detach();
    else
        thread_.join();
}

void TSerialThread::Stop() {
    shared_->RequestStop();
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

    auto handOverOne = [&](TSerialEvents events) {
        shared->BeginBatch();
        QMetaObject::invokeMethod(
            port, [shared, port, events] { port->RunHandedOverBatch(shared, events); }, Qt::QueuedConnection);
        return shared->WaitUntilHandled();
    };

    if (method == smWindowSync) {
        // One message per event, each delivered and finished before the next.
        for (TSerialEvent event : kSerialEventCallOrder)
            if (batch.Contains(event) && !handOverOne(TSerialEvents{event})) return false;
        return true;
    }
    return handOverOne(batch);
}

void TSerialThread::Run(std::shared_ptr<Shared> shared, TCustomSerialPort* port, Settings settings) {
    const int fd = settings.fd;
    const TSerialEvents events = settings.events;

    const bool wantsLines = events.Contains(evCTS) || events.Contains(evDSR) || events.Contains(evRLSD) ||
                            events.Contains(evRing);
    const bool wantsCounters =
        events.Contains(evError) || events.Contains(evBreak) || events.Contains(evRing);

    int lines = 0;
    const bool watchLines = wantsLines && ioctl(fd, TIOCMGET, &lines) == 0;
    serial_icounter_struct counters{};
    const bool watchCounters = wantsCounters && ioctl(fd, TIOCGICOUNT, &counters) == 0;

    epoll_event ready[4];
    for (;;) {
        int timeout = -1;
        if (shared->txPending_) timeout = kTxPollMs;
        if (watchLines || watchCounters) timeout = timeout < 0 ? kLinePollMs : std::min(timeout, kLinePollMs);

        const int count = epoll_wait(shared->epollFd_, ready, 4, timeout);
        if (count < 0 && errno != EINTR) break;
        if (shared->StopRequested()) break;

        TSerialEvents batch;
        for (int i = 0; i < count; ++i) {
            if (ready[i].data.fd == shared->wakeFd_) {
                uint64_t value = 0;
                [[maybe_unused]] const ssize_t got = ::read(shared->wakeFd_, &value, sizeof value);
                continue;
            }
            if (ready[i].events & EPOLLIN) batch.Include(evRxChar);
            if (ready[i].events & (EPOLLHUP | EPOLLERR)) {
                // The device went away (a USB adapter pulled, the far end of a pseudo-terminal closed).
                port->AddPendingErrors(SerialErrorWordBit(ceIO));
                batch.Include(evError);
            }
        }

        if (shared->txPending_ && OutputDrained(fd)) {
            shared->txPending_ = false;
            batch.Include(evTxEmpty);
        }

        if (watchLines) {
            int now = 0;
            if (ioctl(fd, TIOCMGET, &now) == 0) {
                const int changed = now ^ lines;
                if (changed & TIOCM_CTS) batch.Include(evCTS);
                if (changed & TIOCM_DSR) batch.Include(evDSR);
                if (changed & TIOCM_CD) batch.Include(evRLSD);
                if (!watchCounters && (changed & TIOCM_RI) && (now & TIOCM_RI)) batch.Include(evRing);
                lines = now;
            }
        }

        if (watchCounters) {
            serial_icounter_struct now{};
            if (ioctl(fd, TIOCGICOUNT, &now) == 0) {
                if (now.frame != counters.frame || now.parity != counters.parity ||
                    now.overrun != counters.overrun || now.buf_overrun != counters.buf_overrun)
                    batch.Include(evError);
                if (now.brk != counters.brk) batch.Include(evBreak);
                if (now.rng != counters.rng) batch.Include(evRing);
                counters = now;
            }
        }

        if (batch.Contains(evRxChar) && settings.rx80Threshold > 0) {
            int waiting = 0;
            if (ioctl(fd, FIONREAD, &waiting) == 0 && waiting >= settings.rx80Threshold)
                batch.Include(evRx80Full);
        }

        batch = batch & events;
        if (batch.IsEmpty()) continue;
        if (!HandOver(shared, port, settings.syncMethod, batch)) break;
    }
}

} // namespace rudavi
