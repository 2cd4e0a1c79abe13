#pragma once
// What the link object needs of the serial port: the serial-port component implements it, and tests
// put a recording port or a pseudo-terminal behind it.
#include <QByteArray>
#include <cstdint>

namespace rudavi {

class LinkPort {
public:
    virtual ~LinkPort() = default;
    virtual bool IsOpen() const = 0;
    // Opens the port with its configured settings; a failure throws the port's exception.
    virtual void Open() = 0;
    // Discards what is waiting in the input and output buffers.
    virtual void ClearBuffers() = 0;
    // Reads up to `count` bytes that have arrived; returns how many were read (0 when none).
    virtual int ReadBytes(uint8_t* buffer, int count) = 0;
    // Writes all the bytes or throws: a frame is never cut short on the line.
    virtual void WriteBytes(const QByteArray& bytes) = 0;
    // The reader waits for `count` more bytes (the rest of a frame begun), 0 when it cannot tell: a port
    // that gathers what arrives may announce them together. Only a hint: a port that waits for them
    // still announces what has come once the line pauses, and never waits longer than the bytes could
    // take to arrive.
    virtual void ExpectBytes(int count) { (void)count; }
    // Milliseconds that `bytes` bytes need to leave the line at the port's settings; 0 for a port
    // whose bytes arrive at once (a network connection, a test's in-process line).
    virtual int LineTimeMs(int bytes) const {
        (void)bytes;
        return 0;
    }
};

} // namespace rudavi
