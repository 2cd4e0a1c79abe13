#pragma once
// The serial line to the fake exchange for tests that run the program's real serial component: the
// exchange sits on the master side of a pseudo-terminal and the PC's port opens the slave side by its
// path. What the PC writes reaches the exchange and the exchange's answers go back on the line. The far
// end is read at once on a thread of its own, as a real UART would (a port closed right after a frame
// discards on a pseudo-terminal what the far end has not read yet), and handed to the exchange on the
// UI thread whenever the test lets the event loop run (WaitUntil).
//
// For a while another peer may take the exchange's place on the line (a modem): the exchange is
// detached, the test reads what the PC sent with TakeHeard and answers through `pty`.
#include "support/FakeExchange.h"
#include "support/LineReader.h"
#include "support/PtyPair.h"

#include <QTimer>

#include <memory>

namespace rudavi {
class PabxLink;
class TSerialPort;
} // namespace rudavi

namespace rudavi::test {

class ExchangeLine {
public:
    ExchangeLine();
    ~ExchangeLine();
    ExchangeLine(const ExchangeLine&) = delete;
    ExchangeLine& operator=(const ExchangeLine&) = delete;

    // The PC's side of the line, for a port or a settings file.
    QString PortPath() const { return pty.SlavePath(); }

    // Sets `port` on the line at the exchange's speed (38400 bit/s), without opening it, and gives what
    // it receives to the link `link` holds (nothing while it holds none), as the main window's
    // received-data handler does.
    void WirePort(TSerialPort& port, const std::unique_ptr<PabxLink>& link);

    // The exchange sends one frame and waits until the PC has answered it.
    bool ExchangeSends(uint8_t command, const QByteArray& data, int limitMs = 3000);
    // The exchange's answer to command 77: the signature block, then the image in 128-byte blocks,
    // each sent once the PC has answered the one before.
    bool ServeImage(const QByteArray& image, int limitMs = 3000);
    // How many good frames of `command` the PC has sent.
    size_t FramesOf(uint8_t command) const;

    // Another peer takes the line: what the PC sends stays for TakeHeard until Attach.
    void Detach();
    // The exchange takes the line again, hearing first `heard` (what the other peer left unanswered)
    // and then whatever has come since.
    void Attach(const QByteArray& heard = {});
    QByteArray TakeHeard();

    PtyPair pty;
    FakeExchange exchange;

private:
    LineReader reader_{pty.MasterFd()};
    QTimer pump_;
};

} // namespace rudavi::test
