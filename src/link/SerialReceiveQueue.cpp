#include "link/SerialReceiveQueue.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcSerialReceive, "rudavi.link.serial")

// The driver hands over at most this much per read.
constexpr std::size_t kChunk = 4096;

} // namespace

std::size_t SerialReceiveQueue::TakeIn() {
    std::lock_guard lock(mutex_);
    if (readers_ > 0) return 0;
    std::size_t taken = 0;
    uint8_t chunk[kChunk];
    for (;;) {
        const std::size_t room = limit_ - std::min(limit_, bytes_.size());
        if (room == 0) {
            if (!fullLogged_) {
                fullLogged_ = true;
                qCWarning(lcSerialReceive).nospace()
                    << "receive queue full (" << limit_
                    << " bytes) while the program is busy: further bytes wait in the driver, which may "
                       "lose them";
            }
            break;
        }
        const std::size_t asked = std::min(room, sizeof chunk);
        const ssize_t n = ::read(fd_, chunk, asked);
        if (n > 0) {
            bytes_.insert(bytes_.end(), chunk, chunk + n);
            taken += static_cast<std::size_t>(n);
            // Fewer than asked for: that was all the driver held. Reading on to EAGAIN would only cost
            // another system call, and on a terminal a wait for the driver's pending input work; what
            // comes after this read announces itself anew.
            if (static_cast<std::size_t>(n) < asked) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break; // nothing more now (EAGAIN), the line hung up (0), or an error the reader will meet
    }
    return taken;
}

ssize_t SerialReceiveQueue::Read(uint8_t* buffer, std::size_t count) {
    std::lock_guard lock(mutex_);
    if (count == 0) return 0;
    if (!bytes_.empty()) {
        const std::size_t n = std::min(count, bytes_.size());
        std::copy_n(bytes_.begin(), n, buffer);
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n));
        if (bytes_.empty()) fullLogged_ = false;
        return static_cast<ssize_t>(n);
    }
    // The queue is empty, so what the driver holds is the oldest of what is left.
    ssize_t n = 0;
    do {
        n = ::read(fd_, buffer, count);
    } while (n < 0 && errno == EINTR);
    return n;
}

int SerialReceiveQueue::Waiting() const {
    std::lock_guard lock(mutex_);
    const int queued = static_cast<int>(bytes_.size());
    int inDriver = 0;
    if (::ioctl(fd_, FIONREAD, &inDriver) != 0) return queued > 0 ? queued : -1;
    return queued + inDriver;
}

int SerialReceiveQueue::Flush(int queues) {
    std::lock_guard lock(mutex_);
    if (queues == TCIFLUSH || queues == TCIOFLUSH) {
        bytes_.clear();
        fullLogged_ = false;
    }
    return ::tcflush(fd_, queues);
}

std::size_t SerialReceiveQueue::Size() const {
    std::lock_guard lock(mutex_);
    return bytes_.size();
}

SerialReceiveQueue::ReaderScope::ReaderScope(SerialReceiveQueue& queue) : queue_(queue) {
    std::lock_guard lock(queue_.mutex_);
    ++queue_.readers_;
}

SerialReceiveQueue::ReaderScope::~ReaderScope() {
    std::lock_guard lock(queue_.mutex_);
    --queue_.readers_;
}

} // namespace rudavi
