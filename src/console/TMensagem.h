// TMensagem: the exchange's recorded messages over the operator's own line - the operator's telephone
// messages (kind 1, facility sub-code 15) or the music-on-hold messages (kind 0, sub-code 16), numbered
// 1..99 (the model 72 has two). Listening and recording take the line and tell the exchange the action
// ("2" listen, "1" record, "0" remove) and the message number as two digits, never renumbered; the
// pressed button turns into the hang-up button, which releases the line at once. The exchange's result
// for a message played (reply tag 4) returns the buttons; removing does not take the line.
//
// Made by the window factory for one use of the facilities window's message buttons and shown
// modally; the facilities window holds it while it shows (MessageDialog) and lets go of it before it
// is freed. User-interface thread.
#pragma once

#include "console/FacilityDialogBase.h"
#include "console/MessageDialog.h"

namespace rudavi {

class TMensagem : public FacilityDialogBase, public MessageDialog {
public:
    // `kind`: 1 the operator's telephone messages, 0 the music-on-hold messages.
    TMensagem(FacilityDialogHost& host, Texts texts, Prompts& prompts, int kind, QWidget* parent = nullptr);

    // The command 54 payload of `action` for the message number typed ("00" + number, last two).
    QByteArray Payload(QChar action) const;

    QComboBox* ComboBox1;
    QPushButton* Button1; // listen / hang up
    QPushButton* Button4; // remove
    // Button2 closes; Button3 records / hangs up.

    void FormShow() override;
    void Button1Click();
    void Button3Click();
    void Button4Click();
    // ')' : the message ended, the buttons return.
    void OnPabxReply(uint8_t result) override;

protected:
    void Button2Click() override { accept(); }

private:
    // Takes the line and asks for `action`; `pressed` turns into the hang-up button.
    void Start(QPushButton* pressed, QChar action, uint32_t tag);
    // Releases the line at once; the buttons return.
    void HangUp();
    void RestoreButtons();

    int kind_;
    QString listenText_, recordText_, hangUpText_;
};

} // namespace rudavi
