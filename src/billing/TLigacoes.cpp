#include "billing/TLigacoes.h"

#include "billing/BillingQuery.h"
#include "billing/BillingWindowHost.h"
#include "billing/CallList.h"
#include "billing/CallStatisticsBuild.h"
#include "billing/ListPrintSave.h"
#include "billing/PieChart.h"
#include "billing/TBilhetagem.h"
#include "billing/TGraphForm.h"
#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "db/EDatabaseError.h"
#include "db/TDaoTable.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"
#include "widgets/ButtonRow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCallList, "rudavi.billing.calls")

namespace rudavi {

namespace {

QString ErrorText(const std::exception& error) {
    const auto* db = dynamic_cast<const EDatabaseError*>(&error);
    return db ? db->Message() : QString::fromLocal8Bit(error.what());
}

// The operator position's number, as the exchange's first-digit renumbering shows it.
const QString kOperatorNumber = QStringLiteral("9");

} // namespace

TLigacoes::TLigacoes(BillingWindowHost& host, QWidget* parent, FileSteps& steps)
    : QDialog(parent), host_(host), steps_(steps) {
    setObjectName(QStringLiteral("Ligacoes"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(395, 494);

    StringGrid1 = new QTableWidget(0, 2, this);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView* header = StringGrid1->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultSectionSize(kColumnWidth);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionsClickable(false);
    header->setFixedHeight(kRowHeight);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid1->setWordWrap(false);

    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    Label2->hide();
    Edit1 = new QLineEdit(this);
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    QPalette face = Edit1->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    Edit1->setPalette(face);
    // Room for "0000:00:00" and two more hour digits: a total is always shown whole.
    Edit1->setFixedWidth(Edit1->fontMetrics().horizontalAdvance(QStringLiteral("000000:00:00")) + 12);
    Label1->setBuddy(Edit1);

    Button3 = new QPushButton(this);
    Button1 = new QPushButton(this);
    Button4 = new QPushButton(this);
    Button5 = new QPushButton(this);
    Button2 = new QPushButton(this);
    Button2->setDefault(true);

    auto* total = new QHBoxLayout;
    total->addWidget(Label2);
    total->addStretch();
    total->addWidget(Label1);
    total->addWidget(Edit1);
    for (QPushButton* button : {Button3, Button1, Button4, Button5, Button2}) button->setMinimumWidth(60);
    // The list's own commands at the left; Cancel and Ok, which close the window, at the right.
    QHBoxLayout* buttons = ButtonRow({Button3, Button1, Button4}, {Button5, Button2});
    buttons->setSpacing(4);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);
    main->setSpacing(6);
    main->addWidget(StringGrid1, 1);
    main->addLayout(total);
    main->addLayout(buttons);

    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { StringGrid1DblClick(); });
    connect(Button1, &QPushButton::clicked, this, &TLigacoes::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TLigacoes::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TLigacoes::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TLigacoes::~TLigacoes() {
    // Broken off before the grid it would fill goes.
    build_.reset();
}

// lang-texts: Bilhetagem 5, 15, 26, 31..33, 96
QString TLigacoes::Text(int number) const {
    return host_.Lang().GetLangText(number, LangSection::Bilhetagem);
}

void TLigacoes::FormCreate() {
    callRows_.clear();
    StringGrid1->setRowCount(0);
}

void TLigacoes::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TLigacoes::FormShow() {
    const LangText& lang = host_.Lang();
    setWindowTitle(Text(31));
    StringGrid1->setHorizontalHeaderLabels({Text(5), Text(15)});
    Label1->setText(Text(32));
    Button3->setText(lang.GetLangText(19, LangSection::Menu));
    Button1->setText(Text(26));
    Button4->setText(Text(33));
    Button5->setText(lang.GetLangText(2, LangSection::GMss));
    Button2->setText(lang.GetLangText(1, LangSection::GMss));
    // The captions changed: lay the window out again before it is drawn.
    Label2->setText(Text(96));
    layout()->activate();

    FormClose();
    // Shown as being counted until told otherwise: a month counted at once is told before Start returns.
    ShowBuilding(true);
    build_ = CallStatisticsBuild::Start(
        host_, PartsFromCalls, [this](CallStatisticsBuild::Built& built, const std::exception* error) {
            TakeRows(built.rows, built.total, error);
        });
}

bool TLigacoes::Building() const {
    return build_ && build_->Running();
}

void TLigacoes::FinishBuilding() {
    if (build_) build_->Finish();
}

void TLigacoes::ShowBuilding(bool building) {
    Label2->setVisible(building);
    for (QPushButton* button : {Button3, Button1, Button4}) button->setEnabled(!building);
    if (building)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    // The line came or went: the row of the total laid out again before it is drawn.
    layout()->activate();
}

void TLigacoes::TakeRows(CallStatistics& rows, const CallTotal& total, const std::exception* error) {
    ShowBuilding(false);
    if (error) {
        // An empty list and a zero total; the box says why.
        Edit1->setText(FormatDuration(0, 0, 0));
        host_.Boxes().Error(ErrorText(*error), kProgramCaption);
        return;
    }
    callRows_ = std::move(rows);
    Edit1->setText(FormatDuration(total.hours, total.minutes, total.seconds));
    StringGrid1->setRowCount(static_cast<int>(callRows_.size()));
    int row = 0;
    for (const ligacao_t* r = CallRows(); r; r = r->nextByRank, ++row) {
        StringGrid1->setItem(row, 0, new QTableWidgetItem(r->label));
        StringGrid1->setItem(row, 1, new QTableWidgetItem(FormatDuration(r->hours, r->minutes, r->seconds)));
    }
}

void TLigacoes::FormClose() {
    // A count still running is broken off: its rows would be of a window closed.
    build_.reset();
    ShowBuilding(false);
    Edit1->clear();
    callRows_.clear();
    StringGrid1->setRowCount(0);
}

void TLigacoes::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TLigacoes::keyPressEvent(QKeyEvent* event) {
    // Escape answers as Ok does: the call list is a view, and its opener closes with it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

int TLigacoes::GridRowCount() const {
    return StringGrid1->rowCount() + 1;
}

QString TLigacoes::Cell(int column, int row) const {
    if (row == 0) {
        const QTableWidgetItem* item = StringGrid1->horizontalHeaderItem(column);
        return item ? item->text() : QString();
    }
    const QTableWidgetItem* item = StringGrid1->item(row - 1, column);
    return item ? item->text() : QString();
}

QStringList TLigacoes::GridLines() const {
    QStringList lines;
    for (int row = 0; row < GridRowCount(); ++row) lines << CallListLine(Cell(0, row), Cell(1, row));
    return lines;
}

void TLigacoes::Button1Click() {
    // The caption on the first line, then the grid: the billing list's page layout.
    PrintListOnChosenPrinter(host_, this, windowTitle(), ListLines::Of(GridLines()), lcCallList());
}

void TLigacoes::Button3Click() {
    SaveListToChosenFile(host_, this, ListLines::Of(GridLines()), lcCallList(), steps_);
}

void TLigacoes::Button4Click() {
    TGraphForm chart(host_, this);
    FillChart(*chart.Chart1, CallRows());
    host_.RunModal(chart);
}

void TLigacoes::StringGrid1DblClick() {
    const int row = StringGrid1->currentRow();
    if (row < 0) return;
    const QString label = Cell(0, row + 1);
    const QString op = host_.Config().RenumberFirstDigit(kOperatorNumber);
    bool ok = false;
    try {
        TDaoTable& query = host_.BillingQuery();
        query.Close();
        // Lines 3 and 4 and the sort come back when the list goes, whatever it chose inside.
        KeptBillingQuery kept(query);
        query.SetSQLLine(kBillingSelectionLine, DrillDownSelection(kept.SelectionLine(), label, op));
        TBilhetagem list(host_, this, steps_);
        ok = host_.RunModal(list) == QDialog::Accepted;
    } catch (const std::exception& error) {
        host_.Boxes().Error(ErrorText(error), kProgramCaption);
    }
    if (ok) done(QDialog::Accepted);
}

} // namespace rudavi
