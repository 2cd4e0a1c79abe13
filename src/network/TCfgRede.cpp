/*
 * Runs a modal dialog over the network database's station table: a separate fixed header above a
 * read-only grid bound to CfgRedeQuery, with buttons to insert, edit and delete a row and to
 * change the password. The constructor only builds and wires the widgets. Texts, the table checks
 * and opening the query happen in FormShow on the first show, and FormClose closes the query and
 * the table on done or on destruction. Rows change only through NetworkDatabase, with values from
 * the row dialog, which RunModal runs so that tests can replace exec(). When the table cannot be
 * used, an error box is shown and Timer1 rejects the window afterwards.
 */
#include "network/TCfgRede.h"

#include "config/Prompts.h"
#include "db/EDatabaseError.h"
#include "db/TDaoTableModel.h"
#include "link/IntervalTimer.h"
#include "network/NetworkDatabase.h"
#include "network/StationTableHost.h"
#include "network/TModificaCfgRede.h"
#include "network/TTrocaSenha.h"
#include "settings/LangSection.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"
#include "widgets/ButtonRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace rudavi {

namespace {

// The delay between an error box closing and the window rejecting itself.
constexpr int kTimer1Ms = 100;
// The header's sections and the grid's columns, as laid out for the window's standard font; a
// language whose words are wider widens them.
constexpr int kSectionWidths[4] = {100, 280, 25, 25};
// lang-texts: CfgRede 6, 7, 8, 20
constexpr int kSectionTexts[4] = {6, 7, 8, 20};
// Each name's index is both the column's visual place in the grid and its section in the header.
// Names are matched without regard to case.
const char* const kGridFields[4] = {"RAMAL", "HOST", "BILHETE", "PRIV"};

// The text of the named field on the query's current row.
QString Field(const TDaoTable& query, const char* name) {
    return query.FieldByName(QString::fromLatin1(name)).AsString();
}

} // namespace

TCfgRede::TCfgRede(StationTableHost& host, NetworkDatabase& database, std::unique_ptr<IntervalTimer> timer,
                   QWidget* parent)
    : QDialog(parent), host_(host), database_(database), timer1_(std::move(timer)) {
    setObjectName(QStringLiteral("CfgRede"));
    // Tests pass their own timer so they can fire Timer1 by hand. It stays off until an error path
    // turns it on.
    if (!timer1_) timer1_ = std::make_unique<QtIntervalTimer>(kTimer1Ms);
    timer1_->SetEnabled(false);
    timer1_->OnTimer = [this] { Timer1Timer(); };
    // Tests may swap this to answer the row and password dialogs without an event loop.
    RunModal = [](QDialog& dialog) { return dialog.exec(); };

    PageControl1 = new QTabWidget(this);
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet2, QString());
    // The grid's own header is hidden, so this separate four-section view is the header. The
    // grid's column widths are copied from its sections.
    headerModel_ = new QStandardItemModel(0, 4, this);
    HeaderControl2 = new QHeaderView(Qt::Horizontal, TabSheet2);
    HeaderControl2->setModel(headerModel_);
    HeaderControl2->setSectionResizeMode(QHeaderView::Fixed);
    HeaderControl2->setSectionsClickable(false);
    HeaderControl2->setStretchLastSection(false);
    HeaderControl2->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // One line of text high: the header holds no rows of its own to size it by.
    HeaderControl2->setFixedHeight(HeaderControl2->fontMetrics().height() + 8);
    DBGrid2 = new QTableView(TabSheet2);
    CfgRedeSrc = new TDaoTableModel(database_.CfgRedeQuery, this);
    DBGrid2->setModel(CfgRedeSrc);
    CfgRedeSrc->AttachSelectionModel(DBGrid2->selectionModel());
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->horizontalHeader()->hide();
    DBGrid2->verticalHeader()->hide();
    // The separate header cannot scroll with the grid, so the grid never scrolls sideways;
    // FitHeader widens the page instead.
    DBGrid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid2->verticalHeader()->setDefaultSectionSize(DBGrid2->fontMetrics().height() + 6);
    auto* page = new QVBoxLayout(TabSheet2);
    page->setSpacing(0);
    page->addWidget(HeaderControl2);
    page->addWidget(DBGrid2);

    Button1 = new QPushButton(this);
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    Button3 = new QPushButton(this);
    Button4 = new QPushButton(this);
    Button5 = new QPushButton(this);
    // The tiny cancel button: the Esc key's.
    Button6 = new QPushButton(this);
    Button6->setFixedSize(1, 1);
    Button6->setFlat(true);
    Button6->setFocusPolicy(Qt::NoFocus);

    QVBoxLayout* buttons = ButtonColumn({Button4, Button5, Button3, Button2}, {Button1, Button6});
    buttons->setAlignment(Button6, Qt::AlignRight);
    auto* main = new QHBoxLayout(this);
    main->addWidget(PageControl1, 1);
    main->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TCfgRede::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TCfgRede::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TCfgRede::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TCfgRede::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TCfgRede::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &QDialog::reject);
    // A double click opens the same edit dialog as Button5, with the same empty-table guard.
    connect(DBGrid2, &QTableView::doubleClicked, this, [this] { Button5Click(); });
    // A model reset lays the grid's columns out afresh, so their order, hiding and widths are
    // applied again after every reopen of the query.
    connect(CfgRedeSrc, &QAbstractItemModel::modelReset, this, &TCfgRede::LayOutGrid);
    LayOutGrid();
}

