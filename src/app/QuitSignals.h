// QuitSignals: the end of the session (SIGTERM) and an interrupt (SIGINT) close the main window the
// way the user's "Saída" does, so that the link to the exchange is closed cleanly, the exchange told
// and the working files removed. The signal handler only writes a byte into a pipe; the window is
// closed from the event loop. One per program, made after the main window. User-interface thread.
#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace rudavi {

class QuitSignals : public QObject {
public:
    explicit QuitSignals(QWidget& mainWindow);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    QWidget& mainWindow_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace rudavi
