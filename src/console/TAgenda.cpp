/*
 * Builds and runs the phone book window. It has two pages that share one table model over the
 * phone book's list query: the first page puts a letter tab bar over the external grid, and the
 * second holds the internal grid. Showing the window connects the database, opens the table and
 * selects the external list under the first tab; hiding or destroying it closes both and drops the
 * connection. Page and tab changes close the query, set its condition and reopen it through
 * Requery, which also enables edit and delete only when there are rows. Insert, edit and delete
 * close the list, write through the table, then reopen the list; dial sends the current number to
 * the exchange and closes the window.
 */
#include "console/TAgenda.h"

#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "console/AgendaHost.h"
#include "console/TModificaAgenda.h"
#include "db/EDatabaseError.h"
#include "db/TDaoTableModel.h"
#include "db/TField.h"
#include "link/PabxCommands.h"
#include "widgets/ButtonRow.h"

#include <QHeaderView>
#include <QHideEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace rudavi {

// lang-texts: Agenda 0..9, Agenda 12..14, PrgCfgTf 42, GMss 1, GMss 2

namespace {
// The caption of every error and question box this window raises.
const QString kCaption = QStringLiteral("Rudavi");

// A read-only grid that selects one whole row at a time and has no row header.
QTableView* MakeGrid(QWidget* parent, const char* name) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    // The name and the number share the width.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return grid;
}
} // namespace

// Page titles and button texts are left empty here; FormShow sets them from the current language
// at each show.
TAgenda::TAgenda(AgendaHost& host, QWidget* parent) : QWidget(parent), host_(host), book_(host.Database()) {
    setObjectName(QStringLiteral("Agenda"));
    setWindowFlag(Qt::Window, true);
    resize(460, 420);
    auto* layout = new QVBoxLayout(this);
    pageControl1_ = new QTabWidget(this);
    pageControl1_->setObjectName(QStringLiteral("PageControl1"));
    auto* tabSheet1 = new QWidget(pageControl1_);
    tabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* external = new QVBoxLayout(tabSheet1);
    tabControl1_ = new QTabBar(tabSheet1);
    tabControl1_->setObjectName(QStringLiteral("TabControl1"));
    tabControl1_->setExpanding(false);
    tabControl1_->setUsesScrollButtons(false);
    tabControl1_->setDrawBase(false);
    tabControl1_->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 8px; padding: 2px 3px; }"));
    // The letter tab captions are set once here; only page titles, buttons and column labels are
    // relabelled at each show.
    for (int tab = 0; tab < kAgendaTabs; ++tab) tabControl1_->addTab(PhoneBook::TabCaption(tab));
    external->addWidget(tabControl1_);
    dbGrid1_ = MakeGrid(tabSheet1, "DBGrid1");
    external->addWidget(dbGrid1_);
    auto* tabSheet2 = new QWidget(pageControl1_);
    tabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto* internal = new QVBoxLayout(tabSheet2);
    dbGrid2_ = MakeGrid(tabSheet2, "DBGrid2");
    internal->addWidget(dbGrid2_);
    pageControl1_->addTab(tabSheet1, QString());
    pageControl1_->addTab(tabSheet2, QString());
    layout->addWidget(pageControl1_);

    // Both grids share one model over the list query; the model follows the selection of whichever
    // grid the current page shows (AttachSelectionModel).
    model_ = new TDaoTableModel(book_.AgendaQuery, this);
    dbGrid1_->setModel(model_);
    dbGrid2_->setModel(model_);

    // Makes a named button whose click runs `click` on this window.
    const auto button = [this](const char* name, void (TAgenda::*click)()) {
        auto* made = new QPushButton(this);
        made->setObjectName(QString::fromLatin1(name));
        connect(made, &QPushButton::clicked, this, click);
        return made;
    };
    button4_ = button("Button4", &TAgenda::Button4Click);
    button5_ = button("Button5", &TAgenda::Button5Click);
    button3_ = button("Button3", &TAgenda::Button3Click);
    button2_ = button("Button2", &TAgenda::Button2Click);
    button1_ = button("Button1", &TAgenda::Button1Click);
    // The entry buttons at the left; Ok, which closes the book, at the right.
    layout->addLayout(ButtonRow({button4_, button5_, button3_, button2_}, {button1_}));

    // Changes made while settingUp_ is set come from the window itself, and the caller applies the
    // condition by hand, so the query is not reopened twice.
    connect(pageControl1_, &QTabWidget::currentChanged, this, [this](int page) {
        if (!settingUp_) PageChanged(page);
    });
    connect(tabControl1_, &QTabBar::currentChanged, this, [this](int tab) {
        if (!settingUp_) TabChanged(tab);
    });
    // A double click on a row dials it, like the dial button, and is ignored while the link is off
    // line.
    connect(dbGrid1_, &QTableView::doubleClicked, this, &TAgenda::Button2Click);
    connect(dbGrid2_, &QTableView::doubleClicked, this, &TAgenda::Button2Click);
}

