// LineReader: the far end of a pseudo-terminal read at once, on a thread of its own, as a real UART
// would: a port closed right after a frame (the link close) discards on a pseudo-terminal what the
// far end has not read yet, so the test's side must not wait for the event loop to read it.
#pragma once

#include <QByteArray>

#include <atomic>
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
                    ::usleep(1000); // the PC's side is closed: nothing to read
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

private:
    int fd_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    QByteArray received_;
    std::thread thread_;
};

} // namespace rudavi::test
