#include "billing/TImportBil.h"

#include "billing/BillingMonthNames.h"
#include "billing/OlderBillingImport.h"
#include "billing/OlderBillingRow.h"
#include "billing/OlderDatabaseReader.h"
#include "config/Prompts.h"
#include "settings/LangText.h"
#include "widgets/ButtonRow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace rudavi {

namespace {

constexpr int kMarkRole = Qt::UserRole + 1;
constexpr int kStoredNameRole = Qt::UserRole + 2; // a table's name in the older file
const QString kCaption = QStringLiteral("Rudavi");
// The entries of each list of the final box, at most; the rest are counted.
constexpr int kBoxListLength = 12;

// lang-texts: ImpBil 30..42, 44..49
enum WindowText {
    kTextWhere = 30,
    kTextReadingFile = 31,
    kTextNoFile = 32,
    kTextNoFileRead = 33,
    kTextFinished = 34,
    kTextCancelled = 35,
    kTextImported = 36,
    kTextNothingImported = 37,
    kTextImportedTable = 38,
    kTextLeftOut = 39,
    kTextNoBillingTable = 40,
    kTextNotImported = 41,
    kTextAndMore = 42,
    kTextReadingTable = 44,
    kTextWritingTable = 45,
    kTextUnreadFile = 46,
    kTextStagingDiskFull = 47,
    kTextStagingNotWritten = 48,
    kTextDamagedTarget = 49,
};

// The two mark pictures: a ticked box (chosen) and an empty one.
QIcon MarkIcon(bool chosen) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(2, 2, 11, 11);
    if (chosen) {
        p.setPen(QPen(QColor(0, 0, 128), 2));
        p.drawLine(4, 8, 7, 11);
        p.drawLine(7, 11, 12, 4);
    }
    return QIcon(picture);
}

bool IsFileNode(const QTreeWidgetItem* item) {
    return item && !item->parent();
}

} // namespace

TImportBil::TImportBil(ImportBilContext context, QWidget* parent) : QDialog(parent), context_(context) {
    // The form's own 313 x 301, and room above the tree for the line that says where the window looks.
    setFixedSize(313, 361);
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    GroupBox1 = new QGroupBox(this);
    TreeView1 = new QTreeWidget(GroupBox1);
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(30);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setItemsExpandable(false);
    auto* groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->addWidget(TreeView1);
    CGauge1 = new QProgressBar(this);
    // Never a maximum of 0: Qt draws that as a busy bar.
    CGauge1->setRange(0, 1);
    CGauge1->setValue(0);
    CGauge1->setTextVisible(false);
    CGauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: navy; }"));
    Button1 = new QPushButton(this);
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    // While Importar is off the focus falls on Cancelar: Enter must not press it.
    Button2->setAutoDefault(false);
    auto* buttons = ButtonRow({Button1, Button2});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(GroupBox1, 1);
    layout->addWidget(CGauge1);
    layout->addLayout(buttons);
    setWindowTitle(Text(0));
    GroupBox1->setTitle(Text(1));
    Button1->setText(Text(2));
    Button2->setText(context_.lang.GetLangText(2, LangSection::GMss));
    ShowPlace();
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
}

TImportBil::~TImportBil() = default;

// lang-texts: ImpBil 0..9, GMss 2
QString TImportBil::Text(int number) const {
    return context_.lang.GetLangText(number, LangSection::ImpBil);
}

void TImportBil::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window is up (and modal, under exec) before any reader runs: the listing starts from the event
    // loop, once, so that Cancel and Escape reach it and nothing behind the window can be used meanwhile.
    if (!event->spontaneous() && !listed_)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (listed_) return;
                FormShow();
            },
            Qt::QueuedConnection);
}

void TImportBil::reject() {
    if (!reading_) {
        QDialog::reject();
        return;
    }
    cancelled_ = true;
    if (import_)
        import_->Cancel();
    else
        context_.reader.Cancel();
}