TAgenda::~TAgenda() {
    // Closes the query and the table and drops the connection even when the window was never
    // hidden.
    FormClose();
    // The grids' model watches the query: it goes before the phone book does.
    dbGrid1_->setModel(nullptr);
    dbGrid2_->setModel(nullptr);
    // Deleted here because children are deleted only by ~QWidget, which runs after book_ and its
    // query have already been destroyed.
    delete model_;
}

// Page 1 is the internal list; page 0 is the external one with the letter tabs.
bool TAgenda::InternalPage() const {
    return pageControl1_->currentIndex() == 1;
}

void TAgenda::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only non-spontaneous show and hide events (from show(), hide() or close(), not from the
    // window system minimising or restoring) open or close the book.
    if (!event->spontaneous()) FormShow();
}

void TAgenda::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) FormClose();
}

void TAgenda::FormShow() {
    // Texts are read by number from the Agenda section at each show, so a language change takes
    // effect at the next show.
    const auto text = [this](int n) { return host_.Text(n, LangSection::Agenda); };
    setWindowTitle(text(0));
    pageControl1_->setTabText(0, text(1));
    pageControl1_->setTabText(1, text(2));
    button1_->setText(text(7));
    button2_->setText(text(6));
    button3_->setText(text(5));
    button4_->setText(text(4));
    button5_->setText(text(3));
    book_.SetColumnLabels(text(8), text(9));
    try {
        // One connection per show; FormClose resets it.
        if (!connection_) connection_ = std::make_unique<PhoneBookConnection>(book_.Database());
        book_.AgendaT.Open();
        // The external page under tab "*".
        settingUp_ = true;
        pageControl1_->setCurrentIndex(0);
        tabControl1_->setCurrentIndex(0);
        settingUp_ = false;
        // The query is closed before SelectList changes its statement, and this is the same
        // selection PageChanged makes for page 0.
        book_.AgendaQuery.Close();
        book_.SelectList(false, 0);
        book_.AgendaQuery.Open();
    } catch (const EDatabaseError& error) {
        // Without this reset, an error part-way would leave settingUp_ set and silence every later
        // page and tab change.
        settingUp_ = false;
        host_.Prompter().Error(error.Message(), kCaption);
    }
    // Runs even after an error, so edit and delete follow whether the query opened; dial follows
    // only the link state.
    model_->AttachSelectionModel(dbGrid1_->selectionModel());
    EnableEditing();
    button2_->setEnabled(host_.LinkOnLine());
}

void TAgenda::FormClose() {
    try {
        book_.AgendaQuery.Close();
        book_.AgendaT.Close();
    } catch (const EDatabaseError&) {
        // Closing cannot be refused; the connection goes below in any case.
    }
    connection_.reset();
}

void TAgenda::EnableEditing() {
    // Edit and delete need an open list with at least one row; insert is not touched here.
    const bool rows = book_.AgendaQuery.Active() && book_.AgendaQuery.RecordCount() > 0;
    button3_->setEnabled(rows);
    button5_->setEnabled(rows);
}

// Reopens the query with its current statement; on an error the message is shown, and
// EnableEditing then disables edit and delete if the list did not open.
void TAgenda::Requery() {
    try {
        book_.AgendaQuery.Close();
        book_.AgendaQuery.Open();
    } catch (const EDatabaseError& error) {
        host_.Prompter().Error(error.Message(), kCaption);
    }
    EnableEditing();
}

void TAgenda::PageChanged(int page) {
    // Closed first because the statement is about to change.
    book_.AgendaQuery.Close();
    if (page == 0) {
        // Back on the external page, the tab bar is reset to the first tab quietly; its condition
        // comes with SelectList(false, 0).
        settingUp_ = true;
        tabControl1_->setCurrentIndex(0);
        settingUp_ = false;
        book_.SelectList(false, 0);
        model_->AttachSelectionModel(dbGrid1_->selectionModel());
    } else {
        book_.SelectList(true, 0);
        model_->AttachSelectionModel(dbGrid2_->selectionModel());
    }
    Requery();
}

void TAgenda::TabChanged(int tab) {
    book_.AgendaQuery.Close();
    book_.AgendaQuery.SetSQLLine(2, PhoneBook::LetterCondition(tab));
    Requery();
}

// The tab is chosen by PhoneBook::TabOfName from the name and the current tab; setting it quietly
// and then calling TabChanged once reopens the list exactly once.
void TAgenda::SelectTabOf(const QString& name) {
    const int tab = PhoneBook::TabOfName(name, tabControl1_->currentIndex());
    settingUp_ = true;
    tabControl1_->setCurrentIndex(tab);
    settingUp_ = false;
    TabChanged(tab);
}

