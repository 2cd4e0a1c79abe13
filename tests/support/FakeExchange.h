#pragma once
// A fake exchange for tests: it parses what the PC sends, answers each frame as scripted (acknowledge by
// default), and sends frames of its own. It is transport-agnostic: bytes from the PC go into Receive(),
// bytes for the PC come out through the sink, which a test connects to an in-process port or to the
// master side of a pseudo-terminal.
#include <QByteArray>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace rudavi::test {

struct ExchangeFrame {
    uint8_t command = 0;
    uint8_t address = 0;
    QByteArray data;
    bool operator==(const ExchangeFrame&) const = default;
};

class FakeExchange {
public:
    // Answer codes; kSilent sends nothing, so the PC's reply timer has to repeat.
    static constexpr uint8_t kSilent = 0;

    explicit FakeExchange(std::function<void(const QByteArray&)> sink = {});
    void SetSink(std::function<void(const QByteArray&)> sink) { sink_ = std::move(sink); }

    // Bytes written by the PC, in any split.
    void Receive(const QByteArray& bytes);

    // The answer to every frame not scripted otherwise (0xFB by default).
    void SetDefaultAnswer(uint8_t code) { defaultAnswer_ = code; }
    // The next answers to frames of `command`, in order; afterwards the default answer applies.
    void ScriptAnswers(uint8_t command, std::vector<uint8_t> codes);
    // Forgets the answers scripted and not yet given.
    void ClearScript() { scripted_.clear(); }

    // Sends a well-formed frame (with the address byte), a control frame, or raw bytes to the PC.
    void SendFrame(uint8_t command, uint8_t address, const QByteArray& data);
    void SendControl(uint8_t code);
    void SendRaw(const QByteArray& bytes);

    // Every good frame the PC sent, including repeats, in order.
    const std::vector<ExchangeFrame>& Frames() const { return frames_; }
    // Control codes the PC sent (its answers to our frames).
    const std::vector<uint8_t>& Controls() const { return controls_; }
    // Frames from the PC with a bad checksum (answered with 0xFC).
    int BadFrames() const { return badFrames_; }
    void ClearRecords();

private:
    void HandleFrame(const QByteArray& frame);

    std::function<void(const QByteArray&)> sink_;
    QByteArray pending_;
    uint8_t defaultAnswer_ = 0xFB;
    std::map<uint8_t, std::deque<uint8_t>> scripted_;
    std::vector<ExchangeFrame> frames_;
    std::vector<uint8_t> controls_;
    int badFrames_ = 0;
};

} // namespace rudavi::test
