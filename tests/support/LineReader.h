// LineReader: the far end of a pseudo-terminal read at once, on a thread of its own, as a real UART
// would: a port that empties its output queue (reopened with its buffers cleared) discards on a
// pseudo-terminal what the far end has not read yet, so the test's side must not wait for the event
// loop to read it. (A port's close keeps it: what was written stays readable after the close.)
#pragma once

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace rudavi::test {

class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                const int ready = ::poll(&p, 1, 5);
                if (ready > 0 && (p.revents & POLLIN)) {
                    char bytes[512];
                    const ssize_t n = ::read(fd_, bytes, sizeof bytes);
                    if (n > 0) {
                        std::lock_guard lock(mutex_);
                        received_.append(bytes, n);
                    }
                } else if (ready > 0) {
                    // The PC's side is closed and everything it wrote has been read.
                    ++hangUps_;
                    ::usleep(1000);
                }
            }
        });
    }
    ~LineReader() {
        stop_ = true;
        thread_.join();
    }
    QByteArray Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(received_, {});
    }
    // How often the reader has found the PC's side closed with nothing left to read. Once it has grown
    // by two after the PC closed its side, a look that began after the close found the line empty:
    // everything written before the close is in Take().
    uint64_t HangUps() const { return hangUps_; }

private:
    int fd_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> hangUps_{0};
    std::mutex mutex_;
    QByteArray received_;
    std::thread thread_;
};

} // namespace rudavi::test
