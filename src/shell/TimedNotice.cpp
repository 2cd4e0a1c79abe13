/*
 * Builds a small always-on-top notice window from a Shape and closes it itself when its timer
 * fires. Each showing sets the Ok caption, fits the button to that caption and starts the timer. A
 * tick stops the timer and then acts like the Ok button, so the next showing starts a fresh wait.
 */
#include "shell/TimedNotice.h"

#include "settings/ProgramName.h"

#include <QLabel>
#include <QPushButton>

namespace rudavi {

TimedNotice::TimedNotice(const LangText& texts, QWidget* parent, std::unique_ptr<IntervalTimer> timer,
                         const Shape& shape)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), texts_(texts),
      timer_(timer ? std::move(timer) : std::make_unique<QtIntervalTimer>(shape.timerMs)),
      forgetsMessage_(shape.forgetsMessage) {
    setObjectName(QString::fromLatin1(shape.name));
    setWindowTitle(kProgramCaption);
    setFixedSize(shape.size);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(shape.image);
    Image1->setPixmap(style()->standardIcon(shape.icon).pixmap(32, 32));
    message_ = new QLabel(this);
    message_->setObjectName(QString::fromLatin1(shape.messageName));
    message_->setGeometry(shape.message);
    message_->setWordWrap(true);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(shape.button);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TimedNotice::Button1Click);
    timer_->OnTimer = [this] { Timer1Timer(); };
}

void TimedNotice::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TimedNotice::FormShow() {
    Button1->setText(texts_.GetLangText(1, LangSection::GMss));
    // The button keeps its right edge and takes the room its caption asks for: the style's least width
    // of a push button can exceed the form's.
    QRect place = Button1->geometry();
    const QSize hint = Button1->sizeHint();
    // Example: a button at left 100 and width 50 (right edge 149) with a hint width of 75 gets
    // left 149 + 1 - 75 = 75, so its right edge stays at 149.
    if (place.width() < hint.width()) place.setLeft(place.right() + 1 - hint.width());
    if (place.height() < hint.height()) place.setHeight(hint.height());
    Button1->setGeometry(place);
    timer_->SetEnabled(true);
}

void TimedNotice::Timer1Timer() {
    // Stopped first so that the closed window does not tick again; FormShow starts it anew at the
    // next showing.
    timer_->SetEnabled(false);
    Button1Click();
}

void TimedNotice::Button1Click() {
    if (forgetsMessage_) message_->setText(QString());
    close();
}

} // namespace rudavi