TCfgRede::~TCfgRede() {
    // If done already ran FormClose, it is not repeated; a window destroyed without done still
    // closes the query and the table.
    if (!closed_) FormClose();
}

void TCfgRede::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show loads the texts and opens the table; later shows keep what is open.
    if (!shown_) FormShow();
}

void TCfgRede::done(int result) {
    // Every way of ending passes here (Button1, Button6 or Esc, Timer1), so the query and the
    // table are always closed before the base class hides the window.
    FormClose();
    QDialog::done(result);
}

void TCfgRede::FitHeader() {
    const QFontMetrics metrics = HeaderControl2->fontMetrics();
    int total = 0;
    for (int i = 0; i < 4; ++i) {
        const QString text = headerModel_->headerData(i, Qt::Horizontal).toString();
        // Each section keeps its standard width unless its text needs more: a text 120 px wide in
        // section 0 gives 132, not 100.
        const int width = std::max(kSectionWidths[i], metrics.horizontalAdvance(text) + 12);
        HeaderControl2->resizeSection(i, width);
        total += width;
    }
    // The page must hold all four sections plus the grid's frames and 16 px, because the grid has
    // no horizontal scroll bar.
    PageControl1->setMinimumWidth(total + 2 * DBGrid2->frameWidth() + 16);
}

void TCfgRede::LayOutGrid() {
    QHeaderView* columns = DBGrid2->horizontalHeader();
    const TDaoTable& query = database_.CfgRedeQuery;
    // Logical columns are visited in the model's order, and each is matched to its query field by
    // name.
    for (int column = 0; column < CfgRedeSrc->columnCount(); ++column) {
        const int fieldIndex = CfgRedeSrc->FieldIndexOfColumn(column);
        const QString name = fieldIndex < 0 ? QString() : query.Fields(fieldIndex).FieldName;
        int place = -1;
        for (int i = 0; i < 4; ++i)
            if (name.compare(QLatin1String(kGridFields[i]), Qt::CaseInsensitive) == 0) place = i;
        // Any field other than the four named ones is hidden.
        DBGrid2->setColumnHidden(column, place < 0);
        if (place < 0) continue;
        // Moved to its place from kGridFields, whatever order the query returns the fields in.
        columns->moveSection(columns->visualIndex(column), place);
        // Widths come from the header, so FormShow runs FitHeader before this.
        DBGrid2->setColumnWidth(column, HeaderControl2->sectionSize(place));
        if (place >= 2) {
            // A right is shown as a tick; the field's text would be a word.
            TField& field = query.Fields(fieldIndex);
            // Installed again on each layout, replacing the previous handler. "True" in any case
            // shows a tick; any other text, "False" included, shows nothing.
            field.OnGetText = [](const TField&, QString& text, bool) {
                text = text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
                           ? QStringLiteral("\u2714")
                           : QString();
            };
        }
    }
}

