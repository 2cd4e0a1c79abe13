// TMsgSaud: the exchange's greeting (mode 0) or the operator's voice mailbox (mode 1) over the
// operator's own line. Listening and recording take the line and dial the exchange's code ("#22" hear
// the greeting, "#21" record it, "#1" hear the mailbox); the pressed button gives way to its hang-up
// button, which releases the line. Removing dials "#20" on the line (greeting) or "0" (mailbox). Every
// command goes through the facility queue, the codes with reply tag 6; the exchange's end of the call
// (')' or 26) returns the buttons and releases the line. The mailbox has nothing to record.
//
// Made by the window factory for one press of the greeting or mailbox key, shown modally; the main
// window holds it as the console's greeting dialog while it shows. User-interface thread.
#pragma once

#include "console/GreetingDialog.h"
#include "settings/LangSection.h"

#include <QDialog>
#include <functional>

class QPushButton;

namespace rudavi {

class FacilityDialogHost;

class TMsgSaud : public QDialog, public GreetingDialog {
public:
    using Texts = std::function<QString(int number, LangSection section)>;
    TMsgSaud(FacilityDialogHost& host, Texts texts, QWidget* parent = nullptr);

    int Mode() const { return mode_; }
    // 0 the greeting, 1 the voice mailbox (no recording, its own caption).
    void SetMode(int mode) override;
    // ')' or 26: the call ended.
    void OnPabxReply(uint8_t result) override;

    void BouvesaudClick();
    void BgravasaudClick();
    void BremovesaudClick();
    void BsoganchoClick();
    void BsgganchoClick();

    QPushButton *Bouvesaud, *Bsogancho, *Bgravasaud, *Bsggancho, *Bremovesaud;
    QPushButton* Button1; // close

    // Closing leaves no reply expected.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TakeLine();
    void ReleaseLine();
    void Dial(const char* digits);

    FacilityDialogHost& host_;
    Texts texts_;
    int mode_ = 0;
};

} // namespace rudavi
