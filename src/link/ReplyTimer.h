#pragma once
// The link's reply timer: while a frame is unanswered it ticks every 1500 ms and each tick sends the
// frame again. The main window owns the real one; tests drive a manual one.
namespace rudavi {

class ReplyTimer {
public:
    virtual ~ReplyTimer() = default;
    virtual void Enable() = 0;   // (re)starts a full interval
    virtual void Disable() = 0;
    virtual bool IsEnabled() const = 0;
};

} // namespace rudavi
