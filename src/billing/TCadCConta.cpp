/*
 * Maintains the register of account codes: a grid shows the rows of the host's CContaQuery through
 * a TDaoTableModel, under a separate header control whose sections are sized together with the
 * grid's columns. Add opens TEdCConta empty, Change opens it filled from the current row, and
 * Delete asks first and then removes the row by its code. Each of these goes through the host's
 * AccountCodes, and after Add or Change the current record is moved to the code just saved. Every
 * action ends by enabling Delete and Change only while the query is open and has rows. The
 * constructor opens the query through FormCreate before the grid model is built on it, and
 * FitColumns runs again on each model reset and each show.
 */
#include "billing/TCadCConta.h"

#include "billing/AccountCodes.h"
#include "billing/AccountCodesHost.h"
#include "billing/TEdCConta.h"
#include "config/Prompts.h"
#include "db/EDatabaseError.h"
#include "db/TDaoTableModel.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace rudavi {

namespace {

QString Field(const TDaoTable& query, const char* name) {
    return query.FieldByName(QString::fromLatin1(name)).AsString();
}

} // namespace

TCadCConta::TCadCConta(AccountCodesHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("CadCConta"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The query is opened here, before the grid's model is built on it a few lines below.
    FormCreate();

    // The header is the list's own control: the grid shows no title row.
    headerModel_ = new QStandardItemModel(0, 2, this);
    headerModel_->setHeaderData(0, Qt::Horizontal, QStringLiteral("nome"));
    headerModel_->setHeaderData(1, Qt::Horizontal, QStringLiteral("conta"));
    HeaderControl1 = new QHeaderView(Qt::Horizontal, this);
    HeaderControl1->setModel(headerModel_);
    HeaderControl1->setSectionResizeMode(QHeaderView::Fixed);
    HeaderControl1->setSectionsClickable(false);
    HeaderControl1->setStretchLastSection(false);
    HeaderControl1->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The header's height follows the font, with 8 pixels of padding around the text.
    HeaderControl1->setFixedHeight(HeaderControl1->fontMetrics().height() + 8);

    TDaoTable& query = host_.AccountCodes().CContaQuery;
    DBGrid1 = new QTableView(this);
    grid_ = new TDaoTableModel(query, this);
    DBGrid1->setModel(grid_);
    grid_->AttachSelectionModel(DBGrid1->selectionModel());
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->hide();
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar's place is kept beside the header's sections, also while every row fits.
    DBGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    // The grid is at least twelve rows tall, whatever the number of records.
    DBGrid1->setMinimumHeight(DBGrid1->verticalHeader()->defaultSectionSize() * 12);

    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    Button3 = new QPushButton(this);
    Button4 = new QPushButton(this);
    Button4->setDefault(true);

    auto* list = new QVBoxLayout;
    list->setSpacing(0);
    list->addWidget(HeaderControl1);
    list->addWidget(DBGrid1);
    auto* buttons = ButtonColumn({Button1, Button2, Button3}, {Button4});
    auto* main = new QHBoxLayout(this);
    main->addLayout(list, 1);
    main->addLayout(buttons);
    // With a fixed-size constraint the window takes the layout's size hint, which is why FormShow
    // reactivates the layout after setting the captions.
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TCadCConta::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TCadCConta::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TCadCConta::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TCadCConta::Button4Click);
    // A double click edits the row only when Change is enabled, that is, only while the query has
    // rows.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        if (Button3->isEnabled()) Button3Click();
    });
    // A reset of the model is followed by FitColumns, so the grid's columns get their widths back.
    connect(grid_, &QAbstractItemModel::modelReset, this, &TCadCConta::FitColumns);
    FitColumns();
}

TCadCConta::~TCadCConta() = default;

void TCadCConta::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TCadCConta::FormCreate() {
    TDaoTable& query = host_.AccountCodes().CContaQuery;
    if (!query.Active()) query.Open();
}

void TCadCConta::FitColumns() {
    const QFontMetrics metrics = HeaderControl1->fontMetrics();
    const int widths[2] = {kNameWidth, kCodeWidth};
    int total = 0;
    for (int i = 0; i < 2; ++i) {
        const QString text = headerModel_->headerData(i, Qt::Horizontal).toString();
        // The name column holds 25 characters, the code column three digits.
        const int content = i == 0 ? metrics.horizontalAdvance(QString(TEdCConta::kNameLength, u'n'))
                                   : metrics.horizontalAdvance(QStringLiteral("0000"));
        // Each column takes the largest of its set minimum, its title plus 12 pixels, and its
        // content: with a 7-pixel 'n' and a name length of 25, the name column needs at least 175
        // pixels.
        const int width = std::max({widths[i], metrics.horizontalAdvance(text) + 12, content});
        HeaderControl1->resizeSection(i, width);
        // The grid may have fewer columns than the header, for example when the query gives none;
        // only the ones it has are set.
        if (i < grid_->columnCount()) DBGrid1->setColumnWidth(i, width);
        total += width;
    }
    // The header and the grid get the same width (the columns, the frame on both sides and the
    // always-shown scroll bar), so the header's sections stand over the grid's columns.
    const int frame = 2 * DBGrid1->frameWidth();
    const int scroll = DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    DBGrid1->setFixedWidth(total + frame + scroll);
    HeaderControl1->setFixedWidth(total + frame + scroll);
}

