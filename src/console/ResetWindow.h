// The general-reset window as the console reaches it while it shows: the exchange's command 50 stops
// the repeated request ('R') and then ends the reset ('A'). The window implements it; the console holds
// it by pointer only while it is shown. Called from inside the byte-receive path.
#pragma once

namespace rudavi {

class ResetWindow {
public:
    virtual ~ResetWindow() = default;
    // The request is taken: it is not repeated any more.
    virtual void StopResetTimer1() = 0;
    // The reset is over: the 30-second limit stops.
    virtual void StopResetTimer2() = 0;
    // The window closes.
    virtual void CloseResetWindow() = 0;
};

} // namespace rudavi