// Visual order, skipping hidden columns and columns that map to no field.
QStringList TCfgRede::GridColumns() const {
    QStringList names;
    const QHeaderView* columns = DBGrid2->horizontalHeader();
    for (int visual = 0; visual < columns->count(); ++visual) {
        const int column = columns->logicalIndex(visual);
        if (DBGrid2->isColumnHidden(column)) continue;
        const int fieldIndex = CfgRedeSrc->FieldIndexOfColumn(column);
        if (fieldIndex >= 0) names << database_.CfgRedeQuery.Fields(fieldIndex).FieldName;
    }
    return names;
}

void TCfgRede::ShowTableError() {
    // The database is open, so the file is there: it is its table that is missing or not the station
    // table.
    // lang-texts: CfgRede 22
    host_.Boxes().Error(host_.Lang().GetLangText(22, LangSection::CfgRede), kProgramCaption);
    // The box is synchronous, so the 100 ms start only after the user closes it.
    timer1_->SetEnabled(true);
}

void TCfgRede::ShowDatabaseError(const std::exception& error) {
    host_.Boxes().Error(database_.UserErrorText(error), kProgramCaption);
}

void TCfgRede::EnableRowButtons() {
    // Edit and delete need an open query with at least one row.
    const bool rows = database_.CfgRedeQuery.Active() && database_.CfgRedeQuery.RecordCount() > 0;
    Button3->setEnabled(rows);
    Button5->setEnabled(rows);
}

void TCfgRede::FormShow() {
    shown_ = true;
    const LangText& lang = host_.Lang();
    setWindowTitle(lang.GetLangText(0, LangSection::CfgRede));
    PageControl1->setTabText(0, lang.GetLangText(1, LangSection::CfgRede));
    Button1->setText(lang.GetLangText(2, LangSection::CfgRede));
    Button2->setText(lang.GetLangText(19, LangSection::CfgRede));
    Button3->setText(lang.GetLangText(3, LangSection::CfgRede));
    Button4->setText(lang.GetLangText(4, LangSection::CfgRede));
    Button5->setText(lang.GetLangText(5, LangSection::CfgRede));
    for (int i = 0; i < 4; ++i)
        headerModel_->setHeaderData(i, Qt::Horizontal,
                                    lang.GetLangText(kSectionTexts[i], LangSection::CfgRede));
    FitHeader();
    LayOutGrid();
    // Off until the query opens, so every error path below leaves them disabled.
    Button3->setEnabled(false);
    Button5->setEnabled(false);

    // A table whose first field is not text disconnects the database before the error is shown. An
    // error raised while disconnecting is ignored, so the message still appears.
    if (!database_.FirstFieldIsText()) {
        try {
            database_.DBNet.SetConnected(false);
        } catch (const EDatabaseError&) {
        }
        ShowTableError();
        return;
    }
    if (!database_.DBNet.TableNames().contains(QString::fromLatin1(NetworkDatabase::kTableName))) {
        ShowTableError();
        return;
    }
    try {
        database_.CfgRedeT.Open();
        database_.CfgRedeQuery.Close();
        database_.CfgRedeQuery.SetSQLLine(2, QString());
        database_.CfgRedeQuery.Open();
    } catch (const std::exception& error) {
        ShowDatabaseError(error);
        // Any failure to open gets the database's own text and then closes the window itself, as
        // the table errors do.
        timer1_->SetEnabled(true);
        return;
    }
    EnableRowButtons();
}

