#include "link/TCustomSerialPort.h"

#include "link/EnumSerialPorts.h"
#include "link/SerialCustomSpeed.h"
#include "link/SerialLineConfig.h"
#include "link/SerialLineTime.h"
#include "link/SerialPortCatalogue.h"

#include <QFile>
#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace rudavi {

namespace {

using Clock = std::chrono::steady_clock;

// The largest 32-bit time-out value: "no limit" for the interval, "return at once" with zero totals.
constexpr uint32_t kMaxTimeout = 0xFFFFFFFFu;

// No limit was given and the device still has to be waited for: never wait longer than this.
constexpr std::chrono::milliseconds kUnlimitedDrain{10000};

// The silence that ends a burst of received bytes: four byte times, as a UART's receive FIFO waits
// before it reports the bytes it holds.
int64_t BurstQuietNs(const TCustomSerialPort& port) {
    return SerialLineTimeNs(port, 4);
}

// A device without modem lines (a pseudo-terminal) answers the modem-line calls with these.
bool NoModemLines(int error) {
    return error == ENOTTY || error == EINVAL;
}

int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    return left > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(left);
}

// Removes the null bytes from data[0..count); returns the new count.
int DropNulls(uint8_t* data, int count) {
    uint8_t* end = std::remove(data, data + count, uint8_t{0});
    return static_cast<int>(end - data);
}

} // namespace

TCustomSerialPort::TCustomSerialPort(QObject* owner) : QObject(owner) {}

TCustomSerialPort::~TCustomSerialPort() {
    // No handlers run while the component goes away: their owner may be going away too.
    if (Connected()) {
        StopEventThread();
        ::tcflush(fd_, DrainOutput() ? TCIFLUSH : TCIOFLUSH);
        DestroyHandle();
    }
    // A thread stopped by a handler that ran on it ends as soon as that handler has returned.
    stoppedThreads_.clear();
}

QString TCustomSerialPort::DevicePath() const {
    return SerialPortDevicePath(port_);
}

// ---- Opening and closing ------------------------------------------------------------------------------

void TCustomSerialPort::Open() {
    if (Connected()) return;
    JoinStoppedThreads();
    DoBeforeOpen();
    CreateHandle();
    try {
        ApplySettings();
        if (!events_.IsEmpty()) {
            TSerialThread::Settings settings;
            settings.fd = fd_;
            settings.events = events_;
            settings.syncMethod = syncMethod_;
            settings.rx80Threshold = buffer_.InputSize() > 0 ? buffer_.InputSize() * 8 / 10 : 0;
            settings.receiveQueue = receiveQueue_;
            settings.quietNs = BurstQuietNs(*this);
            thread_ = std::make_unique<TSerialThread>(*this, settings);
        }
    } catch (...) {
        CloseHandleQuietly();
        throw;
    }
    DoAfterOpen();
    if (!Connected()) return; // a handler closed the port again
    const TSerialSignals lines = Signals();
    DoCTSChange(lines.Contains(csCTS));
    DoDSRChange(lines.Contains(csDSR));
    DoRLSDChange(lines.Contains(csRLSD));
    if (!Connected() || !thread_) return;
    // The port is complete and the open's own handlers have run: only now may the event thread (and with
    // `smNone` the handlers on it) reach the port. The line is already watched, so nothing that arrived
    // meanwhile is missed.
    try {
        thread_->Start();
    } catch (...) {
        Close();
        throw;
    }
}

