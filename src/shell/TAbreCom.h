// TAbreCom: the open-link wait window. It stays up while the link-up runs, from the end of the
// configuration read until the exchange identifies itself (command 57), and offers to cancel.
// Closing it while it is armed finishes the link-up; the cancel button disarms it and closes the
// link instead. Shown without blocking: frames keep arriving while it is up.
//
// What closing and cancelling do is the main window's business: it sets the two handlers.
// User-interface thread.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace rudavi {

class LangText;

class TAbreCom : public QDialog {
    Q_OBJECT
public:
    // lang-texts: GMss 2, 8
    TAbreCom(const LangText& texts, QWidget* parent = nullptr);

    // The cancel button: disarms, runs OnCancel (the link close), closes the window.
    void Button1Click();
    // The link closed some other way: closing the window now finishes nothing.
    void Disarm() { armed_ = false; }

    // Runs when the cancel button is pressed, before the window closes.
    std::function<void()> OnCancel;
    // Runs when the window closes while it is armed (any way but the cancel button).
    std::function<void()> OnArmedClose;

    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Every way of closing (close box, Escape, close()) ends here.
    void done(int result) override;

private:
    void FormClose();

    bool armed_ = false;
};

} // namespace rudavi
