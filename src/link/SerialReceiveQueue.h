#pragma once
// The bytes of an open serial port that its event thread has taken from the driver before anybody read
// them.
//
// A window can be busy for seconds (a database waiting on a lock gives up after five). At 38400 bit/s the
// driver's queue of a few kilobytes is full within a second, and what arrives after that is lost. So the
// event thread keeps reading the line into this queue while the UI thread is busy, and the port's reads
// take from here first and only then from the driver: every byte is read once, in the order it came.
//
// Bounded: once `limit` bytes are queued the event thread leaves further bytes in the driver, and says
// so in the log once per filling.
//
// While a reader is at work (a ReaderScope is alive) it reads and waits on the driver itself, so the event
// thread leaves the driver's bytes to it. All reads of the device go through here, under one lock.
//
// One per open session, shared by the port and its event thread; the device is closed by the port, after
// the event thread has stopped.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <sys/types.h>

namespace rudavi {

class SerialReceiveQueue {
public:
    static constexpr std::size_t kDefaultLimit = std::size_t{1} << 20;

    explicit SerialReceiveQueue(int fd, std::size_t limit = kDefaultLimit) : fd_(fd), limit_(limit) {}
    SerialReceiveQueue(const SerialReceiveQueue&) = delete;
    SerialReceiveQueue& operator=(const SerialReceiveQueue&) = delete;

    // Event thread: moves what the driver holds into the queue, up to the limit; nothing while a reader
    // is at work. Returns how many bytes it took.
    std::size_t TakeIn();
    // Reader: takes up to `count` bytes without waiting, queued ones first. As read(2): the number of
    // bytes, 0 when the line has hung up and nothing is queued, -1 with errno set (EAGAIN: nothing yet).
    ssize_t Read(uint8_t* buffer, std::size_t count);
    // Bytes waiting in the queue and in the driver together; -1 with errno set when the driver cannot say
    // and nothing is queued.
    int Waiting() const;
    // Discards the queue (when `queues` includes the input) and flushes the driver's queues as tcflush(3)
    // does, in one step. tcflush's result.
    int Flush(int queues);
    std::size_t Size() const;

    class ReaderScope {
    public:
        explicit ReaderScope(SerialReceiveQueue& queue);
        ~ReaderScope();
        ReaderScope(const ReaderScope&) = delete;
        ReaderScope& operator=(const ReaderScope&) = delete;

    private:
        SerialReceiveQueue& queue_;
    };

private:
    const int fd_;
    const std::size_t limit_;
    mutable std::mutex mutex_;
    std::deque<uint8_t> bytes_;
    int readers_ = 0;
    bool fullLogged_ = false;
};

} // namespace rudavi