void TCustomSerialPort::CreateHandle() {
    const QString path = DevicePath();
    auto fail = [&](int error) -> ESerialPort {
        QString detail = QuotedPort();
        if (path != port_) detail += QStringLiteral(" (%1)").arg(path);
        if (error == EACCES || error == EPERM)
            detail += SerialPortTr(" - to use serial ports the user must be a member of the \"dialout\" "
                                   "group (sudo usermod -aG dialout $USER, then log in again)");
        else if (error == EBUSY || error == EWOULDBLOCK)
            detail += SerialPortTr(" - the port is in use by another program");
        else if (error == ENOTTY)
            detail += SerialPortTr(" - not a serial port");
        return ESerialPort(1, error, detail);
    };

    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw fail(errno);
    auto closeAndFail = [&](int error) {
        ::close(fd);
        return fail(error);
    };
    if (!::isatty(fd)) throw closeAndFail(ENOTTY);
    // TIOCEXCL refuses further opens except to root; the lock also refuses root and other programs that
    // lock serial ports the same way.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) throw closeAndFail(errno == EWOULDBLOCK ? EBUSY : errno);
    ::ioctl(fd, TIOCEXCL);
    termios saved{};
    if (::tcgetattr(fd, &saved) != 0) throw closeAndFail(errno);
    savedTermios_ = saved;
    haveSavedTermios_ = true;
    fd_ = fd;
    receiveQueue_ = std::make_shared<SerialReceiveQueue>(fd);
    pendingErrors_ = 0;
    errorCounters_ = ReadErrorCounters();
}

void TCustomSerialPort::DestroyHandle() {
    if (fd_ < 0) return;
    receiveQueue_.reset();
    if (haveSavedTermios_) ::tcsetattr(fd_, TCSANOW, &savedTermios_);
    haveSavedTermios_ = false;
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_); // also releases the lock
    fd_ = -1;
}

void TCustomSerialPort::CloseHandleQuietly() {
    StopEventThread();
    DestroyHandle();
}

void TCustomSerialPort::StopEventThread() {
    if (!thread_) return;
    thread_->Stop();
    // The thread is waited for before it is let go, so that a handler still running on it (`smNone`)
    // never sees the port half closed.
    if (thread_->Join())
        thread_.reset();
    else
        stoppedThreads_.push_back(std::move(thread_));
}

void TCustomSerialPort::JoinStoppedThreads() {
    std::erase_if(stoppedThreads_,
                  [](const std::unique_ptr<TSerialThread>& thread) { return thread->Join(); });
}

void TCustomSerialPort::ApplySettings() {
    ApplyBuffer();
    ApplyDCB();
    ApplyTimeouts();
}

void TCustomSerialPort::Close() {
    if (!Connected() || closing_) return;
    closing_ = true;
    struct ClosingFlag {
        bool& flag;
        ~ClosingFlag() { flag = false; }
    } closingFlag{closing_};

    DoCTSChange(false);
    DoDSRChange(false);
    DoRLSDChange(false);
    DoBeforeClose();
    if (!Connected()) return;

    // The event thread goes first, so that nothing waits on a device that is about to be closed.
    StopEventThread();
    JoinStoppedThreads();
    // What was written goes out first (the last frame before closing is usually the exchange's
    // "link closed" command); only what could not leave within the write time-out is discarded. A
    // failure here (a device that has gone away) must not keep the port open: the device is released
    // whatever the purge says.
    ::tcflush(fd_, DrainOutput() ? TCIFLUSH : TCIOFLUSH);
    DestroyHandle();
    DoAfterClose();
}

void TCustomSerialPort::SetConnected(bool value) {
    if (loading_) {
        connectedWhenLoaded_ = value;
        return;
    }
    if (value)
        Open();
    else
        Close();
}

void TCustomSerialPort::Loaded() {
    loading_ = false;
    if (connectedWhenLoaded_) {
        connectedWhenLoaded_ = false;
        Open();
    }
}

// ---- Appliers -----------------------------------------------------------------------------------------

void TCustomSerialPort::SetModemLine(int line, bool on, int errorCode) {
    if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) != 0 && !NoModemLines(errno))
        throw ESerialPort(errorCode, errno, QuotedPort());
}

void TCustomSerialPort::ApplyDCB() {
    if (!Applying()) return;
    termios current{};
    if (::tcgetattr(fd_, &current) != 0) throw ESerialPort(7, errno, QuotedPort());
    const SerialLineConfig config = BuildSerialLineConfig(*this, current);
    if (config.speed <= 0) throw ESerialPort(7, EINVAL, SerialPortTr("speed %1 bits/s").arg(config.speed));

    // Bytes still leaving go out at the speed they were meant for.
    DrainOutput();
    if (::tcsetattr(fd_, TCSANOW, &config.tio) != 0) throw ESerialPort(7, errno, QuotedPort());
    if (config.customSpeed) {
        if (const int error = SetCustomSerialSpeed(fd_, config.speed))
            throw ESerialPort(7, error, SerialPortTr("speed %1 bits/s").arg(config.speed));
    }
    rtsToggle_ = config.rtsToggle;
    if (thread_) thread_->SetQuietTime(BurstQuietNs(*this));
    SetModemLine(TIOCM_DTR, config.dtr, 7);
    if (!config.rtsHandshake) SetModemLine(TIOCM_RTS, config.rts, 7);
}

