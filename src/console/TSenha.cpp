#include "console/TSenha.h"

#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "console/FacilityCodes.h"
#include "console/PasswordDialogHost.h"
#include "link/LinkNotices.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "widgets/ButtonRow.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// lang-texts: Senha 0..6, 15, 16, GMss 1, 2

namespace rudavi {

namespace {

// The reply tag of the password's answer.
constexpr uint32_t kPasswordTag = 1;
constexpr uint8_t kRefused = 26;
constexpr uint8_t kAccepted = ')';

int DigitsForMode(int mode) {
    return mode == 0 ? 4 : 3;
}

} // namespace

TSenha::TSenha(PasswordDialogHost& host, Texts texts, Prompts& prompts, LinkNotices& notices, QWidget* parent)
    : QDialog(parent), host_(host), texts_(std::move(texts)), prompts_(prompts), notices_(notices) {
    setObjectName(QStringLiteral("Senha"));
    GBsenha = new QGroupBox(this);
    EBsenha = new QLineEdit(GBsenha);
    EBsenha->setEchoMode(QLineEdit::Password);
    Button2 = new QPushButton(this);
    Button2->setDefault(true);
    Button3 = new QPushButton(this);

    auto* group = new QVBoxLayout(GBsenha);
    group->addWidget(EBsenha);
    auto* buttons = ButtonRow({Button2, Button3});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GBsenha);
    layout->addLayout(buttons);

    connect(EBsenha, &QLineEdit::textChanged, this, [this] { KeepDigits(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { reject(); });
    SetAcceptTimer(nullptr);
    SetReplyLimitTimer(nullptr);
}

TSenha::~TSenha() {
    if (timer_) timer_->OnTimer = nullptr;
    if (limit_) limit_->OnTimer = nullptr;
}

void TSenha::SetReplyLimitTimer(IntervalTimer* timer) {
    if (limit_) {
        limit_->SetEnabled(false);
        limit_->OnTimer = nullptr;
    }
    limit_ = timer ? timer : &ownLimit_;
    limit_->SetInterval(kReplyLimitMs);
    limit_->SetEnabled(false);
    limit_->OnTimer = [this] { ReplyLimitPassed(); };
}

void TSenha::SetAcceptTimer(IntervalTimer* timer) {
    if (timer_) {
        timer_->SetEnabled(false);
        timer_->OnTimer = nullptr;
    }
    timer_ = timer ? timer : &ownTimer_;
    timer_->SetInterval(kAcceptTickMs);
    timer_->SetEnabled(false);
    timer_->OnTimer = [this] { AcceptTick(); };
}

QString TSenha::Entry() const {
    return EBsenha->text();
}

void TSenha::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TSenha::FormShow() {
    setWindowTitle(texts_(0, LangSection::Senha));
    Button2->setText(texts_(1, LangSection::GMss));
    Button3->setText(texts_(2, LangSection::GMss));
    GBsenha->setTitle(texts_(mode_ == 0 ? 1 : mode_ == 4 ? 3 : 2, LangSection::Senha));
    // The captions come with the showing: the window takes their size.
    adjustSize();
    EBsenha->clear();
    EBsenha->setFocus();
    requestOutstanding_ = false;
    timer_->SetEnabled(false);
    limit_->SetEnabled(false);
}

void TSenha::KeepDigits() {
    const QString text = EBsenha->text();
    // The length is held here rather than by the edit, so that a pasted text loses its other
    // characters before it is cut to the mode's length.
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9' && digits.size() < DigitsForMode(mode_)) digits += c;
    if (digits == text) return;
    EBsenha->setText(digits);
    EBsenha->setCursorPosition(int(digits.size()));
}

void TSenha::Button2Click() {
    const QString entry = Entry();
    if (entry.size() < DigitsForMode(mode_)) {
        prompts_.Error(texts_(4, LangSection::Senha), texts_(5, LangSection::Senha));
        EBsenha->setFocus();
        return;
    }
    QByteArray payload;
    switch (mode_) {
    case 0:
        // Through the modem the exchange checks the remote programming password.
        payload = QByteArray(1, static_cast<char>(kFacilityPassword)) +
                  PabxConfig::PackDigitsSplit(
                      (host_.ModemMode() ? QStringLiteral("5") : QStringLiteral("1")) + entry);
        break;
    case 1:
        payload = QByteArray(1, static_cast<char>(kFacilityLockPassword)) +
                  PabxConfig::PackDigitsSplit(QStringLiteral("1") + entry);
        break;
    case 2:
        payload = QByteArray(1, static_cast<char>(kFacilityLockPassword)) +
                  PabxConfig::PackDigitsSplit(QStringLiteral("0") + entry);
        break;
    default:
        // Checked here only: accepted as the exchange's ')' would be.
        timer_->SetEnabled(true);
        return;
    }
    PabxLink* link = host_.CurrentLink();
    if (!link) {
        // The digits cannot reach the exchange: the dialog says so and ends, rather than leave an OK
        // that does nothing.
        prompts_.Error(texts_(16, LangSection::Senha), texts_(5, LangSection::Senha));
        reject();
        return;
    }
    // Straight to the link, not through the facility queue: the dialog waits for this one answer.
    link->ExpectFacilityReply(kPasswordTag);
    SendToPabx(link, kCmdFacility, payload);
    requestOutstanding_ = true;
    requestSent_ = payload;
    limit_->SetEnabled(false);
    limit_->SetEnabled(true);
}

bool TSenha::AskPassword(int mode) {
    SetMode(mode);
    const int result = RunModal ? RunModal(*this) : exec();
    return result == QDialog::Accepted;
}

void TSenha::ShowPasswordResult(uint8_t result) {
    // Only the answer to a request of this showing counts: a late answer to a cancelled request would
    // otherwise accept digits never checked.
    if (!requestOutstanding_) return;
    if (result == kRefused) {
        EndWait();
        notices_.ShowError(texts_(6, LangSection::Senha), texts_(5, LangSection::Senha));
        EBsenha->clear();
        EBsenha->setFocus();
    } else if (result == kAccepted) {
        EndWait();
        // The dialog ends on the next tick, after the frame has been handled.
        timer_->SetEnabled(true);
    }
}

void TSenha::AcceptTick() {
    timer_->SetEnabled(false);
    accept();
}

void TSenha::EndWait() {
    requestOutstanding_ = false;
    limit_->SetEnabled(false);
    ClearPasswordTag();
}

void TSenha::ReplyLimitPassed() {
    limit_->SetEnabled(false);
    if (!requestOutstanding_) return;
    EndWait();
    // A request the exchange never acknowledged would be repeated on the line for as long as the link
    // is open, holding up every later command: it is taken off.
    if (PabxLink* link = host_.CurrentLink()) link->WithdrawQueuedCommand(kCmdFacility, requestSent_);
    notices_.ShowError(texts_(15, LangSection::Senha).arg(kReplyLimitMs / 1000),
                       texts_(5, LangSection::Senha));
    EBsenha->setFocus();
}

void TSenha::LinkClosed() {
    // The exchange can no longer answer what was sent, nor hear what would be: the dialog ends as its
    // Cancel ends it, and its wait with it.
    if (isVisible()) reject();
}

void TSenha::done(int result) {
    timer_->SetEnabled(false);
    if (result != QDialog::Accepted) EndWait();
    limit_->SetEnabled(false);
    QDialog::done(result);
}

void TSenha::ClearPasswordTag() {
    PabxLink* link = host_.CurrentLink();
    if (link) link->EndFacilityReply(kPasswordTag);
}

} // namespace rudavi
