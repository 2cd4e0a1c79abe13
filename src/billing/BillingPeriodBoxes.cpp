/*
 * Builds the period part shared by the filter dialogs: masked date and time boxes, reading a date
 * and time pair as one value with a single fault message, and filling a pair from the picker or
 * from a scanned period. BillingPeriodDialog puts these under one frame. Its constructor makes the
 * period controls and wires the picker buttons. A derived dialog then makes its own controls,
 * calls MakeOkCancel, and then calls LayOut. Each show that the program itself triggers runs
 * FormShow. ReadPeriod returns a checked period or none, and SetQuery closes the working table and
 * rewrites the billing query.
 */
#include "billing/BillingPeriodBoxes.h"

#include "billing/BillingQuery.h"
#include "billing/BillingQueryHost.h"
#include "billing/BillingWindowHost.h"
#include "config/Prompts.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"
#include "widgets/ButtonRow.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace rudavi {

namespace {

// The width is the rendered width of the widest sample text plus 16 pixels for the frame. For
// example, if "00/00/00" measures 56 pixels, the box is 72 pixels wide.
QLineEdit* MaskedEdit(QWidget* parent, const QString& mask, const QString& widest) {
    auto* edit = new QLineEdit(parent);
    edit->setInputMask(mask);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(widest) + 16);
    return edit;
}

QString ErrorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

} // namespace

QLineEdit* MakeDateEdit(QWidget* parent) {
    // Each "0" admits one digit, and ";_" shows unfilled places as "_".
    return MaskedEdit(parent, QStringLiteral("00/00/00;_"), QStringLiteral("00/00/00"));
}

QLineEdit* MakeTimeEdit(QWidget* parent) {
    return MaskedEdit(parent, QStringLiteral("00:00;_"), QStringLiteral("00:00"));
}

void ShowPeriodFault(BillingQueryHost& host, QLineEdit* box) {
    // lang-texts: Bilhetagem 9
    host.Windows().Boxes().Error(host.Windows().Lang().GetLangText(9, LangSection::Bilhetagem),
                                 kProgramCaption);
    // The box takes the focus after the message, so the user lands on the field to correct.
    box->setFocus();
}

std::optional<QDateTime> ReadDateTimeEdits(BillingQueryHost& host, QLineEdit* dateBox, QLineEdit* timeBox) {
    const PeriodRead read = ReadDateTimeTexts(dateBox->displayText(), timeBox->displayText());
    // A Date fault focuses the date box, and any other fault focuses the time box.
    if (read.fault != PeriodFault::None)
        ShowPeriodFault(host, read.fault == PeriodFault::Date ? dateBox : timeBox);
    return read.value;
}

void PickDateTime(BillingQueryHost& host, QWidget* owner, QLineEdit* dateBox, QLineEdit* timeBox) {
    // This read shows no message, so an unreadable pair simply starts the picker at Now.
    const PeriodRead read = ReadDateTimeTexts(dateBox->displayText(), timeBox->displayText());
    const std::optional<QDateTime> chosen = host.PickDateTime(owner, read.value.value_or(host.Now()));
    // Cancelling the picker leaves both boxes as they were.
    if (!chosen) return;
    dateBox->setText(PeriodDateText(*chosen));
    timeBox->setText(PeriodTimeText(*chosen));
}

void ShowPeriod(const BillingPeriod& period, QLineEdit* edit1, QLineEdit* edit2, QLineEdit* edit3,
                QLineEdit* edit4) {
    // Edit1 and Edit2 are the start pair, and Edit3 and Edit4 are the end pair.
    edit1->setText(PeriodDateText(period.first));
    edit2->setText(PeriodTimeText(period.first));
    edit3->setText(PeriodDateText(period.last));
    edit4->setText(PeriodTimeText(period.last));
}

