#include "shell/TRingForm.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

namespace rudavi {

TRingForm::TRingForm(const LangText& texts, QWidget* parent, std::unique_ptr<IntervalTimer> timer)
    : TimedNotice(texts, parent, std::move(timer),
                  {.name = "RingForm",
                   .messageName = "Label1",
                   .size = {399, 62},
                   .icon = QStyle::SP_MessageBoxInformation,
                   .image = {12, 15, 32, 32},
                   .message = {52, 8, 258, 46},
                   .button = {322, 18, 70, 26},
                   .timerMs = kTimerMs,
                   .forgetsMessage = true}),
      Label1(message_), Bevel1(new QFrame(this)) {
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(4, 4, 310, 54);
    // Under the icon, the message and the button, as it was drawn first.
    Bevel1->lower();
}

void TRingForm::keyPressEvent(QKeyEvent* event) {
    // Left to the dialog, Escape would only hide the window and keep the caller's text.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace rudavi
