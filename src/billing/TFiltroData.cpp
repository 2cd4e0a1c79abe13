#include "billing/TFiltroData.h"

#include "billing/BillingPeriodBoxes.h"
#include "billing/BillingQuery.h"
#include "billing/BillingQueryHost.h"
#include "billing/BillingWindowHost.h"
#include "billing/PieChart.h"
#include "billing/TGeraLig.h"
#include "billing/TGraphForm.h"
#include "billing/TLigacoes.h"
#include "config/Prompts.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>

namespace rudavi {

namespace {

QString ErrorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

} // namespace

TFiltroData::TFiltroData(BillingQueryHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("FiltroData"));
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
        button->setFocusPolicy(Qt::NoFocus);
    }
    RadioButton1 = new QRadioButton(this);
    RadioButton2 = new QRadioButton(this);
    RadioButton3 = new QRadioButton(this);
    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    Button1->setDefault(true);

    auto* period = new QGridLayout;
    period->addWidget(Label1, 0, 0);
    period->addWidget(Edit1, 0, 1);
    period->addWidget(Edit2, 0, 2);
    period->addWidget(PopupCalBtnFrom, 0, 3);
    period->addWidget(Label2, 1, 0);
    period->addWidget(Edit3, 1, 1);
    period->addWidget(Edit4, 1, 2);
    period->addWidget(SpeedButton1, 1, 3);
    period->setColumnStretch(4, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* main = new QVBoxLayout(this);
    main->addLayout(period);
    main->addSpacing(6);
    for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3}) main->addWidget(button);
    main->addSpacing(6);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(PopupCalBtnFrom, &QToolButton::clicked, this, &TFiltroData::PopupCalBtnFromClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFiltroData::SpeedButton1Click);
    connect(Button1, &QPushButton::clicked, this, &TFiltroData::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// lang-texts: Bilhetagem 0..3, 22, 23
QString TFiltroData::Text(int number) const {
    return host_.Windows().Lang().GetLangText(number, LangSection::Bilhetagem);
}

void TFiltroData::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TFiltroData::FormShow() {
    const LangText& lang = host_.Windows().Lang();
    setWindowTitle(Text(0));
    Label1->setText(Text(1));
    Label2->setText(Text(2));
    RadioButton1->setText(Text(3));
    RadioButton2->setText(Text(22));
    RadioButton3->setText(Text(23));
    Button1->setText(lang.GetLangText(1, LangSection::GMss));
    Button2->setText(lang.GetLangText(2, LangSection::GMss));
    // The fixed frame takes the size of the captions now, before it is first drawn.
    layout()->activate();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    RadioButton1->setChecked(true);
    TDaoDatabase& copy = host_.Windows().WorkingCopy();
    try {
        TDaoTable& table = host_.WorkingTable();
        table.Close();
        ShowPeriod(ScanBillingPeriod(copy, table.TableName(), host_.Now()), Edit1, Edit2, Edit3, Edit4);
        copy.SetConnected(false);
    } catch (const std::exception& error) {
        QApplication::restoreOverrideCursor();
        host_.Windows().Boxes().Error(ErrorText(error), kProgramCaption);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TFiltroData::PopupCalBtnFromClick() {
    PickDateTime(host_, this, Edit1, Edit2);
}

void TFiltroData::SpeedButton1Click() {
    PickDateTime(host_, this, Edit3, Edit4);
}

CallDirection TFiltroData::SelectedDirection() const {
    if (RadioButton2->isChecked()) return CallDirection::Outgoing;
    if (RadioButton3->isChecked()) return CallDirection::Incoming;
    return CallDirection::All;
}

void TFiltroData::Button1Click() {
    const std::optional<QDateTime> ini = ReadDateTimeEdits(host_, Edit1, Edit2);
    if (!ini) return;
    const std::optional<QDateTime> fim = ReadDateTimeEdits(host_, Edit3, Edit4);
    if (!fim) return;
    if (*ini > *fim) {
        ShowPeriodFault(host_, Edit3);
        return;
    }
    BillingWindowHost& windows = host_.Windows();
    try {
        TDaoTable& table = host_.WorkingTable();
        windows.WorkingCopy().SetConnected(false);
        table.Close();
        SetBillingQuery(windows.BillingQuery(), table.TableName(), DateFilterSelection(SelectedDirection()),
                        *ini, *fim);
    } catch (const std::exception& error) {
        windows.Boxes().Error(ErrorText(error), kProgramCaption);
        return;
    }
    if (!host_.FullBillingAccess()) {
        ShowChart();
        return;
    }
    TLigacoes calls(windows, this);
    if (windows.RunModal(calls) == QDialog::Accepted) accept();
}

void TFiltroData::ShowChart() {
    BillingWindowHost& windows = host_.Windows();
    CallStatistics rows;
    try {
        TGeraLig builder(windows.WorkingCopy(), windows.BillingQuery(), windows.MainDatabase());
        rows = builder.Build(nullptr);
    } catch (const std::exception& error) {
        windows.Boxes().Error(ErrorText(error), kProgramCaption);
        return;
    }
    TGraphForm chart(windows, this);
    FillChart(*chart.Chart1, rows.empty() ? nullptr : rows.front().get());
    windows.RunModal(chart);
    // The rows go with `rows` once the chart is closed.
}

} // namespace rudavi
