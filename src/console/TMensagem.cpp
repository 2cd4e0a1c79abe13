/*
 * Dialog for the exchange's numbered messages: kind_ 1 works on telephone messages and any other
 * kind on music messages. The number chosen in ComboBox1 goes into a facility command with an
 * action digit: '2' to listen (Button1), '1' to record (Button3) and '0' to remove (Button4).
 * Listening or recording first queues an off-hook, disables the other two buttons and turns the
 * pressed one into a hang-up button. A second press, or the exchange's message-ended reply, brings
 * the buttons back.
 */
#include "console/TMensagem.h"

#include "config/PabxConfig.h"
#include "console/FacilityCodes.h"
#include "console/FacilityDialogHost.h"
#include "console/FacilityQueue.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// lang-texts: Facilidades 8, 25, 26, 59, 60, 74

namespace rudavi {

namespace {
constexpr uint32_t kMessageReplyTag = 4;
constexpr int kMessageCount = 99;
// The exchange's result that a message has ended.
constexpr uint8_t kMessageEnded = ')';
} // namespace

TMensagem::TMensagem(FacilityDialogHost& host, Texts texts, Prompts& prompts, int kind, QWidget* parent)
    : FacilityDialogBase(host, std::move(texts), prompts, parent), kind_(kind) {
    setObjectName(QStringLiteral("Mensagem"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // Two characters fit the numbers 1..99 that the list offers.
    ComboBox1->lineEdit()->setMaxLength(2);
    Button1 = new QPushButton(this);
    Button4 = new QPushButton(this);
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { KeepDigitsOf(ComboBox1, false); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    // The form's Button3 records: the base's Cancel becomes the record button, Button2 closes.
    disconnect(Button3, nullptr, this, nullptr);
    ButtonRow()->removeWidget(Button3);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    auto* actions = new QHBoxLayout;
    actions->addWidget(Button1);
    actions->addWidget(Button3);
    actions->addWidget(Button4);
    Body()->addWidget(ComboBox1);
    Body()->addLayout(actions);
}

void TMensagem::FormShow() {
    listenText_ = Text(59, LangSection::Facilidades);
    recordText_ = Text(8, LangSection::Facilidades);
    hangUpText_ = Text(74, LangSection::Facilidades);
    setWindowTitle(Text(kind_ == 1 ? 25 : 26, LangSection::Facilidades));
    Button2->setText(Text(1, LangSection::GMss));
    Button4->setText(Text(60, LangSection::Facilidades));
    RestoreButtons();
    // Keeps the refill from emitting editTextChanged into KeepDigitsOf.
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->clear();
    // A model-72 exchange gets only messages 1 and 2, and every other model gets 1..99.
    const int count = IsModel72(host_.Config().Model()) ? 2 : kMessageCount;
    for (int n = 1; n <= count; ++n) ComboBox1->addItem(QString::number(n));
    ComboBox1->setCurrentIndex(0);
    adjustSize();
    ComboBox1->setFocus();
}

QByteArray TMensagem::Payload(QChar action) const {
    // An empty number goes out as "00": the exchange judges it.
    const QString number = (QStringLiteral("00") + ComboBox1->currentText()).right(2);
    // For example, kind 1 listening to message 7 gives the phone-message code byte followed by the
    // packed digits "207".
    return QByteArray(1, static_cast<char>(kind_ == 1 ? kFacilityPhoneMessage : kFacilityMusicMessage)) +
           PabxConfig::PackDigitsSplit(action + number);
}

void TMensagem::Button1Click() {
    // The caption tells the state, which relies on hangUpText_ differing from the listen and
    // record texts.
    if (Button1->text() == hangUpText_)
        HangUp();
    else
        Start(Button1, u'2', kMessageReplyTag);
}

void TMensagem::Button3Click() {
    if (Button3->text() == hangUpText_)
        HangUp();
    else
        Start(Button3, u'1', 0);
}

void TMensagem::Button4Click() {
    host_.Facilities().QueueFacilityCommand(kCmdFacility, Payload(u'0'), 0);
}

void TMensagem::Start(QPushButton* pressed, QChar action, uint32_t tag) {
    FacilityQueue& queue = host_.Facilities();
    // The off-hook is queued ahead of the facility command it must precede.
    queue.QueueFacilityCommand(kCmdHook, QByteArray(1, '\1'), 0);
    host_.SetHookState(1);
    for (QPushButton* b : {Button1, Button3, Button4}) b->setEnabled(b == pressed);
    pressed->setText(hangUpText_);
    // Only listening sends kMessageReplyTag with its command, while recording uses 0.
    queue.QueueFacilityCommand(kCmdFacility, Payload(action), tag);
}

void TMensagem::HangUp() {
    // Hang-up goes straight to the current link rather than through the facility queue.
    SendToPabx(host_.CurrentLink(), kCmdHook, QByteArray(1, '\0'));
    host_.SetHookState(0);
    RestoreButtons();
}

void TMensagem::RestoreButtons() {
    Button1->setText(listenText_);
    Button3->setText(recordText_);
    for (QPushButton* b : {Button1, Button3, Button4}) b->setEnabled(true);
}

void TMensagem::OnPabxReply(uint8_t result) {
    // Any other result leaves the buttons as they are.
    if (result == kMessageEnded) RestoreButtons();
}

} // namespace rudavi