void TImportBil::ShowPlace(const QString& status) {
    // The folder on a line of its own, shortened in its middle to the window's width.
    const QString folder = QDir::toNativeSeparators(context_.programDir);
    const int room = width() - 2 * 12;
    QString text = Text(kTextWhere) + QLatin1Char('\n') +
                   Label1->fontMetrics().elidedText(folder, Qt::ElideMiddle, room);
    if (!status.isEmpty()) text += QLatin1Char('\n') + status;
    Label1->setText(text);
    Label1->setToolTip(folder);
}

int TImportBil::Mark(const QTreeWidgetItem* item) {
    return item ? item->data(0, kMarkRole).toInt() : 0;
}

void TImportBil::SetMark(QTreeWidgetItem* item, int mark) {
    item->setData(0, kMarkRole, mark);
    item->setIcon(0, MarkIcon(mark == 1));
}

void TImportBil::FormShow() {
    listed_ = true;
    TreeView1->clear();
    const QDir folder(context_.programDir);
    QStringList names;
    for (int yy = 0; yy <= 99; ++yy)
        for (const char* pattern : {"Bil20%1.mdb", "Mod20%1.mdb"}) {
            const QString name = QString::fromLatin1(pattern).arg(yy, 2, 10, QLatin1Char('0'));
            if (QFileInfo::exists(folder.filePath(name))) names << name;
        }
    filesFound_ = int(names.size());
    unreadFiles_.clear();
    cancelled_ = false;
    SetBusy(true);
    CGauge1->setRange(0, std::max(1, filesFound_));
    CGauge1->setValue(0);
    // Without the reader program or its library there is nothing to list: told once, and the window goes.
    QString why;
    const bool ready = names.isEmpty() || context_.reader.Ready(&why);
    for (const QString& name : names) {
        if (!ready || cancelled_) break;
        ShowPlace(Text(kTextReadingFile).arg(name));
        emit Reading(name);
        AddDatabaseNode(name);
        CGauge1->setValue(CGauge1->value() + 1);
    }
    SetBusy(false);
    TreeView1->expandAll();
    CGauge1->setRange(0, 1);
    CGauge1->setValue(0);
    ShowPlace(filesFound_ == 0                      ? Text(kTextNoFile)
              : TreeView1->topLevelItemCount() == 0 ? Text(kTextNoFileRead)
                                                    : QString());
    emit Listed();
    if (!ready && !cancelled_) context_.prompts.Error(why, kCaption);
    if (!ready || cancelled_) done(QDialog::Rejected);
}

void TImportBil::AddDatabaseNode(const QString& fileName) {
    QString error;
    if (!context_.reader.Open(QDir(context_.programDir).filePath(fileName), &error)) {
        // Told by name, and again among those left out at the end; the other files stay in the tree.
        if (!cancelled_) {
            context_.prompts.Error(Text(7).arg(fileName, error), kCaption);
            unreadFiles_.emplace_back(fileName, error);
        }
        return;
    }
    auto* file = new QTreeWidgetItem(TreeView1, QStringList{fileName});
    SetMark(file, 1);
    // A month is shown in the program's language whatever naming the older file gave it; it is copied
    // by its stored name.
    const QString locale = context_.lang.LocaleName();
    const BillingMonthNames months([&locale](int month) { return LanguageMonthName(locale, month); });
    for (const QString& table : context_.reader.TableNames()) {
        auto* item = new QTreeWidgetItem(file, QStringList{months.Display(table)});
        item->setData(0, kStoredNameRole, table);
        SetMark(item, 1);
    }
    context_.reader.Close();
}

void TImportBil::TreeView1Click() {
    QTreeWidgetItem* item = TreeView1->currentItem();
    if (!item) return;
    const int mark = Mark(item) == 1 ? 0 : 1;
    SetMark(item, mark);
    if (IsFileNode(item)) {
        for (int i = 0; i < item->childCount(); ++i) SetMark(item->child(i), mark);
        return;
    }
    QTreeWidgetItem* file = item->parent();
    if (mark == 1) {
        SetMark(file, 1);
        return;
    }
    for (int i = 0; i < file->childCount(); ++i)
        if (Mark(file->child(i)) == 1) return;
    SetMark(file, 0);
}