// lang-texts: CConta 0, 7, 8, 9, GMss 1
void TCadCConta::FormShow() {
    const LangText& lang = host_.Lang();
    setWindowTitle(lang.GetLangText(0, LangSection::CConta));
    Button1->setText(lang.GetLangText(7, LangSection::CConta));
    Button2->setText(lang.GetLangText(8, LangSection::CConta));
    Button3->setText(lang.GetLangText(9, LangSection::CConta));
    Button4->setText(lang.GetLangText(1, LangSection::GMss));
    FitColumns();
    EnableRowButtons();
    // The captions just set decide the size before the window appears.
    layout()->activate();
}

void TCadCConta::EnableRowButtons() {
    const TDaoTable& query = host_.AccountCodes().CContaQuery;
    // Delete and Change are offered only with an active query that has at least one row.
    const bool rows = query.Active() && !query.IsEmpty();
    Button2->setEnabled(rows);
    Button3->setEnabled(rows);
}

void TCadCConta::SelectCode(const QString& code) {
    TDaoTable& query = host_.AccountCodes().CContaQuery;
    // Moves the current record to the code just saved, matched without regard to case; an empty or
    // closed query is left alone.
    if (query.Active() && !query.IsEmpty())
        query.Locate(QStringLiteral("CONTA"), code, TDaoTable::loCaseInsensitive);
}

// An EDatabaseError is shown with its own message; any other exception with its what() text,
// decoded as local 8-bit.
void TCadCConta::ShowDatabaseError(const std::exception& error) {
    const auto* db = dynamic_cast<const EDatabaseError*>(&error);
    host_.Boxes().Error(db ? db->Message() : QString::fromLocal8Bit(error.what()), kProgramCaption);
}

void TCadCConta::Button1Click() {
    TEdCConta entry(host_, this);
    // Mode 0 is used for a new entry here; Change uses 1.
    entry.Mode = 0;
    if (host_.RunModal(entry) == QDialog::Accepted) {
        try {
            // If Add throws, SelectCode is skipped and the error is shown, and the button states
            // are refreshed below.
            host_.AccountCodes().Add(entry.Name(), entry.Code());
            SelectCode(entry.Code());
        } catch (const std::exception& error) {
            ShowDatabaseError(error);
        }
    }
    // Offered by the rows there are, also after a cancelled entry on an empty register.
    EnableRowButtons();
}

// lang-texts: CConta 14
void TCadCConta::Button2Click() {
    TDaoTable& query = host_.AccountCodes().CContaQuery;
    // A button still enabled over a query that has since been closed or emptied does nothing
    // except refresh the button states.
    if (!query.Active() || query.IsEmpty()) {
        EnableRowButtons();
        return;
    }
    // The code is read from the current record before the question is shown, and the row is
    // deleted by that code.
    const QString code = Field(query, "CONTA");
    // For code "12" the question starts with the row's name, then ", C12", then a blank line and
    // language text 14.
    const QString question = Field(query, "NOME") + QStringLiteral(", C") + code +
                             QStringLiteral("\r\n\r\n") + host_.Lang().GetLangText(14, LangSection::CConta);
    if (host_.Boxes().Question(question, kProgramCaption)) {
        try {
            host_.AccountCodes().Delete(code);
        } catch (const std::exception& error) {
            ShowDatabaseError(error);
        }
    }
    EnableRowButtons();
}

void TCadCConta::Button3Click() {
    TDaoTable& query = host_.AccountCodes().CContaQuery;
    if (!query.Active() || query.IsEmpty()) {
        EnableRowButtons();
        return;
    }
    // The old code is kept, because Change finds the row by it even when the user edits the code.
    const QString oldCode = Field(query, "CONTA");
    TEdCConta entry(host_, this);
    entry.Mode = 1;
    // The entry opens filled with the current row's name and code.
    entry.Edit1->setText(Field(query, "NOME"));
    entry.ComboBox1->setEditText(oldCode);
    if (host_.RunModal(entry) == QDialog::Accepted) {
        try {
            host_.AccountCodes().Change(oldCode, entry.Name(), entry.Code());
            SelectCode(entry.Code());
        } catch (const std::exception& error) {
            ShowDatabaseError(error);
        }
    }
    EnableRowButtons();
}

void TCadCConta::Button4Click() {
    // Ok only accepts the dialog; every change has already been saved through AccountCodes.
    accept();
}

} // namespace rudavi
