#pragma once
// The link's reply timer: while a frame is unanswered it ticks and each tick sends the frame again. The
// exchange's answer can only come once the frame has left the line, so the window of kReplyMs starts
// then: a frame that needs `lineMs` on the wire gets its tick lineMs + kReplyMs after it was handed to
// the driver. A frame the exchange keeps refusing is sent again after a short pause instead (EnablePause):
// the same tick ends it. The main window owns the real one; tests drive a manual one.
namespace rudavi {

class ReplyTimer {
public:
    // How long the exchange has to answer a frame once it has arrived.
    static constexpr int kReplyMs = 1500;

    virtual ~ReplyTimer() = default;
    // (Re)starts the window for a frame that needs `lineMs` to leave the line.
    virtual void EnableAfter(int lineMs) = 0;
    // (Re)starts a full window now.
    void Enable() { EnableAfter(0); }
    // (Re)starts a pause of `ms`, at whose end it ticks: nothing is on the line meanwhile, the refused
    // frame waits for the tick to go out again.
    virtual void EnablePause(int ms) = 0;
    virtual void Disable() = 0;
    virtual bool IsEnabled() const = 0;
};

} // namespace rudavi
