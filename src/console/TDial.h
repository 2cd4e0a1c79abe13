// TDial: the operator's dial pad, a small window beside the main window from which any string of
// digits and flash signals is dialled through the exchange (command 35). Its keys type "1".."9", "*",
// "0", "#" and "F" (flash); typed or pasted text keeps only those characters, up to the longest number
// one frame can dial (497). Dial sends the number as it stands and closes; Cancel empties it and closes.
//
// While the pad shows, the hook key dials its number itself (number and end mark) and then calls
// Dial() of DialWindow, which here only empties and closes the pad: the number goes out once.
//
// Made by the main window at start-up and kept for the run (SetDialWindow). User-interface thread.
#pragma once

#include "console/DialWindow.h"
#include "settings/LangSection.h"

#include <QDialog>
#include <array>
#include <functional>

class QLineEdit;
class QPushButton;

namespace rudavi {

class DialPadHost;

class TDial : public QDialog, public DialWindow {
    Q_OBJECT
public:
    using Texts = std::function<QString(int number, LangSection section)>;

    TDial(DialPadHost& host, Texts texts, QWidget* parent = nullptr);
    ~TDial() override;

    // Showing: the captions, the place above the main window's status bar, the number emptied.
    void FormShow();
    // The pad's own dial key: the number goes to the exchange as it stands, and the pad closes.
    void BitBtn15Click();
    // Cancel: the number is emptied and the pad closes.
    void BitBtn14Click();

    // ---- DialWindow
    bool IsShown() const override;
    QString NumberText() const override;
    // After the hook key has dialled the number: the pad is emptied and closed, nothing is sent.
    void Dial() override;
    void ShowPad() override;
    void ShowAndAppend(QChar c) override;

    QLineEdit* Edit1;
    // "1".."9", "*", "0", "#"
    std::array<QPushButton*, 12> Keys{};
    QPushButton* BitBtn13; // flash
    QPushButton* BitBtn14; // cancel
    QPushButton* BitBtn15; // dial

protected:
    void showEvent(QShowEvent* event) override;

private:
    void KeepDialChars();
    void Append(QChar c);

    DialPadHost& host_;
    Texts texts_;
};

} // namespace rudavi