// Returns an empty string when the list is closed or has no rows; otherwise the current row's
// field as text.
QString TAgenda::CurrentField(const char* name) const {
    if (!book_.AgendaQuery.Active() || book_.AgendaQuery.IsEmpty()) return QString();
    return book_.AgendaQuery.FieldByName(QString::fromLatin1(name)).AsString();
}

// The editor's title is the insert or edit button's text; the IsInternal value it holds after Ok
// is what gets written as INTERNO.
void TAgenda::RunEditor(std::optional<qint64> key) {
    TModificaAgenda editor(host_, this);
    editor.setWindowTitle((key ? button5_ : button4_)->text());
    editor.IsInternal = InternalPage() ? 1 : 0;
    if (key) {
        editor.IsEditing = 1;
        editor.SetName(CurrentField("NOME"));
        editor.SetNumber(CurrentField("NUMERO"));
    }
    // Cancel leaves the list open and untouched.
    if (host_.RunModal(editor) != QDialog::Accepted) return;
    const QString name = editor.Name();
    TDaoTable& table = book_.AgendaT;
    // The list is closed before the table is written and is reopened below whatever happens.
    book_.AgendaQuery.Close();
    try {
        bool write = true;
        if (key) {
            // The entry may have gone since the list was read: then nothing is written.
            table.Refresh();
            write = table.Locate(QStringLiteral("AGENDANO"), *key);
            if (write) table.Edit();
        } else {
            // Append starts a new record, which Post writes.
            table.Append();
        }
        if (write) {
            table.FieldByName(QStringLiteral("NOME")).SetAsString(name);
            table.FieldByName(QStringLiteral("NUMERO")).SetAsString(editor.Number());
            table.FieldByName(QStringLiteral("INTERNO")).SetAsBoolean(editor.IsInternal != 0);
            table.Post();
        }
    } catch (const EDatabaseError& error) {
        // An error after Edit or Append drops the half-made record.
        if (table.Active()) table.Cancel();
        host_.Prompter().Error(error.Message(), kCaption);
    }
    // On the external page the tab holding the written name is selected, so the new or renamed
    // entry shows; the internal page has no tabs and is just reopened.
    if (InternalPage())
        Requery();
    else
        SelectTabOf(name);
}

void TAgenda::Button4Click() {
    RunEditor(std::nullopt);
}

void TAgenda::Button5Click() {
    if (!book_.AgendaQuery.Active() || book_.AgendaQuery.IsEmpty()) return;
    // The entry is identified by its AGENDANO key, because RunEditor locates it afresh in the
    // table.
    RunEditor(CurrentField("AGENDANO").toLongLong());
}

void TAgenda::Button3Click() {
    if (!book_.AgendaQuery.Active() || book_.AgendaQuery.IsEmpty()) return;
    // The question shows the entry's name and number on separate lines, then the confirmation
    // text.
    const QString question = CurrentField("NOME") + QStringLiteral(",\r\n") + CurrentField("NUMERO") +
                             QStringLiteral("\r\n\r\n") + host_.Text(14, LangSection::Agenda);
    if (!host_.Prompter().Question(question, kCaption)) return;
    // The key is read before the list closes, since CurrentField returns empty afterwards.
    const qint64 key = CurrentField("AGENDANO").toLongLong();
    TDaoTable& table = book_.AgendaT;
    book_.AgendaQuery.Close();
    try {
        table.Refresh();
        // An entry that has already gone is skipped without a message.
        if (table.Locate(QStringLiteral("AGENDANO"), key)) table.Delete();
    } catch (const EDatabaseError& error) {
        host_.Prompter().Error(error.Message(), kCaption);
    }
    Requery();
}

void TAgenda::Button2Click() {
    if (!host_.LinkOnLine()) return;
    if (!book_.AgendaQuery.Active() || book_.AgendaQuery.IsEmpty()) return;
    // An external number is reached through the trunk digit 0, which the first-digit renumbering
    // then turns into the digit this exchange uses; an extension is dialled as stored.
    const bool internal = InternalPage();
    const QString number = internal ? CurrentField("NUMERO") : QStringLiteral("0") + CurrentField("NUMERO");
    // PackDigits is given true for an external number and false for an extension.
    host_.SendToPabx(kCmdDial, host_.Config().PackDigits(number, !internal));
    // Closing hides the window, which closes the book through hideEvent.
    close();
}

void TAgenda::Button1Click() {
    // Ok asks the host to repaint the extensions, then closes the window.
    host_.RepaintExtensions();
    close();
}

} // namespace rudavi