void TImportBil::Button1Click() {
    int tables = 0, files = 0;
    for (int f = 0; f < TreeView1->topLevelItemCount(); ++f) {
        QTreeWidgetItem* file = TreeView1->topLevelItem(f);
        if (Mark(file) == 1 && file->childCount() > 0) ++files;
        for (int t = 0; t < file->childCount(); ++t) tables += Mark(file->child(t)) == 1;
    }
    if (tables == 0) {
        context_.prompts.Error(Text(6), kCaption);
        done(QDialog::Rejected);
        return;
    }
    const QString question = Text(3) + QLatin1Char(' ') + QString::number(tables) + QLatin1Char(' ') +
                             Text(4) + QLatin1Char(' ') + QString::number(files) + QLatin1Char(' ') + Text(5);
    if (!context_.prompts.Question(question, kCaption)) return;
    cancelled_ = false;
    SetBusy(true);
    CollectChosenTables();
    const bool copied = CopyChosenTables();
    SetBusy(false);
    ShowPlace();
    if (copied)
        done(QDialog::Accepted);
    else if (cancelled_)
        done(QDialog::Rejected);
}

void TImportBil::SetBusy(bool busy) {
    // The events go on while the rows come: Cancel stays usable under a busy pointer.
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
    Button1->setEnabled(!busy);
    TreeView1->setEnabled(!busy);
    reading_ = busy;
}

void TImportBil::CollectChosenTables() {
    chosenTables_.clear();
    for (int f = 0; f < TreeView1->topLevelItemCount(); ++f) {
        QTreeWidgetItem* file = TreeView1->topLevelItem(f);
        for (int t = 0; t < file->childCount(); ++t)
            if (Mark(file->child(t)) == 1)
                chosenTables_ << file->text(0) + QLatin1Char(':') +
                                     file->child(t)->data(0, kStoredNameRole).toString();
    }
    CGauge1->setRange(0, 1);
    CGauge1->setValue(0);
}

bool TImportBil::CopyChosenTables() {
    OlderBillingImport import(context_.reader, context_.programDir, context_.importDatabase,
                              context_.importTable);
    import.SetCapture(context_.capture);
    import.SetRowsPerSlice(context_.rowsPerSlice);
    // The line under the folder names the table in hand, and whether its rows are being read or written:
    // the gauge runs over them twice.
    import.SetTableInHand([this](const QString& file, const QString& table, OlderBillingImport::Step step) {
        ShowPlace(step == OlderBillingImport::Step::Reading
                      ? Text(kTextReadingTable).arg(file, table)
                      : Text(kTextWritingTable).arg(table, ImportedBillingFileName(file)));
});
import_ = &import;
struct Forget {
    OlderBillingImport*& import;
    ~Forget() { import = nullptr; }
} forget{import_};
OlderImportFailure failure;
const qint64 total = import.CountRows(chosenTables_, &failure);
bool ok = total >= 0;
if (ok) {
    CGauge1->setRange(0, static_cast<int>(std::clamp<qint64>(total, 1, INT_MAX)));
    CGauge1->setValue(0);
    ok = import.Copy(
        chosenTables_,
        [this](qint64 copied) { CGauge1->setValue(static_cast<int>(qMin<qint64>(copied, INT_MAX))); },
        &failure);
}
TellOutcome(import, ok, failure);
return ok;
} // namespace rudavi

