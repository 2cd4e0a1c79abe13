// Counts the paint events a widget receives, so that a test sees whether a change made the window
// paint at all, without looking at time.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace rudavi::test {

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) : QObject(&widget) { widget.installEventFilter(this); }
    int Count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count_;
        return QObject::eventFilter(watched, event);
    }

private:
    int count_ = 0;
};

} // namespace rudavi::test
