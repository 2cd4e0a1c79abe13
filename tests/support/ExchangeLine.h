#pragma once
// The serial line to the fake exchange for tests that run the program's real serial component: the
// exchange sits on the master side of a pseudo-terminal and the PC's port opens the slave side by its
// path. What the PC writes reaches the exchange and the exchange's answers go back on the line. The far
// end is read at once on a thread of its own, as a real UART would, and handed to the exchange on the
// UI thread whenever the test lets the event loop run (WaitUntil).
//
// For a while another peer may take the exchange's place on the line (a modem): the exchange is
// detached, the test reads what the PC sent with TakeHeard and answers through `pty`.
//
// A pseudo-terminal has no speed of its own: bytes cross it at once. Paced, the line carries them at a
// given speed on a clock of its own (LineClock), and the exchange takes its time to answer; the test
// then moves the clock with RunPacedUntil and the line waits, between two moments, until the program
// has done what the last one caused.
#include "support/CountingPort.h"
#include "support/FakeExchange.h"
#include "support/LineClock.h"
#include "support/LineReader.h"
#include "support/PtyPair.h"

#include <QTimer>

#include <functional>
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
    // received-data handler does. Returns the port as the link should be given it, counting the bytes
    // the PC reads and writes (the paced line needs the counts).
    LinkPort& WirePort(TSerialPort& port, const std::unique_ptr<PabxLink>& link);

    // The exchange sends one frame (to every station, or to the station at `address`) and waits until the
    // PC has answered it.
    bool ExchangeSends(uint8_t command, const QByteArray& data, int limitMs = 3000);
    bool ExchangeSendsTo(uint8_t address, uint8_t command, const QByteArray& data, int limitMs = 3000);
    // The exchange's answer to command 77: the signature block, then the image in 128-byte blocks,
    // each sent once the PC has answered the one before.
    bool ServeImage(const QByteArray& image, int limitMs = 3000);
    // How many good frames of `command` the PC has sent.
    size_t FramesOf(uint8_t command) const;

    // One round trip on the line: the exchange sends a frame with a bad checksum, which the PC only
    // rejects (0xFC 0xFE), and waits for the rejection. The line keeps its order both ways, so once it
    // has come the exchange has heard everything the PC wrote before it, and the PC has read everything
    // the exchange sent before. A check that something was not sent is made after one.
    bool RoundTrip(int limitMs = 3000);
    // Once the PC has closed its port: waits until everything it wrote before the close has been heard.
    bool HearUntilClosed(int limitMs = 3000);

    // Another peer takes the line: what the PC sends stays for TakeHeard until Attach.
    void Detach();
    // The exchange takes the line again, hearing first `heard` (what the other peer left unanswered)
    // and then whatever has come since.
    void Attach(const QByteArray& heard = {});
    QByteArray TakeHeard();

    // --- the paced line ---
    // From now on bytes cross the line at `bitsPerSecond`, ten bits a byte, in both directions, and
    // whatever the exchange says leaves `answerDelayMs` after it was said (its answer to a frame once the
    // frame has arrived whole; a frame the test has it send). Moments are `clock`'s. The PC's link must
    // read and write through the port WirePort returned.
    void Pace(LineClock& clock, int bitsPerSecond, int answerDelayMs);
    // Moves the clock from moment to moment, letting the program do what each caused, until `done`
    // holds (true), or nothing is due, `lineLimitMs` of line time or `limitMs` of the machine's time
    // have passed (false).
    bool RunPacedUntil(const std::function<bool()>& done, int limitMs = 60000, int64_t lineLimitMs = 600000);
    // Runs the paced line until nothing is due, calling `observe` whenever the program has done what a
    // moment caused; false when a limit passed first.
    bool RunPacedToTheEnd(const std::function<void()>& observe, int limitMs = 60000,
                          int64_t lineLimitMs = 600000);
    // Control frames the exchange has put on the PC's side of a paced line (its answers), so far.
    size_t AnswersDelivered() const { return answersDelivered_; }

    PtyPair pty;
    FakeExchange exchange;

private:
    void Pump();
    void ExchangeSays(const QByteArray& bytes);
    // Puts what the PC has written on the paced line.
    void TakeFromPc();
    // Waits until the PC has read what reached its side and the exchange's side has taken what the PC
    // wrote, with the calls the program queued meanwhile run.
    bool Settle(int limitMs);

    LineReader reader_{pty.MasterFd()};
    QTimer pump_;
    std::unique_ptr<CountingPort> side_;

    LineClock* clock_ = nullptr;
    int64_t byteMicros_ = 0;
    int64_t answerDelayMicros_ = 0;
    LineClock::Micros toExchangeFree_ = 0;
    LineClock::Micros toPcFree_ = 0;
    uint64_t takenFromPc_ = 0;
    uint64_t writtenToPc_ = 0;
    size_t answersDelivered_ = 0;
};

} // namespace rudavi::test
