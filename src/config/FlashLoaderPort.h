// FlashLoaderPort: the serial line as the firmware loader uses it while the exchange's boot loader
// is on it. The boot loader starts at 19200 bit/s and moves to the speed the user chose, so the
// loader opens, closes and re-speeds the port itself; it writes raw bytes (no link framing).
//
// Implemented over the main window's serial port by the loader's window (shell); tests give a
// recording one. Every call may throw a std::exception whose what() is the port's own message (UTF-8),
// which the loader shows as it stands; a call that meets a line that has failed (a hang-up, the
// adapter pulled out) throws FlashLineFailed instead, which ends the load as the line's failure.
// User-interface thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace rudavi {

// The line under the port has failed: the far end hung up or the device went away. Nothing more can
// be written to it; the load ends at once and says so.
class FlashLineFailed : public std::runtime_error {
public:
    // `port` names the device, `reason` is the system's reason in the program's words.
    FlashLineFailed(QString port, QString reason)
        : std::runtime_error("serial line failed"), port_(std::move(port)), reason_(std::move(reason)) {}
    const QString& Port() const { return port_; }
    const QString& Reason() const { return reason_; }

private:
    QString port_;
    QString reason_;
};

class FlashLoaderPort {
public:
    virtual ~FlashLoaderPort() = default;

    virtual bool IsOpen() const = 0;
    // Opens the port at its current speed; does nothing when it is open.
    virtual void Open() = 0;
    // Closes the port once what was written has left it (drained); does nothing when closed.
    virtual void Close() = 0;
    // The speed in bits per second: 19200, 38400, 57600 or 115200.
    virtual void SetSpeed(int bitsPerSecond) = 0;
    // Discards what waits in both directions.
    virtual void ClearBuffers() = 0;
    // Writes all the bytes, in one write.
    virtual void Write(const QByteArray& bytes) = 0;
};

} // namespace rudavi