void TImportBil::TellOutcome(const OlderBillingImport& import, bool copied,
                             const OlderImportFailure& failure) {
    const bool cancelled = !copied && failure.cancelled;
    QStringList lines;
    if (copied) {
        lines << Text(kTextFinished);
    } else if (cancelled) {
        lines << Text(kTextCancelled);
    } else {
        // The reader's reasons are the user's words already; for the others the user reads ours, and the
        // conversion's or the database's own words come at most on a detail line.
        QString reason = failure.reason;
        QString detail;
        if (failure.fault == OlderImportFault::Damaged) {
            reason = Text(kTextDamagedTarget).arg(failure.reason);
        } else if (failure.fault == OlderImportFault::Staging) {
            // The staging file's own fault, never the billing file's, which was not touched: a full
            // disk is said as such.
            const QString folder = QDir::toNativeSeparators(context_.programDir);
            reason = failure.cause == StorageFault::DiskFull ? Text(kTextStagingDiskFull).arg(folder)
                                                             : Text(kTextStagingNotWritten).arg(folder);
            if (!failure.reason.isEmpty()) detail = Text(27).arg(failure.reason);
        } else if (failure.fault != OlderImportFault::Reader) {
            // lang-texts: ImpBil 24..27
            const int number = failure.fault == OlderImportFault::Flag        ? 24
                               : failure.fault == OlderImportFault::TableName ? 25
                                                                              : 26;
            reason = Text(number);
            if (!failure.reason.isEmpty()) detail = Text(27).arg(failure.reason);
        }
        lines << (failure.row > 0
                      ? Text(8).arg(failure.file, failure.table, QString::number(failure.row), reason)
                      : Text(9).arg(failure.file, failure.table, reason));
        if (!detail.isEmpty()) lines << detail;
    }
    // A list of at most kBoxListLength entries, the rest counted.
    auto list = [&](const QStringList& entries) {
        for (qsizetype i = 0; i < entries.size() && i < kBoxListLength; ++i)
            lines << QStringLiteral("  ") + entries[i];
        if (entries.size() > kBoxListLength)
            lines << QStringLiteral("  ") + Text(kTextAndMore).arg(entries.size() - kBoxListLength);
    };
    // What was copied: only the tables committed whole.
    qint64 rows = 0;
    QStringList imported;
    for (const ImportedOlderTable& t : import.Imported()) {
        rows += t.rows;
        imported << Text(kTextImportedTable).arg(t.file, t.table, QString::number(t.rows));
    }
    lines << QString();
    if (import.Imported().empty()) {
        lines << Text(kTextNothingImported);
    } else {
        lines << Text(kTextImported).arg(import.Imported().size()).arg(rows);
        list(imported);
    }
    // What was left out, and why: tables that are no billing tables, then every chosen table that was
    // not copied (the one in hand when the import stopped, and those it did not reach).
    QStringList leftOut;
    auto done = [&](const QString& file, const QString& table) {
        for (const ImportedOlderTable& t : import.Imported())
            if (t.file == file && t.table == table) return true;
        for (const LeftOutOlderTable& t : import.LeftOut())
            if (t.file == file && t.table == table) return true;
        return false;
    };
    for (const LeftOutOlderTable& t : import.LeftOut())
        leftOut << Text(kTextNoBillingTable).arg(t.file, t.table, t.missingFields.join(QStringLiteral(", ")));
    for (const QString& choice : chosenTables_) {
        QString file, table;
        OlderBillingImport::SplitChoice(choice, &file, &table);
        if (!done(file, table)) leftOut << Text(kTextNotImported).arg(file, table);
    }
    // The files the listing could not read: nothing of them came in either.
    for (const auto& [file, why] : unreadFiles_) leftOut << Text(kTextUnreadFile).arg(file, why);
    if (!leftOut.isEmpty()) {
        lines << QString() << Text(kTextLeftOut);
        list(leftOut);
    }
    const QString text = lines.join(QLatin1Char('\n'));
    if (!copied && !cancelled)
        context_.prompts.Error(text, kCaption);
    else if (copied && !leftOut.isEmpty())
        context_.prompts.Warning(text, kCaption);
    else
        context_.prompts.Information(text, kCaption);
}

} // namespace rudavi
