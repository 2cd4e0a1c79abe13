/*
 * Drives the greeting or voice-mailbox dialog. Each click queues hook and dial commands through
 * the host's facility queue and swaps the visible buttons. SetMode must come before showing: it
 * hides the record pair for the mailbox and sets the title that showEvent keeps in that mode.
 * Listen and record take the line and show their hang-up button. A hang-up click or the exchange's
 * call-ended reply releases the line and restores the buttons, and both that reply and done clear
 * the link's expected facility reply.
 */
#include "console/TMsgSaud.h"

#include "config/PabxConfig.h"
#include "console/FacilityDialogHost.h"
#include "console/FacilityQueue.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "widgets/ButtonRow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// lang-texts: Facilidades 8, 59..61, 74, Menu 73, GMss 1

namespace rudavi {

namespace {
// Every dialled code is queued with this tag; hook commands go with tag 0.
constexpr uint32_t kGreetingReplyTag = 6;
// The exchange's results that end the call: ')' and 26.
constexpr uint8_t kCallEnded = ')';
constexpr uint8_t kCallEndedToo = 26;
} // namespace

TMsgSaud::TMsgSaud(FacilityDialogHost& host, Texts texts, QWidget* parent)
    : QDialog(parent), host_(host), texts_(std::move(texts)) {
    setObjectName(QStringLiteral("MsgSaud"));
    Bouvesaud = new QPushButton(this);
    Bsogancho = new QPushButton(this);
    Bgravasaud = new QPushButton(this);
    Bsggancho = new QPushButton(this);
    Bremovesaud = new QPushButton(this);
    Button1 = new QPushButton(this);
    Button1->setDefault(true);
    Bsogancho->setVisible(false);
    Bsggancho->setVisible(false);
    connect(Bouvesaud, &QPushButton::clicked, this, [this] { BouvesaudClick(); });
    connect(Bgravasaud, &QPushButton::clicked, this, [this] { BgravasaudClick(); });
    connect(Bremovesaud, &QPushButton::clicked, this, [this] { BremovesaudClick(); });
    connect(Bsogancho, &QPushButton::clicked, this, [this] { BsoganchoClick(); });
    connect(Bsggancho, &QPushButton::clicked, this, [this] { BsgganchoClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { accept(); });
    // Each action button shares its place with its hang-up button.
    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {Bouvesaud, Bsogancho, Bgravasaud, Bsggancho, Bremovesaud}) actions->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(actions);
    layout->addLayout(ButtonRow({Button1}));
}

void TMsgSaud::SetMode(int mode) {
    mode_ = mode;
    if (mode_ == 1) {
        Bgravasaud->setVisible(false);
        Bsggancho->setVisible(false);
    }
    setWindowTitle(mode_ == 1 ? texts_(73, LangSection::Menu).remove(u'&')
                              : texts_(61, LangSection::Facilidades));
}

void TMsgSaud::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (mode_ != 1) setWindowTitle(texts_(61, LangSection::Facilidades));
    Bouvesaud->setText(texts_(59, LangSection::Facilidades));
    Bremovesaud->setText(texts_(60, LangSection::Facilidades));
    Bgravasaud->setText(texts_(8, LangSection::Facilidades));
    Bsogancho->setText(texts_(74, LangSection::Facilidades));
    Bsggancho->setText(texts_(74, LangSection::Facilidades));
    Button1->setText(texts_(1, LangSection::GMss));
    adjustSize();
}

void TMsgSaud::TakeLine() {
    // kCmdHook with the single byte 1 takes the line and 0 releases it; the host's hook state is
    // kept in step.
    host_.Facilities().QueueFacilityCommand(kCmdHook, QByteArray(1, '\1'), 0);
    host_.SetHookState(1);
}

void TMsgSaud::ReleaseLine() {
    host_.Facilities().QueueFacilityCommand(kCmdHook, QByteArray(1, '\0'), 0);
    host_.SetHookState(0);
}

void TMsgSaud::Dial(const char* digits) {
    // The exchange's own codes: never renumbered.
    host_.Facilities().QueueFacilityCommand(kCmdDial, host_.Config().PackDigits(QLatin1String(digits), false),
                                            kGreetingReplyTag);
}

void TMsgSaud::BouvesaudClick() {
    TakeLine();
    Bouvesaud->setVisible(false);
    Bsogancho->setVisible(true);
    if (mode_ == 1) {
        Dial("#1");
    } else {
        // While the greeting plays, recording stays disabled until the hang-up or the end of the
        // call.
        Bgravasaud->setEnabled(false);
        Dial("#22");
    }
}

void TMsgSaud::BgravasaudClick() {
    TakeLine();
    Bgravasaud->setVisible(false);
    Bsggancho->setVisible(true);
    // While recording, listening stays disabled.
    Bouvesaud->setEnabled(false);
    Dial("#21");
}

void TMsgSaud::BremovesaudClick() {
    // The mailbox's remove dials on the line as it stands. The greeting's takes the line first and
    // shows no hang-up button, so the line stays taken until the call-ended reply releases it.
    if (mode_ == 1) {
        Dial("0");
    } else {
        TakeLine();
        Dial("#20");
    }
}

void TMsgSaud::BsoganchoClick() {
    ReleaseLine();
    Bsogancho->setVisible(false);
    Bouvesaud->setVisible(true);
    // Only the greeting has a record button to enable again.
    if (mode_ == 0) Bgravasaud->setEnabled(true);
}

void TMsgSaud::BsgganchoClick() {
    ReleaseLine();
    Bsggancho->setVisible(false);
    Bgravasaud->setVisible(true);
    Bouvesaud->setEnabled(true);
}

void TMsgSaud::OnPabxReply(uint8_t result) {
    // Any other result leaves the buttons as they are.
    if (result != kCallEnded && result != kCallEndedToo) return;
    // Both hang-up buttons are hidden, so whichever action was running, the dialog returns to the
    // same idle layout.
    Bsogancho->setVisible(false);
    Bsggancho->setVisible(false);
    Bouvesaud->setVisible(true);
    // The record button comes back only for the greeting.
    Bgravasaud->setVisible(mode_ == 0);
    Bouvesaud->setEnabled(true);
    Bgravasaud->setEnabled(true);
    if (PabxLink* link = host_.CurrentLink()) link->ForgetFacilityReply();
    ReleaseLine();
}

void TMsgSaud::done(int result) {
    // With no current link there is nothing to forget; the dialog closes either way.
    if (PabxLink* link = host_.CurrentLink()) link->ForgetFacilityReply();
    QDialog::done(result);
}

} // namespace rudavi
