// QtLinkNotices: the boxes that the exchange's frames raise, opened from the event loop after the
// frame has been handled (never inside the byte-receive path), through the program's Prompts. A box
// still queued when this object goes is dropped. User-interface thread.
#pragma once

#include "config/Prompts.h"
#include "link/LinkNotices.h"

#include <QObject>

namespace rudavi {

class QtLinkNotices : public QObject, public LinkNotices {
    Q_OBJECT
public:
    explicit QtLinkNotices(Prompts& prompts, QObject* parent = nullptr)
        : QObject(parent), prompts_(prompts) {}

    void ShowInformation(const QString& text, const QString& caption,
                         std::function<void()> closed = {}) override;
    void ShowError(const QString& text, const QString& caption) override;
    void AskYesNo(const QString& text, const QString& caption,
                  std::function<void(bool yes)> answered) override;

private:
    Prompts& prompts_;
};

} // namespace rudavi