void TCustomSerialPort::ApplyTimeouts() {
    // The time-outs are kept by the component: its own reads and writes wait with them.
}

void TCustomSerialPort::ApplyBuffer() {
    // Linux sizes the tty queues itself; the sizes stay settings of the component.
}

bool TCustomSerialPort::DrainOutput() {
    if (fd_ < 0) return true;
    int queued = 0;
    if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) return true;
    // A line that has hung up (the adapter pulled out, the far end gone) takes nothing more: what
    // waits is discarded at once instead of holding the close for the whole drain time.
    pollfd line{fd_, POLLOUT, 0};
    if (::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR))) return false;
    const uint64_t multiplier = static_cast<uint32_t>(timeouts_.WriteTotalMultiplier());
    const uint64_t constant = static_cast<uint32_t>(timeouts_.WriteTotalConstant());
    auto limit = kUnlimitedDrain;
    if (multiplier != 0 || constant != 0)
        limit = std::min(kUnlimitedDrain, std::chrono::milliseconds(multiplier * queued + constant));
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) return true;
    }
    return false;
}

// ---- Data ---------------------------------------------------------------------------------------------

int TCustomSerialPort::Write(const void* buffer, int count) {
    if (count <= 0 || !buffer) return 0;
    if (!Connected()) throw ESerialPort(2, EBADF);

    const uint64_t multiplier = static_cast<uint32_t>(timeouts_.WriteTotalMultiplier());
    const uint64_t constant = static_cast<uint32_t>(timeouts_.WriteTotalConstant());
    const bool limited = multiplier != 0 || constant != 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(multiplier * count + constant);

    // RTS toggle: RTS is up while bytes are leaving, down once the last one has gone.
    struct RtsToggle {
        TCustomSerialPort& port;
        bool active;
        ~RtsToggle() {
            if (active) {
                int line = TIOCM_RTS;
                ::ioctl(port.fd_, TIOCMBIC, &line);
            }
        }
    } toggle{*this, rtsToggle_};
    if (toggle.active) SetModemLine(TIOCM_RTS, true, 2);

    const auto* bytes = static_cast<const uint8_t*>(buffer);
    int done = 0;
    while (done < count) {
        const ssize_t written = ::write(fd_, bytes + done, static_cast<size_t>(count - done));
        if (written > 0) {
            done += static_cast<int>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN) throw ESerialPort(2, errno, QuotedPort());
        // The driver's queue is full (flow control, a slow line): wait for room within the time-out.
        const int timeout = limited ? RemainingMs(deadline) : -1;
        if (limited && timeout == 0)
            throw ESerialPort(2, ETIMEDOUT,
                              SerialPortTr("\"%1\": %2 of %3 bytes sent when the write time-out passed")
                                  .arg(port_)
                                  .arg(done)
                                  .arg(count));
        pollfd wait{fd_, POLLOUT, 0};
        if (::poll(&wait, 1, timeout) < 0 && errno != EINTR) throw ESerialPort(2, errno, QuotedPort());
    }

    if (toggle.active) {
        while (!(limited && Clock::now() >= deadline)) {
            int queued = 0;
            if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The transmitter is watched only for a handler that is there to hear it has gone idle: watching it
    // costs both threads a wake-up for every write, two for every answer the link gives the exchange.
    if (thread_ && OnTxEmpty && thread_->Reports(evTxEmpty)) thread_->NotifyWritten();
    return count;
}

int TCustomSerialPort::WriteStr(const QByteArray& bytes) {
    if (bytes.isEmpty()) return 0;
    return Write(bytes.constData(), static_cast<int>(bytes.size()));
}

int TCustomSerialPort::Read(void* buffer, int count) {
    if (count <= 0 || !buffer) return 0;
    if (!Connected()) throw ESerialPort(3, EBADF);

    const uint32_t interval = static_cast<uint32_t>(timeouts_.ReadInterval());
    const uint32_t multiplier = static_cast<uint32_t>(timeouts_.ReadTotalMultiplier());
    const uint32_t constant = static_cast<uint32_t>(timeouts_.ReadTotalConstant());

    // The three ways a read can wait (see TSerialTimeouts.h).
    const bool immediate = interval == kMaxTimeout && multiplier == 0 && constant == 0;
    const bool firstByteWait =
        interval == kMaxTimeout && multiplier == kMaxTimeout && constant > 0 && constant < kMaxTimeout;
    const bool totalLimit = !immediate && !firstByteWait && (multiplier != 0 || constant != 0);
    const bool intervalLimit = !immediate && !firstByteWait && interval != 0 && interval != kMaxTimeout;

    const auto start = Clock::now();
    const auto totalDeadline =
        start + std::chrono::milliseconds(firstByteWait ? uint64_t{constant}
                                                        : uint64_t{multiplier} * count + constant);
    auto lastByte = start;

    // What the event thread has taken in comes first; meanwhile it leaves the driver's bytes to this read.
    SerialReceiveQueue::ReaderScope reading(*receiveQueue_);
    auto* bytes = static_cast<uint8_t*>(buffer);
    int got = 0;
    while (got < count) {
        const ssize_t n = receiveQueue_->Read(bytes + got, static_cast<size_t>(count - got));
        if (n > 0) {
            int kept = static_cast<int>(n);
            if (discardNull_) kept = DropNulls(bytes + got, kept);
            got += kept;
            lastByte = Clock::now();
            continue;
        }
        if (n == 0) {
            // End of file on a raw terminal: the line has hung up and nothing more will come.
            if (got > 0) break;
            throw ESerialPort(3, EIO, QuotedPort());
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN) throw ESerialPort(3, errno, QuotedPort());

        // Nothing waiting now.
        if (immediate || (firstByteWait && got > 0)) break;
        int timeout = -1;
        if (firstByteWait || totalLimit) timeout = RemainingMs(totalDeadline);
        if (intervalLimit && got > 0) {
            const int left = RemainingMs(lastByte + std::chrono::milliseconds(interval));
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        if (timeout == 0) break;
        pollfd wait{fd_, POLLIN, 0};
        const int ready = ::poll(&wait, 1, timeout);
        if (ready < 0 && errno != EINTR) throw ESerialPort(3, errno, QuotedPort());
        if (ready > 0 && (wait.revents & (POLLHUP | POLLERR)) && !(wait.revents & POLLIN)) break;
    }
    return got;
}

int TCustomSerialPort::ReadStr(QByteArray& text, int count) {
    if (count <= 0) {
        text.clear();
        return 0;
    }
    text.resize(count);
    try {
        const int got = Read(text.data(), count);
        text.resize(got);
        return got;
    } catch (...) {
        text.clear();
        throw;
    }
}

void TCustomSerialPort::ClearBuffer(bool input, bool output) {
    if (!Connected()) throw ESerialPort(5, EBADF);
    if (!input && !output) return;
    const int queues = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
    if (receiveQueue_->Flush(queues) != 0) throw ESerialPort(5, errno, QuotedPort());
}

int TCustomSerialPort::InputCount() const {
    if (!Connected()) throw ESerialPort(10, EBADF);
    const int waiting = receiveQueue_->Waiting();
    if (waiting < 0) throw ESerialPort(10, errno, QuotedPort());
    return waiting;
}

TSerialSignals TCustomSerialPort::Signals() const {
    if (!Connected()) throw ESerialPort(11, EBADF);
    int lines = 0;
    if (::ioctl(fd_, TIOCMGET, &lines) != 0) {
        if (NoModemLines(errno)) return {};
        throw ESerialPort(11, errno, QuotedPort());
    }
    TSerialSignals result;
    if (lines & TIOCM_CTS) result.Include(csCTS);
    if (lines & TIOCM_DSR) result.Include(csDSR);
    if (lines & TIOCM_RI) result.Include(csRing);
    if (lines & TIOCM_CD) result.Include(csRLSD);
    return result;
}

TCustomSerialPort::ErrorCounters TCustomSerialPort::ReadErrorCounters() const {
    serial_icounter_struct counters{};
    ErrorCounters result;
    if (fd_ >= 0 && ::ioctl(fd_, TIOCGICOUNT, &counters) == 0) {
        result.frame = counters.frame;
        result.parity = counters.parity;
        result.overrun = counters.overrun;
        result.brk = counters.brk;
        result.bufOverrun = counters.buf_overrun;
    }
    return result;
}

TSerialErrors TCustomSerialPort::LastErrors() {
    if (!Connected()) throw ESerialPort(10, EBADF);
    uint32_t word = pendingErrors_.exchange(0);
    // The driver counts line errors; what is new since the last call are the errors to report.
    const ErrorCounters now = ReadErrorCounters();
    if (now.frame != errorCounters_.frame) word |= SerialErrorWordBit(ceFrame);
    if (now.parity != errorCounters_.parity && parity_.Check()) word |= SerialErrorWordBit(ceRxParity);
    if (now.overrun != errorCounters_.overrun) word |= SerialErrorWordBit(ceOverrun);
    if (now.brk != errorCounters_.brk) word |= SerialErrorWordBit(ceBreak);
    if (now.bufOverrun != errorCounters_.bufOverrun) word |= SerialErrorWordBit(ceRxOver);
    errorCounters_ = now;
    return ErrorWordToErrors(word);
}

// ---- Properties ---------------------------------------------------------------------------------------

void TCustomSerialPort::SetBaudRate(TBaudRate value) {
    baudRate_ = value;
    ApplyDCB();
}

void TCustomSerialPort::SetCustomBaudRate(int value) {
    customBaudRate_ = value;
    ApplyDCB();
}

void TCustomSerialPort::SetStopBits(TStopBits value) {
    stopBits_ = value;
    ApplyDCB();
}

void TCustomSerialPort::SetDataBits(TDataBits value) {
    dataBits_ = value;
    ApplyDCB();
}

void TCustomSerialPort::SetDiscardNull(bool value) {
    discardNull_ = value;
    ApplyDCB();
}

void TCustomSerialPort::SetEventChar(char value) {
    eventChar_ = value;
    ApplyDCB();
}

void TCustomSerialPort::SetPort(const QString& value) {
    if (value == port_) return;
    port_ = value;
    ReopenIfOpen();
}

void TCustomSerialPort::ReopenIfOpen() {
    if (!Connected() || loading_) return;
    Close();
    Open();
}

void TCustomSerialPort::SetSyncMethod(TSyncMethod value) {
    if (Connected() && !loading_) throw ESerialPort(14);
    syncMethod_ = value;
}

void TCustomSerialPort::SetBuffer(const TSerialBuffer& value) {
    buffer_.Assign(value);
    ApplyBuffer();
}

void TCustomSerialPort::SetParity(const TSerialParity& value) {
    parity_.Assign(value);
    ApplyDCB();
}

void TCustomSerialPort::SetTimeouts(const TSerialTimeouts& value) {
    timeouts_.Assign(value);
    ApplyTimeouts();
}

void TCustomSerialPort::SetFlowControl(const TSerialFlowControl& value) {
    flowControl_.Assign(value);
    ApplyDCB();
}

// ---- Events -------------------------------------------------------------------------------------------

void TCustomSerialPort::RunHandedOverBatch(const std::shared_ptr<TSerialThread::Shared>& shared,
                                           TSerialEvents events) {
    if (dispatching_) {
        // A handler is running (it may have a modal box open, or have reopened the port): this batch
        // waits until it has returned.
        deferredBatches_.push_back({shared, events});
        return;
    }
    dispatching_ = true;
    auto runOne = [this](const PendingBatch& batch) {
        try {
            if (!batch.shared->StopRequested()) DispatchSerialEvents(batch.events, batch.shared.get());
        } catch (...) {
            batch.shared->MarkHandled();
            throw;
        }
        batch.shared->MarkHandled();
    };
    try {
        runOne({shared, events});
        while (!deferredBatches_.empty()) {
            const PendingBatch next = deferredBatches_.front();
            deferredBatches_.pop_front();
            runOne(next);
        }
    } catch (...) {
        dispatching_ = false;
        // The exception goes on to the application; the batches still waiting run from the event loop.
        while (!deferredBatches_.empty()) {
            PendingBatch next = deferredBatches_.front();
            deferredBatches_.pop_front();
            QMetaObject::invokeMethod(
                this, [this, next] { RunHandedOverBatch(next.shared, next.events); }, Qt::QueuedConnection);
        }
        throw;
    }
    dispatching_ = false;
}

void TCustomSerialPort::DispatchSerialEvents(TSerialEvents events, const TSerialThread::Shared* shared) {
    for (TSerialEvent event : kSerialEventCallOrder) {
        if (!events.Contains(event)) continue;
        // A handler may have closed the port: the rest of the batch belongs to a closed session.
        if ((shared && shared->StopRequested()) || !Connected()) return;
        RunEventCall(event);
    }
}

void TCustomSerialPort::RunEventCall(TSerialEvent event) {
    switch (event) {
    case evError: {
        const TSerialErrors errors = LastErrors();
        if (!errors.IsEmpty()) DoError(errors);
        break;
    }
    case evRxChar:
        ReceivedData();
        break;
    case evTxEmpty:
        DoTxEmpty();
        break;
    case evBreak:
        DoBreak();
        break;
    case evRing:
        DoRing();
        break;
    case evCTS:
        DoCTSChange(Signals().Contains(csCTS));
        break;
    case evDSR:
        DoDSRChange(Signals().Contains(csDSR));
        break;
    case evRxFlag:
        DoRxFlag();
        break;
    case evRLSD:
        DoRLSDChange(Signals().Contains(csRLSD));
        break;
    case evRx80Full:
        DoRx80Full();
        break;
    }
}

void TCustomSerialPort::ReceivedData() {
    int count = 0;
    try {
        count = InputCount();
    } catch (const ESerialPort& error) {
        // A line that hung up has nothing more to deliver; the error event of the same batch has
        // reported it (ceIO).
        if (error.OsErrorCode() == EIO) return;
        throw;
    }
    if (count <= 0) return;
    if (triggersOnRxChar_) {
        DoRxChar(count);
        return;
    }
    QByteArray bytes(count, Qt::Uninitialized);
    const int got = Read(bytes.data(), count);
    if (got > 0) DoRxBuf(reinterpret_cast<const uint8_t*>(bytes.constData()), got);
}

void TCustomSerialPort::DoAfterClose() {
    if (OnAfterClose) OnAfterClose(*this);
}
void TCustomSerialPort::DoAfterOpen() {
    if (OnAfterOpen) OnAfterOpen(*this);
}
void TCustomSerialPort::DoBeforeClose() {
    if (OnBeforeClose) OnBeforeClose(*this);
}
void TCustomSerialPort::DoBeforeOpen() {
    if (OnBeforeOpen) OnBeforeOpen(*this);
}
void TCustomSerialPort::DoRxChar(int count) {
    if (OnRxChar) OnRxChar(*this, count);
}
void TCustomSerialPort::DoRxBuf(const uint8_t* buffer, int count) {
    if (OnRxBuf) OnRxBuf(*this, buffer, count);
}
void TCustomSerialPort::DoTxEmpty() {
    if (OnTxEmpty) OnTxEmpty(*this);
}
void TCustomSerialPort::DoBreak() {
    if (OnBreak) OnBreak(*this);
}
void TCustomSerialPort::DoRing() {
    if (OnRing) OnRing(*this);
}
void TCustomSerialPort::DoRxFlag() {
    if (OnRxFlag) OnRxFlag(*this);
}
void TCustomSerialPort::DoCTSChange(bool onOff) {
    if (OnCTSChange) OnCTSChange(*this, onOff);
}
void TCustomSerialPort::DoDSRChange(bool onOff) {
    if (OnDSRChange) OnDSRChange(*this, onOff);
}
void TCustomSerialPort::DoError(TSerialErrors errors) {
    if (OnError) OnError(*this, errors);
}
void TCustomSerialPort::DoRLSDChange(bool onOff) {
    if (OnRLSDChange) OnRLSDChange(*this, onOff);
}
void TCustomSerialPort::DoRx80Full() {
    if (OnRx80Full) OnRx80Full(*this);
}

} // namespace rudavi
