/*
 * Each box is queued onto this object's event loop, so the call returns at once and the box opens
 * later through Prompts. A callback, when given, runs only after its box has closed.
 */
#include "shell/QtLinkNotices.h"

#include <QMetaObject>

namespace rudavi {

void QtLinkNotices::ShowInformation(const QString& text, const QString& caption,
                                    std::function<void()> closed) {
    QMetaObject::invokeMethod(
        this,
        [this, text, caption, closed = std::move(closed)] {
            prompts_.Information(text, caption);
            if (closed) closed();
        },
        Qt::QueuedConnection);
}

void QtLinkNotices::ShowError(const QString& text, const QString& caption) {
    QMetaObject::invokeMethod(
        this, [this, text, caption] { prompts_.Error(text, caption); }, Qt::QueuedConnection);
}

void QtLinkNotices::AskYesNo(const QString& text, const QString& caption,
                             std::function<void(bool yes)> answered) {
    QMetaObject::invokeMethod(
        this,
        [this, text, caption, answered = std::move(answered)] {
            // Question returns only when the modal box closes; the answer is then handed to
            // `answered`.
            const bool yes = prompts_.Question(text, caption);
            if (answered) answered(yes);
        },
        Qt::QueuedConnection);
}

} // namespace rudavi
