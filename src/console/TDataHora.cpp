/*
 * Builds the picker's widgets once in the constructor, fills the captions and both fields from
 * Value at every showing through showEvent, and on OK checks the typed time with TwoDigits before
 * writing Value back and accepting. Captions are read from the texts callback at each showing, not
 * at construction. A bad hour or minute raises the error box through prompts and puts the focus
 * back on the entry.
 */
#include "console/TDataHora.h"

#include "config/Prompts.h"
#include "widgets/ButtonRow.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// lang-texts: DHora 0..3, GMss 1, 2

namespace rudavi {

namespace {

// Two digits at `at` of the entry as a number no greater than `max`; -1 for a blank position, a
// character that is not a digit or a value out of range.
int TwoDigits(const QString& text, int at, int max) {
    // Text too short to hold both positions gives -1 rather than reading past its end.
    if (text.size() < at + 2) return -1;
    int value = 0;
    for (int i = at; i < at + 2; ++i) {
        const QChar c = text.at(i);
        // The mask's blank "_" fails this test, so a half-typed "1_:30" gives -1 for the hour.
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    // For example "24" with a maximum of 23 gives -1, while "23" gives 23.
    return value <= max ? value : -1;
}

} // namespace

TDataHora::TDataHora(Texts texts, Prompts& prompts, QWidget* parent)
    : QDialog(parent), texts_(std::move(texts)), prompts_(prompts) {
    setObjectName(QStringLiteral("DataHora"));
    Label1 = new QLabel(this);
    Calendar1 = new QCalendarWidget(this);
    Label2 = new QLabel(this);
    EBhora = new QLineEdit(this);
    // Two digits, a colon, two digits; the blank positions show as "_".
    EBhora->setInputMask(QStringLiteral("99:99;_"));
    Button1 = new QPushButton(this);
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { reject(); });

    auto* time = new QHBoxLayout;
    time->addWidget(Label2);
    time->addWidget(EBhora);
    time->addStretch(1);
    auto* buttons = ButtonRow({Button1, Button2});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Calendar1);
    layout->addLayout(time);
    layout->addLayout(buttons);
}

TDataHora::~TDataHora() = default;

void TDataHora::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TDataHora::FormShow() {
    setWindowTitle(texts_(0, LangSection::DHora));
    Label1->setText(texts_(1, LangSection::DHora));
    Label2->setText(texts_(2, LangSection::DHora));
    Button1->setText(texts_(1, LangSection::GMss));
    Button2->setText(texts_(2, LangSection::GMss));
    adjustSize();
    Calendar1->setSelectedDate(Value.date());
    // The "hh:mm" form always gives two digits each, such as "07:05", filling all four positions
    // of the mask.
    EBhora->setText(Value.time().toString(QStringLiteral("hh:mm")));
}

void TDataHora::Button1Click() {
    // The displayed text keeps the blank "_" in place, so the colon stays at index 2 and the
    // minutes always start at index 3.
    const QString text = EBhora->displayText();
    const int hour = TwoDigits(text, 0, 23);
    // For example "09:75" gives hour 9 but minute -1, since 75 exceeds 59, so the box appears and
    // Value is kept.
    const int minute = TwoDigits(text, 3, 59);
    if (hour < 0 || minute < 0) {
        prompts_.Error(texts_(3, LangSection::DHora), QStringLiteral("Rudavi"));
        EBhora->setFocus();
        return;
    }
    // The calendar's date replaces Value's date; seconds and milliseconds are set to zero.
    Value = QDateTime(Calendar1->selectedDate(), QTime(hour, minute, 0, 0));
    accept();
}

} // namespace rudavi
