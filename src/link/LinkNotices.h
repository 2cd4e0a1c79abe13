#pragma once
// Message boxes and questions that the exchange's frames raise. A box is never opened from inside the
// byte-receive path: the production implementation queues each box to the event loop, opens it after
// the frame has been handled, and calls the continuation once the user has closed or answered it.
// Tests record the boxes and answer them by hand.
#include <QString>
#include <functional>

namespace rudavi {

class LinkNotices {
public:
    virtual ~LinkNotices() = default;
    virtual void ShowInformation(const QString& text, const QString& caption,
                                 std::function<void()> closed = {}) = 0;
    virtual void ShowError(const QString& text, const QString& caption) = 0;
    // A Yes/No question; `answered` gets true for Yes.
    virtual void AskYesNo(const QString& text, const QString& caption,
                          std::function<void(bool yes)> answered) = 0;
};

} // namespace rudavi
