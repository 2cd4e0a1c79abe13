// TOpenModem: the small borderless window that says a modem call is being set up or ended. Created and
// kept by the main window (OpenModemWindow, a guarded pointer that clears itself when the window goes)
// while the modem dialogue runs; closing it frees it. User-interface thread.
#pragma once

#include <QWidget>

class QLabel;

namespace rudavi {

class TOpenModem : public QWidget {
    Q_OBJECT
public:
    explicit TOpenModem(const QString& text, QWidget* parent = nullptr);
    QLabel* Panel1;
};

} // namespace rudavi
