#include "billing/TChBilhet.h"

#include "billing/BillingMonthNames.h"
#include "billing/BillingQueryHost.h"
#include "billing/BillingTableCopy.h"
#include "billing/BillingWindowHost.h"
#include "billing/CallAccountingHost.h"
#include "config/Prompts.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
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
    Progresso = new QProgressBar(this);
    Progresso->setRange(0, 1000);
    Progresso->setTextVisible(false);
    // Its room is kept while it is hidden, so that the fixed window does not change its size.
    QSizePolicy keepRoom = Progresso->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    Progresso->setSizePolicy(keepRoom);
    Progresso->hide();
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::VLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    Button1->setDefault(true);

    auto* left = new QVBoxLayout;
    left->addWidget(GroupBox1);
    left->addWidget(GroupBox2, 1);
    left->addWidget(Progresso);
    auto* buttons = ButtonColumn({Button1, Button2});
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addWidget(Bevel1);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { ComboBox1Change(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { Button1Click(); });
    connect(Button1, &QPushButton::clicked, this, &TChBilhet::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TChBilhet::reject);
    FormCreate();
}

// A copy still running is broken off and waited for.
TChBilhet::~TChBilhet() = default;

// lang-texts: Bilhetagem 0, 27, 28, 53, 58, 70, 94
QString TChBilhet::Text(int number) const {
    return host_.Windows().Lang().GetLangText(number, LangSection::Bilhetagem);
}

void TChBilhet::FormCreate() {
    entries_.FreeEntries();
}

QString TChBilhet::DisplayName(const S_DB& file) const {
    // A damaged file is shown as such, with no months: it is not hidden, and nothing is copied from it.
    if (file.damaged) return Text(kTextDamagedFileEntry).arg(file.name);
    // So is one another program holds now, whose months cannot be read until it lets go.
    if (file.held) return Text(kTextHeldFileEntry).arg(file.name);
    if (file.checking) return Text(kTextCheckingFileEntry).arg(file.name);
    return file.name;
}

QString TChBilhet::FileNameOf(const QString& text) const {
    for (int i = 0; i < ComboBox1->count(); ++i)
        if (ComboBox1->itemText(i) == text) return ComboBox1->itemData(i).toString();
    return text;
}

void TChBilhet::ParseBillingChoice(const QString& entry) {
    const QString name = entries_.ParseBillingChoice(entry);
    if (name.isNull()) return;
    const QString file = DisplayName(*entries_.LastDb());
    // The box keeps its items sorted by name, as the file names sort by kind and year.
    int at = 0;
    while (at < ComboBox1->count() && ComboBox1->itemText(at) < file) ++at;
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->insertItem(at, file, name);
}

void TChBilhet::FileChecked(const QString& name, BillingFileState state) {
    if (!entries_.FileChecked(name, state)) return;
    const S_DB* file = entries_.Find(name);
    const int current = ComboBox1->currentIndex();
    const bool shown = current >= 0 && ComboBox1->itemText(current) == ComboBox1->currentText() &&
                       ComboBox1->itemData(current).toString() == name;
    {
        // The month chosen stays chosen: the box's own change of text is not a change of file.
        const QSignalBlocker quiet(ComboBox1);
        for (int i = 0; i < ComboBox1->count(); ++i)
            if (ComboBox1->itemData(i).toString() == name) ComboBox1->setItemText(i, DisplayName(*file));
        if (shown) ComboBox1->setEditText(ComboBox1->itemText(current));
    }
    // A file found damaged loses its months.
    if (shown && file->damaged) ComboBox1Change();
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
    Progresso->hide();
    // The fixed frame takes the size of the captions now, before it is first drawn.
    layout()->activate();
    host_.CloseBillingFile();
    {
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
        if (ComboBox1->count() == 0) ComboBox1->setEditText(QString());
    }
    ComboBox1Change();
    // Each opening starts at the file's box with Ok the default: a dialog keeps the focus where it was
    // left, and Cancelar, which closed it, would take Enter.
    ComboBox1->setFocus(Qt::OtherFocusReason);
    Button1->setDefault(true);
}

void TChBilhet::ComboBox1Change() {
    ListBox1->clear();
    // lang-texts: Bilhetagem 95
    if (const S_DB* file = entries_.Find(FileNameOf(ComboBox1->currentText())); file && file->held) {
        // Its months cannot be read until the other program lets go. Read, not chosen: the list wraps it
        // to its width.
        auto* item = new QListWidgetItem(Text(kTextHeldFileMonths), ListBox1);
        item->setFlags(Qt::ItemIsEnabled);
    } else if (file) {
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
    const QString file = FileNameOf(ComboBox1->currentText());
    QListWidgetItem* table = ListBox1->currentItem();
    if (copy_ || file.isEmpty() || !table || !table->isSelected()) return;
    if (host_.AsksServerStation()) {
        // The server station's answers bring the copy and end this dialog.
        host_.RequestBillingCopy(file, table->data(Qt::UserRole).toString());
        return;
    }
    Copy(file, table->data(Qt::UserRole).toString());
}

void TChBilhet::Copy(const QString& file, const QString& table) {
    BillingWindowHost& windows = host_.Windows();
    QString error;
    try {
        copy_ = host_.StartBillingCopy(file, table, &error);
    } catch (const std::exception& failure) {
        windows.Boxes().Error(QString::fromUtf8(failure.what()), kProgramCaption);
        return;
    }
    if (!copy_) {
        windows.Boxes().Error(Text(53).arg(error), kProgramCaption);
        return;
    }
    copyCancelled_ = false;
    // Meanwhile the window is drawn and answers; only Cancel acts, and breaks the copy off.
    for (QWidget* control : std::initializer_list<QWidget*>{Button1, ComboBox1, ListBox1})
        control->setEnabled(false);
    // The event loop runs until the copy has ended, which the copy's job tells it (a queued call: the
    // thread touches nothing of the window's); its progress is looked at a few times a second.
    QEventLoop wait;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer progress;
    progress.setInterval(20);
    copy_->WhenEnded([&wait] { QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection); });
    connect(&progress, &QTimer::timeout, this, [&] {
        if (copy_->Ended()) return wait.quit();
        if (std::chrono::milliseconds(elapsed.elapsed()) < ProgressAfter) return;
        Progresso->setValue(copy_->Progress());
        Progresso->show();
    });
    progress.start();
    if (!copy_->Ended()) wait.exec();
    progress.stop();
    bool whole = false;
    try {
        copy_->Finish();
        whole = true;
    } catch (const std::exception& failure) {
        if (!copyCancelled_) windows.Boxes().Error(QString::fromUtf8(failure.what()), kProgramCaption);
    }
    copy_.reset();
    host_.EndBillingCopy(whole);
    for (QWidget* control : std::initializer_list<QWidget*>{Button1, ComboBox1, ListBox1})
        control->setEnabled(true);
    Progresso->hide();
    if (copyCancelled_)
        QDialog::reject();
    else if (whole)
        accept();
}

void TChBilhet::reject() {
    if (copy_) {
        // The copy ends soon after, with nothing made, and the window closes then.
        copyCancelled_ = true;
        copy_->Cancel();
        return;
    }
    QDialog::reject();
}

void TChBilhet::FormClose() {
    FreeEntries();
}

void TChBilhet::done(int result) {
    FormClose();
    QDialog::done(result);
}

} // namespace rudavi
