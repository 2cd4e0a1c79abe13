#include "billing/BillingPeriodBoxes.h"

#include "billing/BillingQueryHost.h"
#include "billing/BillingWindowHost.h"
#include "config/Prompts.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"

#include <QLineEdit>

namespace rudavi {

namespace {

QLineEdit* MaskedEdit(QWidget* parent, const QString& mask, const QString& widest) {
    auto* edit = new QLineEdit(parent);
    edit->setInputMask(mask);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(widest) + 16);
    return edit;
}

} // namespace

QLineEdit* MakeDateEdit(QWidget* parent) {
    return MaskedEdit(parent, QStringLiteral("00/00/00;_"), QStringLiteral("00/00/00"));
}

QLineEdit* MakeTimeEdit(QWidget* parent) {
    return MaskedEdit(parent, QStringLiteral("00:00;_"), QStringLiteral("00:00"));
}

void ShowPeriodFault(BillingQueryHost& host, QLineEdit* box) {
    // lang-texts: Bilhetagem 9
    host.Windows().Boxes().Error(host.Windows().Lang().GetLangText(9, LangSection::Bilhetagem),
                                 kProgramCaption);
    box->setFocus();
}

std::optional<QDateTime> ReadDateTimeEdits(BillingQueryHost& host, QLineEdit* dateBox, QLineEdit* timeBox) {
    const PeriodRead read = ReadDateTimeTexts(dateBox->displayText(), timeBox->displayText());
    if (read.fault != PeriodFault::None)
        ShowPeriodFault(host, read.fault == PeriodFault::Date ? dateBox : timeBox);
    return read.value;
}

void PickDateTime(BillingQueryHost& host, QWidget* owner, QLineEdit* dateBox, QLineEdit* timeBox) {
    const PeriodRead read = ReadDateTimeTexts(dateBox->displayText(), timeBox->displayText());
    const std::optional<QDateTime> chosen = host.PickDateTime(owner, read.value.value_or(host.Now()));
    if (!chosen) return;
    dateBox->setText(PeriodDateText(*chosen));
    timeBox->setText(PeriodTimeText(*chosen));
}

void ShowPeriod(const BillingPeriod& period, QLineEdit* edit1, QLineEdit* edit2, QLineEdit* edit3,
                QLineEdit* edit4) {
    edit1->setText(PeriodDateText(period.first));
    edit2->setText(PeriodTimeText(period.first));
    edit3->setText(PeriodDateText(period.last));
    edit4->setText(PeriodTimeText(period.last));
}

} // namespace rudavi
