/*
 * Splits the bytes the PC writes into data frames and two-byte control frames, records them, and
 * answers each good data frame with a control code through the sink. Receive keeps partial input
 * in pending_ and hands each whole frame to HandleFrame, which checks the terminator and checksum,
 * then takes the command's next scripted answer or else the default.
 */
#include "support/FakeExchange.h"

#include "link/PabxFrame.h"

namespace rudavi::test {

FakeExchange::FakeExchange(std::function<void(const QByteArray&)> sink) : sink_(std::move(sink)) {}

void FakeExchange::ScriptAnswers(uint8_t command, std::vector<uint8_t> codes) {
    auto& queue = scripted_[command];
    queue.insert(queue.end(), codes.begin(), codes.end());
}

void FakeExchange::ClearRecords() {
    frames_.clear();
    controls_.clear();
    badFrames_ = 0;
}

void FakeExchange::Receive(const QByteArray& bytes) {
    pending_.append(bytes);
    // The PC always sends whole frames with an address byte, or two-byte control frames; anything that
    // cannot start one is skipped byte by byte, as the exchange resynchronises.
    while (!pending_.isEmpty()) {
        const uint8_t first = static_cast<uint8_t>(pending_.at(0));
        if (first == kLinkAck || first == kLinkNak || first == kLinkEnd) {
            // A control code alone waits for its second byte; if that byte is not the frame end,
            // the first byte is read as a length below.
            if (pending_.size() < 2) return;
            if (static_cast<uint8_t>(pending_.at(1)) == kFrameEnd) {
                controls_.push_back(first);
                pending_.remove(0, 2);
                continue;
            }
        }
        if (first > kMaxFrameData) {
            pending_.remove(0, 1);
            continue;
        }
        // Length, command, address, data, checksum and terminator: a length of 3 gives 8 bytes.
        const int total = first + 5;
        // A frame not yet whole waits in pending_ for the next Receive.
        if (pending_.size() < total) return;
        HandleFrame(pending_.left(total));
        pending_.remove(0, total);
    }
}

void FakeExchange::HandleFrame(const QByteArray& frame) {
    const int length = static_cast<uint8_t>(frame.at(0));
    if (static_cast<uint8_t>(frame.back()) != kFrameEnd) return; // no terminator: no answer
    // A good frame's checksum over all but the terminator comes out 0.
    if (FrameChecksum(frame.left(frame.size() - 1)) != 0) {
        ++badFrames_;
        SendControl(kLinkNak);
        return;
    }
    ExchangeFrame parsed{static_cast<uint8_t>(frame.at(1)), static_cast<uint8_t>(frame.at(2)),
                         frame.mid(3, length)};
    frames_.push_back(parsed);
    uint8_t answer = defaultAnswer_;
    auto it = scripted_.find(parsed.command);
    // A command whose scripted queue has run empty gets the default answer.
    if (it != scripted_.end() && !it->second.empty()) {
        answer = it->second.front();
        it->second.pop_front();
    }
    if (answer != kSilent) SendControl(answer);
}

void FakeExchange::SendFrame(uint8_t command, uint8_t address, const QByteArray& data) {
    // The exchange's own frames may be of any command and length.
    SendRaw(AssemblePabxFrame(command, address, data));
}

void FakeExchange::SendControl(uint8_t code) {
    SendRaw(LinkControlFrame(code));
}

void FakeExchange::SendRaw(const QByteArray& bytes) {
    if (sink_) sink_(bytes);
}

} // namespace rudavi::test
