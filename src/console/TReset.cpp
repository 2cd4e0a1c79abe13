/*
 * Builds the general-reset window: a message panel, a Cancel button and two interval timers. The
 * repeat timer writes "1" to the port on each tick while the port is open. The limit timer stops
 * both timers, shows an error and rejects the window. Timers can be supplied from outside;
 * otherwise the window's own are bound at construction. FormShow starts both timers once the
 * information box returns. Every closing path disables both timers, and the destructor unhooks
 * their callbacks.
 */
#include "console/TReset.h"

#include "config/Prompts.h"
#include "link/LinkPort.h"
#include "widgets/ButtonRow.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

Q_LOGGING_CATEGORY(lcReset, "rudavi.console.reset")

// lang-texts: GMss 2, 10, 11, 140

namespace rudavi {

namespace {
// The exchange's general-reset request: the digit '1' alone on the line.
const QByteArray kResetRequest("1");
const QString kRudavi = QStringLiteral("Rudavi");
} // namespace

TReset::TReset(LinkPort& port, Texts texts, Prompts& prompts, QWidget* parent)
    : QDialog(parent), port_(port), texts_(std::move(texts)), prompts_(prompts) {
    setObjectName(QStringLiteral("Reset"));
    setWindowTitle(kRudavi);
    Panel1 = new QLabel(this);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setMinimumSize(280, 60);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addLayout(CentredButtonRow({Button1}));
    // Binds the window's own timers, so repeat_ and limit_ are never null after construction; the
    // destructor and every stop method depend on that.
    SetTimers(nullptr, nullptr);
}

// Supplied timers outlive the window, so their callbacks are removed here; a later tick would
// otherwise call into a destroyed dialog.
TReset::~TReset() {
    repeat_->SetEnabled(false);
    limit_->SetEnabled(false);
    repeat_->OnTimer = nullptr;
    limit_->OnTimer = nullptr;
}

void TReset::SetTimers(IntervalTimer* repeat, IntervalTimer* limit) {
    // Timers bound earlier (none on the first call) are stopped and unhooked, so they no longer
    // call back into this window.
    for (IntervalTimer* old : {repeat_, limit_}) {
        if (!old) continue;
        old->SetEnabled(false);
        old->OnTimer = nullptr;
    }
    repeat_ = repeat ? repeat : &ownRepeat_;
    limit_ = limit ? limit : &ownLimit_;
    repeat_->SetInterval(kRepeatMs);
    limit_->SetInterval(kLimitMs);
    repeat_->SetEnabled(false);
    limit_->SetEnabled(false);
    repeat_->OnTimer = [this] { Timer1Timer(); };
    limit_->OnTimer = [this] { Timer2Timer(); };
}

void TReset::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TReset::FormShow() {
    Panel1->setText(texts_(10, LangSection::GMss));
    Button1->setText(texts_(2, LangSection::GMss));
    prompts_.Information(texts_(11, LangSection::GMss), kRudavi);
    // Both timers start only after the information box returns, so no request is written before
    // that.
    limit_->SetEnabled(true);
    repeat_->SetEnabled(true);
}

void TReset::Timer1Timer() {
    if (!port_.IsOpen()) return;
    // A failed write is logged, not thrown on, and the next 100 ms tick tries again.
    try {
        port_.WriteBytes(kResetRequest);
    } catch (const std::exception& error) {
        // The next tick tries again; the limit ends the window in any case.
        qCWarning(lcReset) << "The reset request was not written:" << error.what();
    }
}

void TReset::Timer2Timer() {
    repeat_->SetEnabled(false);
    limit_->SetEnabled(false);
    qCWarning(lcReset) << "the exchange did not end the general reset within" << kLimitMs / 1000 << "s";
    // kLimitMs / 1000 gives 30, which fills the text's placeholder.
    prompts_.Error(texts_(140, LangSection::GMss).arg(kLimitMs / 1000), kRudavi);
    reject();
}

// Stops only the repetition; the limit keeps running, so the window still ends after 30 s unless
// it is closed first.
void TReset::StopResetTimer1() {
    repeat_->SetEnabled(false);
}

void TReset::StopResetTimer2() {
    limit_->SetEnabled(false);
}

void TReset::CloseResetWindow() {
    repeat_->SetEnabled(false);
    limit_->SetEnabled(false);
    accept();
}

// Cancel, the limit's reject and CloseResetWindow's accept all pass through here, so no timer
// keeps running once the window has closed.
void TReset::done(int result) {
    repeat_->SetEnabled(false);
    limit_->SetEnabled(false);
    QDialog::done(result);
}

} // namespace rudavi
