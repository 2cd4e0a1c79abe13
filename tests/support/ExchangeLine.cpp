/*
 * Plays the exchange's end of a pseudo-terminal for tests. A 1 ms timer hands the exchange what
 * the line reader took from the PC, and the exchange's sink writes its bytes back to the PC, at
 * once or, once paced, at moments scheduled on the LineClock. takenFromPc_ and writtenToPc_ count
 * the exchange's side, while the CountingPort made by WirePort counts the PC's side, and Settle
 * compares the two. WirePort must come before any paced run, because Settle reads side_.
 */
#include "support/ExchangeLine.h"

#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "link/TSerialPort.h"
#include "support/ImageBlocks.h"
#include "support/Wait.h"

#include <QElapsedTimer>

#include <algorithm>

namespace rudavi::test {

ExchangeLine::ExchangeLine() {
    exchange.SetSink([this](const QByteArray& bytes) { ExchangeSays(bytes); });
    QObject::connect(&pump_, &QTimer::timeout, [this] { Pump(); });
    // Each time the timer fires in the event loop, Pump passes on whatever the reader has taken
    // from the PC since the last pass.
    pump_.start(1);
}

ExchangeLine::~ExchangeLine() {
    pump_.stop();
}

void ExchangeLine::Pump() {
    const QByteArray bytes = reader_.Take();
    takenFromPc_ += static_cast<uint64_t>(bytes.size());
    if (!bytes.isEmpty()) exchange.Receive(bytes);
}

LinkPort& ExchangeLine::WirePort(TSerialPort& port, const std::unique_ptr<PabxLink>& link) {
    port.SetPort(pty.SlavePath());
    port.SetBaudRate(br38400);
    // The lambda holds the unique_ptr by reference, so it uses whichever link it holds when bytes
    // arrive; that holder must outlive the port's handler.
    port.OnRxChar = [&link](TCustomSerialPort&, int count) {
        if (link) link->ReadLinkBytes(count);
    };
    side_ = std::make_unique<CountingPort>(port);
    return *side_;
}

void ExchangeLine::ExchangeSays(const QByteArray& bytes) {
    if (!clock_) {
        pty.Write(bytes);
        writtenToPc_ += static_cast<uint64_t>(bytes.size());
        return;
    }
    // The exchange takes its time, then the bytes cross the line one after the other.
    const LineClock::Micros start = std::max(clock_->Now() + answerDelayMicros_, toPcFree_);
    toPcFree_ = start + byteMicros_ * bytes.size();
    // Only a two-byte frame ending in kFrameEnd counts as a control answer for AnswersDelivered.
    const bool answer = bytes.size() == 2 && static_cast<uint8_t>(bytes.at(1)) == kFrameEnd;
    clock_->At(toPcFree_, [this, bytes, answer] {
        pty.Write(bytes);
        writtenToPc_ += static_cast<uint64_t>(bytes.size());
        if (answer) ++answersDelivered_;
    });
}

bool ExchangeLine::ExchangeSends(uint8_t command, const QByteArray& data, int limitMs) {
    return ExchangeSendsTo(255, command, data, limitMs);
}

bool ExchangeLine::ExchangeSendsTo(uint8_t address, uint8_t command, const QByteArray& data, int limitMs) {
    // The count is taken before sending, so only a control that comes after this frame ends the
    // wait.
    const size_t answered = exchange.Controls().size();
    exchange.SendFrame(command, address, data);
    return WaitUntil([&] { return exchange.Controls().size() > answered; }, limitMs);
}

bool ExchangeLine::ServeImage(const QByteArray& image, int limitMs) {
    if (!ExchangeSends(13, ReadBlock(0x7F, "%!P_ZVK!%"), limitMs)) return false;
    // Example: a 300-byte image goes out as blocks 0 and 1 of 128 bytes, then block 0x82 of 44
    // bytes; an empty image sends only the signature block.
    for (int n = 0; n * 128 < image.size(); ++n) {
        const bool last = (n + 1) * 128 >= image.size();
        if (!ExchangeSends(13, ReadBlock(uint8_t(n | (last ? 0x80 : 0)), image.mid(n * 128, 128)), limitMs))
            return false;
    }
    return true;
}

size_t ExchangeLine::FramesOf(uint8_t command) const {
    size_t n = 0;
    for (const ExchangeFrame& f : exchange.Frames()) n += f.command == command;
    return n;
}

bool ExchangeLine::RoundTrip(int limitMs) {
    // A frame whose checksum is off by one: the PC's only answer is a rejection.
    QByteArray frame = AssemblePabxFrame(kCmdUnaddressedReport, kBroadcastAddress, {});
    frame[frame.size() - 2] = static_cast<char>(frame.at(frame.size() - 2) + 1);
    auto rejections = [&] {
        return std::count(exchange.Controls().begin(), exchange.Controls().end(), kLinkNak);
    };
    const auto before = rejections();
    exchange.SendRaw(frame);
    return WaitUntil([&] { return rejections() > before; }, limitMs);
}

bool ExchangeLine::HearUntilClosed(int limitMs) {
    const uint64_t seen = reader_.HangUps();
    return WaitUntil(
        [&] {
            // drained is read before Pump, so the pass that first sees the hang-ups still hands
            // the exchange everything read up to them.
            const bool drained = reader_.HangUps() >= seen + 2;
            Pump();
            return drained;
        },
        limitMs);
}

void ExchangeLine::Detach() {
    pump_.stop();
}

void ExchangeLine::Attach(const QByteArray& heard) {
    // heard goes first so that the exchange gets the bytes in the order the PC sent them.
    exchange.Receive(heard + TakeHeard());
    pump_.start(1);
}

QByteArray ExchangeLine::TakeHeard() {
    QByteArray bytes = reader_.Take();
    takenFromPc_ += static_cast<uint64_t>(bytes.size());
    return bytes;
}

// ---- the paced line --------------------------------------------------------------------------------

void ExchangeLine::Pace(LineClock& clock, int bitsPerSecond, int answerDelayMs) {
    pump_.stop();
    // The pump is stopped first so that no unpaced Pump runs after the clock takes over.
    Pump(); // what came before goes to the exchange at once
    clock_ = &clock;
    // Ten bits a byte, rounded up to whole microseconds: 38400 bit/s gives 261.
    byteMicros_ = (10 * 1000000LL + bitsPerSecond - 1) / bitsPerSecond;
    answerDelayMicros_ = answerDelayMs * 1000LL;
    toExchangeFree_ = toPcFree_ = clock.Now();
}

void ExchangeLine::TakeFromPc() {
    const QByteArray bytes = reader_.Take();
    takenFromPc_ += static_cast<uint64_t>(bytes.size());
    for (char byte : bytes) {
        // Bytes queue one behind another: three taken at moment 0 at 261 µs a byte arrive at 261,
        // 522 and 783.
        toExchangeFree_ = std::max(clock_->Now(), toExchangeFree_) + byteMicros_;
        clock_->At(toExchangeFree_, [this, byte] { exchange.Receive(QByteArray(1, byte)); });
    }
}

bool ExchangeLine::Settle(int limitMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    auto balanced = [&] {
        TakeFromPc();
        // Balanced when the exchange's side has taken all the PC wrote and the PC has read all the
        // exchange's side wrote.
        return side_->written == takenFromPc_ && side_->read == writtenToPc_;
    };
    for (;;) {
        const int left = limitMs - static_cast<int>(elapsed.elapsed());
        if (left <= 0 || !WaitUntil(balanced, left)) return false;
        // A call the program queued while it answered may write more.
        if (!RunQueuedCalls(left)) return false;
        // Checked again because the queued calls may have written or read more.
        if (balanced()) return true;
    }
}

bool ExchangeLine::RunPacedUntil(const std::function<bool()>& done, int limitMs, int64_t lineLimitMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    const LineClock::Micros end = clock_->Now() + lineLimitMs * 1000;
    for (;;) {
        const int left = limitMs - static_cast<int>(elapsed.elapsed());
        if (!Settle(left)) return false;
        if (done()) return true;
        // Nothing due, or the next moment lies beyond the line-time limit: done can no longer
        // become true.
        if (clock_->Idle() || clock_->Next() > end) return false;
        clock_->RunNext();
    }
}

bool ExchangeLine::RunPacedToTheEnd(const std::function<void()>& observe, int limitMs, int64_t lineLimitMs) {
    bool idle = false;
    const bool inTime = RunPacedUntil(
        [&] {
            observe();
            idle = clock_->Idle();
            return idle;
        },
        limitMs, lineLimitMs);
    return inTime && idle;
}

} // namespace rudavi::test
