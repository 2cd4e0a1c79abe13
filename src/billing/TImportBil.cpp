#include "billing/TImportBil.h"

#include "billing/BillingMonthNames.h"
#include "billing/OlderBillingImport.h"
#include "billing/OlderDatabaseReader.h"
#include "config/Prompts.h"
#include "settings/LangText.h"
#include "widgets/ButtonRow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace rudavi {

namespace {

constexpr int kMarkRole = Qt::UserRole + 1;
constexpr int kStoredNameRole = Qt::UserRole + 2; // a table's name in the older file
const QString kCaption = QStringLiteral("Rudavi");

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
    setFixedSize(313, 301);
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
    auto* buttons = ButtonRow({Button1, Button2});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1, 1);
    layout->addWidget(CGauge1);
    layout->addLayout(buttons);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TImportBil::~TImportBil() = default;

// lang-texts: ImpBil 0..9, GMss 2
QString TImportBil::Text(int number) const {
    return context_.lang.GetLangText(number, LangSection::ImpBil);
}

void TImportBil::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

int TImportBil::Mark(const QTreeWidgetItem* item) {
    return item ? item->data(0, kMarkRole).toInt() : 0;
}

void TImportBil::SetMark(QTreeWidgetItem* item, int mark) {
    item->setData(0, kMarkRole, mark);
    item->setIcon(0, MarkIcon(mark == 1));
}

void TImportBil::FormShow() {
    setWindowTitle(Text(0));
    GroupBox1->setTitle(Text(1));
    Button1->setText(Text(2));
    Button2->setText(context_.lang.GetLangText(2, LangSection::GMss));
    TreeView1->clear();
    const QDir folder(context_.programDir);
    for (int yy = 0; yy <= 99; ++yy)
        for (const char* pattern : {"Bil20%1.mdb", "Mod20%1.mdb"}) {
            const QString name = QString::fromLatin1(pattern).arg(yy, 2, 10, QLatin1Char('0'));
            if (QFileInfo::exists(folder.filePath(name))) AddDatabaseNode(name);
        }
    TreeView1->expandAll();
}

void TImportBil::AddDatabaseNode(const QString& fileName) {
    QString error;
    if (!context_.reader.Open(QDir(context_.programDir).filePath(fileName), &error)) {
        // Told by name; the other files stay in the tree.
        context_.prompts.Error(Text(7).arg(fileName, error), kCaption);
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
    SetBusy(true);
    CollectChosenTables();
    const bool copied = CopyChosenTables();
    SetBusy(false);
    if (copied) done(QDialog::Accepted);
}

void TImportBil::SetBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    Button1->setEnabled(!busy);
    TreeView1->setEnabled(!busy);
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
    OlderBillingImport import(context_.reader, context_.programDir, context_.dbBilhete, context_.bilheteT);
    OlderImportFailure failure;
    const qint64 total = import.CountRows(chosenTables_, &failure);
    bool ok = total >= 0;
    if (ok) {
        CGauge1->setRange(0, static_cast<int>(std::clamp<qint64>(total, 1, INT_MAX)));
        CGauge1->setValue(0);
        ok = import.Copy(
            chosenTables_,
            [this](qint64 copied) {
                CGauge1->setValue(static_cast<int>(qMin<qint64>(copied, INT_MAX)));
                // No event processing during the copy: the gauge is painted straight away.
                if (CGauge1->isVisible()) CGauge1->repaint();
            },
            &failure);
    }
    if (!ok) {
        const QString text = failure.row > 0 ? Text(8).arg(failure.file, failure.table,
                                                           QString::number(failure.row), failure.reason)
                                             : Text(9).arg(failure.file, failure.table, failure.reason);
        context_.prompts.Error(text, kCaption);
    }
    return ok;
}

} // namespace rudavi
