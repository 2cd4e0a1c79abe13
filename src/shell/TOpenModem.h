// TOpenModem: the small borderless window that says a modem call is being set up or ended. While the
// call is set up or awaited it carries a Cancel button (Button1) that ends the wait; the window of the
// hang-up has none. Created and kept by the main window (OpenModemWindow, a guarded pointer that
// clears itself when the window goes) while the modem dialogue runs; closing it frees it.
// User-interface thread.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace rudavi {

class TOpenModem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 424;
    static constexpr int kPanelHeight = 47;

    // The window of the hang-up: the text alone.
    explicit TOpenModem(const QString& text, QWidget* parent = nullptr);
    // The window of a call being set up: the text and a Cancel button reading `cancelCaption` that
    // runs `cancel`.
    TOpenModem(const QString& text, const QString& cancelCaption, std::function<void()> cancel,
               QWidget* parent = nullptr);

    QLabel* Panel1;
    QPushButton* Button1 = nullptr; // Cancel, in the window of a call being set up only
};

} // namespace rudavi
