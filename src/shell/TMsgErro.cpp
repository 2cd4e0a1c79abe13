/*
 * Shows a fixed-size warning notice that stays above other windows and closes either when its
 * button is pressed or when its timer fires. The timer is the one passed in, or a QtNoticeTimer of
 * kTimerMs when none is given. Each show sets the button caption and starts the timer; the timer
 * stops itself before closing, so the next show must restart it.
 */
#include "shell/TMsgErro.h"

#include "settings/ProgramName.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace rudavi {

TMsgErro::TMsgErro(const LangText& texts, QWidget* parent, std::unique_ptr<NoticeTimer> timer)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), texts_(texts),
      timer_(timer ? std::move(timer) : std::make_unique<QtNoticeTimer>(kTimerMs)) {
    setObjectName(QStringLiteral("MsgErro"));
    setWindowTitle(kProgramCaption);
    setFixedSize(415, 61);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 14, 32, 32);
    // The icon comes from the current style's standard warning icon at 32×32.
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setGeometry(48, 6, 276, 49);
    // The message wraps inside the fixed 276×49 label; longer text is not given more room.
    lblMsg->setWordWrap(true);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(334, 17, 72, 26);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TMsgErro::Button1Click);
    // The timer is wired here, but nothing starts it until the dialog is shown.
    timer_->OnTimer = [this] { Timer1Timer(); };
}

void TMsgErro::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TMsgErro::FormShow() {
    Button1->setText(texts_.GetLangText(1, LangSection::GMss));
    timer_->SetEnabled(true);
}

void TMsgErro::Timer1Timer() {
    timer_->SetEnabled(false);
    close();
}

void TMsgErro::Button1Click() {
    close();
}

} // namespace rudavi
