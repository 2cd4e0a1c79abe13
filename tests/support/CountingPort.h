// CountingPort: the link's port with a count of the bytes that pass through it, so that a test on a
// pseudo-terminal can tell when the PC has read everything the exchange sent and the exchange has heard
// everything the PC wrote. Everything else goes to the port it wraps.
#pragma once

#include "link/LinkPort.h"

#include <cstdint>

namespace rudavi::test {

class CountingPort : public LinkPort {
public:
    explicit CountingPort(LinkPort& port) : port_(port) {}
    bool IsOpen() const override { return port_.IsOpen(); }
    void Open() override { port_.Open(); }
    void ClearBuffers() override { port_.ClearBuffers(); }
    int ReadBytes(uint8_t* buffer, int count) override {
        const int n = port_.ReadBytes(buffer, count);
        if (n > 0) read += static_cast<uint64_t>(n);
        return n;
    }
    void WriteBytes(const QByteArray& bytes) override {
        port_.WriteBytes(bytes);
        written += static_cast<uint64_t>(bytes.size());
    }
    int LineTimeMs(int bytes) const override { return port_.LineTimeMs(bytes); }
    void ExpectBytes(int count) override { port_.ExpectBytes(count); }

    uint64_t read = 0;
    uint64_t written = 0;

private:
    LinkPort& port_;
};

} // namespace rudavi::test
