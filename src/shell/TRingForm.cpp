#include "shell/TRingForm.h"

#include "settings/ProgramName.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace rudavi {

TRingForm::TRingForm(const LangText& texts, QWidget* parent, std::unique_ptr<NoticeTimer> timer)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), texts_(texts),
      timer_(timer ? std::move(timer) : std::make_unique<QtNoticeTimer>(kTimerMs)) {
    setObjectName(QStringLiteral("RingForm"));
    setWindowTitle(kProgramCaption);
    setFixedSize(399, 62);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(4, 4, 310, 54);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(12, 15, 32, 32);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(52, 8, 258, 46);
    Label1->setWordWrap(true);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(322, 18, 70, 26);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TRingForm::Button1Click);
    timer_->OnTimer = [this] { Timer1Timer(); };
}

void TRingForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TRingForm::FormShow() {
    Button1->setText(texts_.GetLangText(1, LangSection::GMss));
    timer_->SetEnabled(true);
}

void TRingForm::Timer1Timer() {
    timer_->SetEnabled(false);
    Label1->setText(QString());
    close();
}

void TRingForm::keyPressEvent(QKeyEvent* event) {
    // Left to the dialog, Escape would only hide the window and keep the caller's text.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TRingForm::Button1Click() {
    Label1->setText(QString());
    close();
}

} // namespace rudavi
