// SerialFlashPort: the firmware loader's view of the main window's serial port. The loader writes
// straight to the port, not through a link object: it runs while the link is down (at most the
// listening link of the start-up messages exists, and it stays silent while the loader's window
// takes the port's bytes). The port's ESerialPort reaches the loader as the std::exception it is.
// User-interface thread.
#pragma once

#include "config/FlashLoaderPort.h"
#include "link/TCustomSerialPort.h"

namespace rudavi {

class SerialFlashPort : public FlashLoaderPort {
public:
    explicit SerialFlashPort(TCustomSerialPort& port) : port_(port) {}

    bool IsOpen() const override { return port_.Connected(); }
    void Open() override { port_.Open(); }
    void Close() override { port_.Close(); }
    void SetSpeed(int bitsPerSecond) override { port_.SetBaudRate(BaudRateOf(bitsPerSecond)); }
    void ClearBuffers() override { port_.ClearBuffer(true, true); }
    void Write(const QByteArray& bytes) override { port_.WriteStr(bytes); }

    static TBaudRate BaudRateOf(int bitsPerSecond) {
        switch (bitsPerSecond) {
        case 115200:
            return br115200;
        case 57600:
            return br57600;
        case 38400:
            return br38400;
        default:
            return br19200;
        }
    }

private:
    TCustomSerialPort& port_;
};

} // namespace rudavi
