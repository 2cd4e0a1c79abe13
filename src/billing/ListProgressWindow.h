// ListProgressWindow: the progress of a long print-out or saved file of a list, over the list's window,
// with a Cancel that stops the work between two of its slices. The work is done from the event loop a
// slice of a few tens of milliseconds at a time, so that every window is drawn and answers meanwhile; the
// window shows itself only when the work takes more than one slice. Made for one piece of work by the
// list's window; user-interface thread.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace rudavi {

class ListProgressWindow : public QDialog {
    Q_OBJECT
public:
    // What one slice of the work left: more to do now, nothing to do until something else has happened
    // (the list is still being read), or the end.
    enum class Step { Working, Waiting, Done };
    // One slice of the work; it says how far the work is (`done` of `total`, a total of 0 while it is not
    // known yet).
    using Slice = std::function<Step(qint64& done, qint64& total)>;

    ListProgressWindow(QWidget* parent, const QString& cancelText);

    // Runs `slice` from the event loop until it is done or Cancel is pressed (false then); the label shows
    // `text` of how far it is.
    bool Run(const Slice& slice, const std::function<QString(qint64 done, qint64 total)>& text);

    QLabel* Label;
    QProgressBar* Bar;
    QPushButton* Cancel;

public slots:
    // Cancel, Escape or the window's close: the work stops after the slice in hand (unless Cancel has been
    // disabled: the work can no longer stop).
    void reject() override;

private:
    bool cancelled_ = false;
};

} // namespace rudavi