void TCfgRede::Timer1Timer() {
    timer1_->SetEnabled(false);
    // One shot: the timer turns itself off, and reject goes through done, which runs FormClose.
    reject();
}

void TCfgRede::FormClose() {
    // Set first, so the destructor does not close again.
    closed_ = true;
    timer1_->SetEnabled(false);
    try {
        database_.CfgRedeQuery.Close();
        database_.CfgRedeT.Close();
    } catch (const std::exception&) {
        // The window goes whatever a close raised; the next opening reopens both.
    }
}

void TCfgRede::Button1Click() {
    accept();
}

void TCfgRede::Button2Click() {
    // The password window runs modally over this one; its result is not used.
    TTrocaSenha window(host_.Lang(), host_.Boxes(), database_, this);
    RunModal(window);
}

void TCfgRede::Button4Click() {
    TModificaCfgRede dialog(host_, this);
    dialog.setWindowTitle(Button4->text());
    // Cancel leaves the table untouched.
    if (RunModal(dialog) != QDialog::Accepted) return;
    try {
        // Values are taken as typed. A database error gets a box, and the buttons are still
        // re-evaluated below.
        database_.AppendStation({dialog.ComboBoxRamal->currentText(), dialog.EditHost->text(),
                                 dialog.CheckBoxBilhete->isChecked(), dialog.CheckBoxPriv->isChecked()});
    } catch (const std::exception& error) {
        ShowDatabaseError(error);
    }
    // The row count may have changed, so the edit and delete buttons are re-evaluated.
    EnableRowButtons();
}

void TCfgRede::Button5Click() {
    TDaoTable& query = database_.CfgRedeQuery;
    // With no current row there is nothing to edit; this also covers a double click on an empty
    // grid.
    if (!query.Active() || query.IsEmpty()) return;
    // The bookmark is taken before the dialog opens, so the update goes to the row that was shown
    // even if the current row moves meanwhile.
    const QByteArray row = query.GetBookmark();
    TModificaCfgRede dialog(host_, this);
    dialog.setWindowTitle(Button5->text());
    dialog.EditMode = 1;
    dialog.ComboBoxRamal->setEditText(Field(query, "RAMAL"));
    dialog.EditHost->setText(Field(query, "HOST"));
    dialog.CheckBoxBilhete->setChecked(query.FieldByName(QStringLiteral("BILHETE")).AsBoolean());
    dialog.CheckBoxPriv->setChecked(query.FieldByName(QStringLiteral("PRIV")).AsBoolean());
    if (RunModal(dialog) != QDialog::Accepted) return;
    try {
        database_.UpdateStation(row, {dialog.ComboBoxRamal->currentText(), dialog.EditHost->text(),
                                      dialog.CheckBoxBilhete->isChecked(), dialog.CheckBoxPriv->isChecked()});
    } catch (const std::exception& error) {
        ShowDatabaseError(error);
    }
    EnableRowButtons();
}

void TCfgRede::Button3Click() {
    TDaoTable& query = database_.CfgRedeQuery;
    if (!query.Active() || query.IsEmpty()) return;
    // Taken before the question, for the same reason as when editing.
    const QByteArray row = query.GetBookmark();
    // The row's RAMAL and HOST, then a blank line, then the question, with CRLF line ends.
    const QString question = Field(query, "RAMAL") + QStringLiteral(",\r\n") + Field(query, "HOST") +
                             QStringLiteral("\r\n\r\n") + host_.Lang().GetLangText(10, LangSection::CfgRede);
    // Answering no leaves the row in place.
    if (!host_.Boxes().Question(question, kProgramCaption)) return;
    try {
        database_.DeleteStation(row);
    } catch (const std::exception& error) {
        ShowDatabaseError(error);
    }
    EnableRowButtons();
}

} // namespace rudavi