BillingPeriodDialog::BillingPeriodDialog(BillingQueryHost& host, QWidget* parent)
    : QDialog(parent), host_(host) {
    // The period controls are made before the derived dialog's controls, so they come first in the
    // focus order.
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    Edit1 = MakeDateEdit(this);
    Edit2 = MakeTimeEdit(this);
    Edit3 = MakeDateEdit(this);
    Edit4 = MakeTimeEdit(this);
    PopupCalBtnFrom = new QToolButton(this);
    SpeedButton1 = new QToolButton(this);
    for (QToolButton* button : {PopupCalBtnFrom, SpeedButton1}) {
        button->setText(QStringLiteral("..."));
        // Tabbing moves only through the boxes and skips the picker buttons.
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(PopupCalBtnFrom, &QToolButton::clicked, this, &BillingPeriodDialog::PopupCalBtnFromClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &BillingPeriodDialog::SpeedButton1Click);
}

void BillingPeriodDialog::MakeOkCancel() {
    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    // Enter in any box presses Ok.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Cancel closes without reading anything.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// MakeOkCancel must have run first, because Button1 and Button2 start as null.
void BillingPeriodDialog::LayOut(const std::function<void(QVBoxLayout&)>& choices) {
    auto* period = new QGridLayout;
    period->addWidget(Label1, 0, 0);
    period->addWidget(Edit1, 0, 1);
    period->addWidget(Edit2, 0, 2);
    period->addWidget(PopupCalBtnFrom, 0, 3);
    period->addWidget(Label2, 1, 0);
    period->addWidget(Edit3, 1, 1);
    period->addWidget(Edit4, 1, 2);
    period->addWidget(SpeedButton1, 1, 3);
    // Extra width goes to an empty fifth column, so the fixed-width boxes stay packed to the left.
    period->setColumnStretch(4, 1);

    auto* buttons = ButtonRow({Button1, Button2});

    auto* main = new QVBoxLayout(this);
    main->addLayout(period);
    main->addSpacing(6);
    choices(*main);
    main->addSpacing(6);
    main->addLayout(buttons);
    // The dialog takes its contents' size and cannot be resized.
    main->setSizeConstraint(QLayout::SetFixedSize);
}

// lang-texts: Bilhetagem 0..2
QString BillingPeriodDialog::Text(int number) const {
    return host_.Windows().Lang().GetLangText(number, LangSection::Bilhetagem);
}

void BillingPeriodDialog::showEvent(QShowEvent* event) {
    // Window-system shows, such as restoring from minimized, do not preset the controls again.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void BillingPeriodDialog::ShowFrameTexts() {
    const LangText& lang = host_.Windows().Lang();
    setWindowTitle(Text(0));
    Label1->setText(Text(1));
    Label2->setText(Text(2));
    Button1->setText(lang.GetLangText(1, LangSection::GMss));
    Button2->setText(lang.GetLangText(2, LangSection::GMss));
    // The fixed frame takes the size of the captions now, before it is first drawn.
    layout()->activate();
}

void BillingPeriodDialog::PresetPeriod(bool disconnect) {
    TDaoDatabase& copy = host_.Windows().WorkingCopy();
    try {
        TDaoTable& table = host_.WorkingTable();
        // The table is closed before its period is scanned by name.
        table.Close();
        ShowPeriod(ScanBillingPeriod(copy, table.TableName(), host_.Now()), Edit1, Edit2, Edit3, Edit4);
        // The copy is disconnected only after a successful scan, and after a fault it stays
        // connected.
        if (disconnect) copy.SetConnected(false);
    } catch (const std::exception& error) {
        // The wait cursor is removed before the error box, so each path restores it exactly once.
        QApplication::restoreOverrideCursor();
        host_.Windows().Boxes().Error(ErrorText(error), kProgramCaption);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void BillingPeriodDialog::PopupCalBtnFromClick() {
    PickDateTime(host_, this, Edit1, Edit2);
}

void BillingPeriodDialog::SpeedButton1Click() {
    PickDateTime(host_, this, Edit3, Edit4);
}

std::optional<std::pair<QDateTime, QDateTime>> BillingPeriodDialog::ReadPeriod() {
    // A start fault returns before the end pair is read, so only one message appears.
    const std::optional<QDateTime> ini = ReadDateTimeEdits(host_, Edit1, Edit2);
    if (!ini) return std::nullopt;
    const std::optional<QDateTime> fim = ReadDateTimeEdits(host_, Edit3, Edit4);
    if (!fim) return std::nullopt;
    // Equal start and end pass. For example, an end of 08:00 on a start of 08:00 is accepted,
    // while 07:59 reports a fault on the end date box.
    if (*ini > *fim) {
        ShowPeriodFault(host_, Edit3);
        return std::nullopt;
    }
    return std::pair{*ini, *fim};
}

bool BillingPeriodDialog::SetQuery(const QString& selection, const std::pair<QDateTime, QDateTime>& period) {
    BillingWindowHost& windows = host_.Windows();
    try {
        TDaoTable& table = host_.WorkingTable();
        // The copy is disconnected and the table closed before the query is rewritten over the
        // table's name.
        windows.WorkingCopy().SetConnected(false);
        table.Close();
        SetBillingQuery(windows.BillingQuery(), table.TableName(), selection, period.first, period.second);
    } catch (const std::exception& error) {
        windows.Boxes().Error(ErrorText(error), kProgramCaption);
        return false;
    }
    return true;
}

} // namespace rudavi
