#include "billing/TChBilhet.h"

#include "billing/BillingMonthNames.h"
#include "billing/BillingQueryHost.h"
#include "billing/BillingWindowHost.h"
#include "billing/CallAccountingHost.h"
#include "config/Prompts.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rudavi {

TChBilhet::TChBilhet(BillingQueryHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("ChBilhet"));
    GroupBox1 = new QGroupBox(this);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setEditable(true);
    ComboBox1->setCompleter(nullptr);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumContentsLength(14);
    auto* files = new QVBoxLayout(GroupBox1);
    files->addWidget(ComboBox1);
    GroupBox2 = new QGroupBox(this);
    ListBox1 = new QListWidget(GroupBox2);
    ListBox1->setMinimumHeight(160);
    ListBox1->setWordWrap(true);
    auto* tables = new QVBoxLayout(GroupBox2);
    tables->addWidget(ListBox1);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::VLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    Button1->setDefault(true);

    auto* left = new QVBoxLayout;
    left->addWidget(GroupBox1);
    left->addWidget(GroupBox2, 1);
    auto* buttons = ButtonColumn({Button1, Button2});
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addWidget(Bevel1);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { ComboBox1Change(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { Button1Click(); });
    connect(Button1, &QPushButton::clicked, this, &TChBilhet::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

// lang-texts: Bilhetagem 0, 27, 28, 53
QString TChBilhet::Text(int number) const {
    return host_.Windows().Lang().GetLangText(number, LangSection::Bilhetagem);
}

void TChBilhet::FormCreate() {
    entries_.FreeEntries();
}

void TChBilhet::ParseBillingChoice(const QString& entry) {
    const QString name = entries_.ParseBillingChoice(entry);
    if (name.isNull()) return;
    // A damaged file is shown as such, with no months: it is not hidden, and nothing is copied from it.
    // So is one another program holds now, whose months cannot be read until it lets go.
    // lang-texts: Bilhetagem 58, 94
    const QString file = entries_.LastDb()->damaged ? Text(kTextDamagedFileEntry).arg(name)
                         : entries_.LastDb()->held  ? Text(kTextHeldFileEntry).arg(name)
                                                    : name;
    // The box keeps its items sorted by name, as the file names sort by kind and year.
    int at = 0;
    while (at < ComboBox1->count() && ComboBox1->itemText(at) < file) ++at;
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->insertItem(at, file);
}

void TChBilhet::ClearAndClose() {
    FreeEntries();
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->clear();
    ListBox1->clear();
}

void TChBilhet::FreeEntries() {
    entries_.FreeEntries();
}

void TChBilhet::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TChBilhet::FormShow() {
    const LangText& lang = host_.Windows().Lang();
    setWindowTitle(Text(0));
    GroupBox1->setTitle(Text(27));
    GroupBox2->setTitle(Text(28));
    Button1->setText(lang.GetLangText(1, LangSection::GMss));
    Button2->setText(lang.GetLangText(2, LangSection::GMss));
    // The fixed frame takes the size of the captions now, before it is first drawn.
    layout()->activate();
    host_.CloseBillingFile();
    {
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
        if (ComboBox1->count() == 0) ComboBox1->setEditText(QString());
    }
    ComboBox1Change();
}

void TChBilhet::ComboBox1Change() {
    ListBox1->clear();
    // lang-texts: Bilhetagem 94, 95
    for (const S_DB& held : entries_.Files()) {
        if (!held.held || Text(kTextHeldFileEntry).arg(held.name) != ComboBox1->currentText()) continue;
        // Read, not chosen: the list wraps it to its width.
        auto* item = new QListWidgetItem(Text(kTextHeldFileMonths), ListBox1);
        item->setFlags(Qt::ItemIsEnabled);
    }
    if (const S_DB* file = entries_.Find(ComboBox1->currentText())) {
        // A month is shown in the program's language whatever naming its table has; the table is chosen
        // by its stored name.
        const QString locale = host_.Windows().Lang().LocaleName();
        const BillingMonthNames months([&locale](int month) { return LanguageMonthName(locale, month); });
        for (const QString& table : file->tables) {
            auto* item = new QListWidgetItem(months.Display(table), ListBox1);
            item->setData(Qt::UserRole, table);
        }
    }
    ListBox1->setCurrentRow(-1);
    ListBox1->clearSelection();
}

void TChBilhet::Button1Click() {
    const QString file = ComboBox1->currentText();
    QListWidgetItem* table = ListBox1->currentItem();
    if (file.isEmpty() || !table || !table->isSelected()) return;
    if (host_.AsksServerStation()) {
        // The server station's answers bring the copy and end this dialog.
        host_.RequestBillingCopy(file, table->data(Qt::UserRole).toString());
        return;
    }
    BillingWindowHost& windows = host_.Windows();
    QString error;
    bool copied = false;
    try {
        copied = host_.CopyBillingTable(file, table->data(Qt::UserRole).toString(), &error);
    } catch (const std::exception& failure) {
        windows.Boxes().Error(QString::fromUtf8(failure.what()), kProgramCaption);
        return;
    }
    if (!copied) {
        windows.Boxes().Error(Text(53).arg(error), kProgramCaption);
        return;
    }
    accept();
}

void TChBilhet::FormClose() {
    FreeEntries();
}

void TChBilhet::done(int result) {
    FormClose();
    QDialog::done(result);
}

} // namespace rudavi
