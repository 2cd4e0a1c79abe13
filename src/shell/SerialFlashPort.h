// SerialFlashPort: the firmware loader's view of the main window's serial port. The loader writes
// straight to the port, not through a link object: it runs while the link is down (at most the
// listening link of the start-up messages exists, and it stays silent while the loader's window
// takes the port's bytes). The port's ESerialPort reaches the loader as the std::exception it is,
// except a failure of the line itself (a hang-up, the device gone), which reaches it as
// FlashLineFailed. User-interface thread.
#pragma once

#include "config/FlashLoaderPort.h"
#include "link/ESerialPort.h"
#include "link/TCustomSerialPort.h"

#include <cerrno>

namespace rudavi {

class SerialFlashPort : public FlashLoaderPort {
public:
    explicit SerialFlashPort(TCustomSerialPort& port) : port_(port) {}

    bool IsOpen() const override { return port_.Connected(); }
    void Open() override {
        Guarded([this] { port_.Open(); });
    }
    void Close() override {
        Guarded([this] { port_.Close(); });
    }
    void SetSpeed(int bitsPerSecond) override {
        Guarded([this, bitsPerSecond] { port_.SetBaudRate(BaudRateOf(bitsPerSecond)); });
    }
    void ClearBuffers() override {
        Guarded([this] { port_.ClearBuffer(true, true); });
    }
    void Write(const QByteArray& bytes) override {
        Guarded([this, &bytes] { port_.WriteStr(bytes); });
    }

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

    // The system's errors that say the line itself has gone: the far end hung up (a pseudo-terminal's
    // master closed, a modem's carrier lost) or the device was removed (a USB adapter pulled out).
    static bool IsLineFailure(int osError) { return osError == EIO || osError == ENXIO || osError == ENODEV; }

    // The line's failure as the loader takes it.
    FlashLineFailed LineFailure(int osError) const {
        return FlashLineFailed(port_.Port(), ESerialPort::SystemReason(osError));
    }

private:
    template <class Call> void Guarded(const Call& call) const {
        try {
            call();
        } catch (const ESerialPort& error) {
            if (IsLineFailure(error.OsErrorCode())) throw LineFailure(error.OsErrorCode());
            throw;
        }
    }

    TCustomSerialPort& port_;
};

} // namespace rudavi
