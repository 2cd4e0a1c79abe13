/*
 * Runs a firmware load in a modal dialog that holds a log grid, a progress gauge, a speed choice
 * and a cancel button. The dialog is the FlashLoader's window: the loader writes log lines, moves
 * the gauge, reads and locks the speed, and drives the two timers, and the dialog passes it the
 * port's bytes and line failures. Each show resets the controls and queues StartLoad, so the file
 * question runs from the event loop once the window is up. closed_ is true before the first show
 * and after FormClose, and while it is set the timers, the answer watch, StartLoad and CloseWindow
 * do nothing. Closing the dialog goes through done, which cancels a load still running and runs
 * FormClose.
 */
#include "shell/TGravaFlash.h"

#include "link/ESerialPort.h"
#include "link/TCustomSerialPort.h"
#include "settings/LangText.h"
#include "shell/FileDialogs.h"
#include "shell/FlashLogIcons.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace rudavi {

namespace {

constexpr int kIconColumn = 0;
constexpr int kTextColumn = 1;
// Pixmaps are 16 pixels square, so rows are never less than 18 pixels tall, which keeps the icon
// drawn at top + 1 inside its row.
constexpr int kIconSize = 16;

// Column 0 of the log: the line's icon at the cell's left + 1, top + 1, over the row's background.
class LogIconDelegate : public QStyledItemDelegate {
public:
    LogIconDelegate(const QStringList& icons, QObject* parent) : QStyledItemDelegate(parent), icons_(icons) {
        // Icon codes 1..3 map to slots 0..2, and each picture is built once per delegate.
        for (int icon = 1; icon <= 3; ++icon) pictures_[icon - 1] = FlashLogIcon(icon, kIconSize);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        // The grid always has one trailing empty row with no entry in icons_. For example, with 2
        // log lines the grid has 3 rows and row 2 is skipped.
        if (index.column() != kIconColumn || index.row() >= icons_.size()) return;
        const int icon = icons_.at(index.row()).toInt();
        // Code 0, and any text that toInt turns into 0, draws no picture.
        if (icon < 1 || icon > 3) return;
        painter->drawPixmap(option.rect.topLeft() + QPoint(1, 1), pictures_[icon - 1]);
    }

private:
    // A reference to the window's logIcons_, so each code the window appends is seen at the next
    // paint without being copied.
    const QStringList& icons_;
    QPixmap pictures_[3];
};

} // namespace

TGravaFlash::TGravaFlash(TCustomSerialPort& port, const LangText& texts, Prompts& prompts, FileDialogs& files,
                         QString programFolder, int pabxModel, QWidget* parent)
    : QDialog(parent), port_(port), texts_(texts), files_(files), programFolder_(std::move(programFolder)),
      flashPort_(port), loader_(flashPort_, *this, prompts, texts, pabxModel) {
    setObjectName(QStringLiteral("GravaFlash"));
    setModal(true);

    StringGrid1 = new QTableWidget(1, 2, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setShowGrid(false);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setWordWrap(false);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setColumnWidth(kIconColumn, kIconColumnWidth);
    StringGrid1->setColumnWidth(kTextColumn, kTextColumnWidth);
    StringGrid1->setItemDelegateForColumn(kIconColumn, new LogIconDelegate(logIcons_, StringGrid1));
    // Rows as tall as a line of text and a little air, and never less than an icon.
    StringGrid1->verticalHeader()->setMinimumSectionSize(1);
    // For example, a "Wg" box 15 pixels high gives max(20, 18) = 20-pixel rows.
    StringGrid1->verticalHeader()->setDefaultSectionSize(
        std::max(fontMetrics().boundingRect(QStringLiteral("Wg")).height() + 5, kIconSize + 2));
    const int frame = 2 * StringGrid1->frameWidth();
    // Width is exactly both columns, the frame and the always-on scroll bar, so no horizontal
    // scrolling is needed. Height is 12 rows; with 20-pixel rows and a 1-pixel frame that is 240 +
    // 2 = 242.
    StringGrid1->setFixedSize(kIconColumnWidth + kTextColumnWidth + frame +
                                  StringGrid1->verticalScrollBar()->sizeHint().width(),
                              StringGrid1->verticalHeader()->defaultSectionSize() * 12 + frame);

    CGauge1 = new QProgressBar(this);
    CGauge1->setObjectName(QStringLiteral("CGauge1"));
    CGauge1->setRange(0, 100);
    CGauge1->setValue(0);
    CGauge1->setFormat(QStringLiteral("%p%"));

    SpeedLabel = new QLabel(this);
    SpeedLabel->setObjectName(QStringLiteral("SpeedLabel"));
    SerialComboBox1 = new QComboBox(this);
    SerialComboBox1->setObjectName(QStringLiteral("SerialComboBox1"));
    // Index kDefaultSpeed = 2 of these items is "57600".
    for (const char* speed : kSpeeds) SerialComboBox1->addItem(QString::fromLatin1(speed));
    SpeedLabel->setBuddy(SerialComboBox1);

    Button2 = new QPushButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, &TGravaFlash::Button2Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1);
    layout->addWidget(CGauge1);
    layout->addLayout(ButtonRow({SpeedLabel, SerialComboBox1}, {Button2}));
    // The dialog keeps the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The texts are set again at every show; here so that the window has its size before.
    setWindowTitle(texts_.GetLangText(0, LangSection::GravaFlash));
    Button2->setText(texts_.GetLangText(2, LangSection::GMss));
    SpeedLabel->setText(texts_.GetLangText(19, LangSection::GravaFlash));

    SetTimer(std::make_unique<QtIntervalTimer>(FlashLoader::kPromptInterval));
    SetAnswerWatch(std::make_unique<QtIntervalTimer>(FlashLoader::kAnswerBoundMs));
}

TGravaFlash::~TGravaFlash() {
    // A window destroyed while shown still gives the port back as a close would.
    if (!closed_) FormClose();
}

void TGravaFlash::SetTimer(std::unique_ptr<IntervalTimer> timer) {
    timer1_ = std::move(timer);
    // Both timers start disabled. The interval is set here, whatever the replacement timer came
    // with.
    timer1_->SetEnabled(false);
    timer1_->SetInterval(FlashLoader::kPromptInterval);
    timer1_->OnTimer = [this] { Timer1Timer(); };
}

void TGravaFlash::SetAnswerWatch(std::unique_ptr<IntervalTimer> timer) {
    answerWatch_ = std::move(timer);
    answerWatch_->SetEnabled(false);
    answerWatch_->OnTimer = [this] {
        // The watch is used as one-shot: it stops itself before telling the loader, and after a
        // close it tells nothing.
        answerWatch_->SetEnabled(false);
        if (!closed_) loader_.AnswerWatchPassed();
    };
}

// ---- showing and closing ---------------------------------------------------------------------------

void TGravaFlash::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore by the window system, do not reset the log or restart
    // the load.
    if (!event->spontaneous()) FormShow();
}

void TGravaFlash::FormShow() {
    // closed_ is cleared before the loader starts, because StartLoad and the timers are ignored
    // while it is set.
    closed_ = false;
    setWindowTitle(texts_.GetLangText(0, LangSection::GravaFlash));
    Button2->setText(texts_.GetLangText(2, LangSection::GMss));
    SpeedLabel->setText(texts_.GetLangText(19, LangSection::GravaFlash));
    logIcons_.clear();
    StringGrid1->clearContents();
    // Leaves the single empty row that the next AddFlashLogLine fills.
    StringGrid1->setRowCount(1);
    CGauge1->setRange(0, 100);
    CGauge1->setValue(0);
    SerialComboBox1->setEnabled(true);
    SerialComboBox1->setCurrentIndex(kDefaultSpeed);
    loader_.FormShow();
    // The question, the file dialog and the boxes come once the window is up.
    QMetaObject::invokeMethod(this, &TGravaFlash::StartLoad, Qt::QueuedConnection);
}

void TGravaFlash::StartLoad() {
    // The window may have been closed before this queued call ran; then no file question is asked.
    if (closed_) return;
    loader_.StartLoad([this] {
        return files_.OpenFileName(texts_.GetLangText(1, LangSection::GravaFlash), QLatin1String(kFileFilter),
                                   programFolder_);
    });
}

void TGravaFlash::Timer1Timer() {
    if (!closed_) loader_.Timer1Timer();
}

void TGravaFlash::Button2Click() {
    loader_.Button2Click();
    // done then runs FormClose. Its own cancel runs only if the loader has not yet Ended.
    done(QDialog::Accepted);
}

void TGravaFlash::FormClose() {
    // Guarded, because both done and the destructor call FormClose and the loader must be closed
    // once.
    if (closed_) return;
    closed_ = true;
    loader_.FormClose();
    logIcons_.clear();
}

void TGravaFlash::done(int) {
    // Closed any other way while the load runs (Escape, the close box), the window cancels it as its
    // Cancel button does, and says what a cancel midway leaves.
    if (!closed_ && !loader_.Ended()) loader_.Button2Click();
    FormClose();
    QDialog::done(QDialog::Accepted);
}

void TGravaFlash::CloseWindow() {
    // Queued: the call may come from inside the port's received-data handler.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked again when the queued call runs, since the window may have closed in
            // between.
            if (!closed_) done(QDialog::Accepted);
        },
        Qt::QueuedConnection);
}

// ---- the port's bytes ------------------------------------------------------------------------------

void TGravaFlash::ReadPortBytes(int count) {
    // A zero or negative count reads nothing.
    if (count <= 0) return;
    QByteArray bytes;
    try {
        port_.ReadStr(bytes, count);
    } catch (const ESerialPort& error) {
        // OS codes that SerialFlashPort counts as line failures go to LineFailed, translated
        // through flashPort_. Any other port error goes to ReadFailed with its message, and the
        // bytes are dropped.
        if (SerialFlashPort::IsLineFailure(error.OsErrorCode()))
            loader_.LineFailed(flashPort_.LineFailure(error.OsErrorCode()));
        else
            loader_.ReadFailed(error.Message());
        return;
    } catch (const std::exception& error) {
        loader_.ReadFailed(QString::fromUtf8(error.what()));
        return;
    }
    // Reached only after a read that did not throw.
    loader_.OnFlashBootByte(bytes);
}

void TGravaFlash::PortLineFailed(int osError) {
    if (!closed_) loader_.LineFailed(flashPort_.LineFailure(osError));
}

// ---- FlashLoaderWindow -----------------------------------------------------------------------------

void TGravaFlash::AddFlashLogLine(int icon, const QString& text) {
    // The last row is always the empty one. For example, with rowCount 1, row 0 is filled, the
    // count becomes 2, and row 1 is selected.
    const int row = StringGrid1->rowCount() - 1;
    logIcons_.append(QString::number(icon));
    auto* iconItem = new QTableWidgetItem;
    iconItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    StringGrid1->setItem(row, kIconColumn, iconItem);
    auto* textItem = new QTableWidgetItem(text);
    textItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // A line longer than its column shows whole as the row's tip.
    textItem->setToolTip(text);
    StringGrid1->setItem(row, kTextColumn, textItem);
    // One more, empty row, selected: the view follows the log.
    StringGrid1->setRowCount(row + 2);
    StringGrid1->selectRow(row + 1);
    StringGrid1->scrollToBottom();
}

QStringList TGravaFlash::LogLines() const {
    QStringList lines;
    // Bounded by both sizes; since logIcons_ has one entry fewer than the grid has rows, the
    // trailing empty row is left out.
    for (int row = 0; row < logIcons_.size() && row < StringGrid1->rowCount(); ++row) {
        const QTableWidgetItem* item = StringGrid1->item(row, kTextColumn);
        lines.append(item ? item->text() : QString());
    }
    return lines;
}

void TGravaFlash::SetGaugeMaximum(int maximum) {
    // A zero or negative maximum gives the range 0..1, not an empty one.
    CGauge1->setRange(0, std::max(1, maximum));
}

void TGravaFlash::SetGaugeProgress(int progress) {
    // For example, with a maximum of 100, a progress of 150 shows 100 and -5 shows 0.
    CGauge1->setValue(std::clamp(progress, CGauge1->minimum(), CGauge1->maximum()));
}

QString TGravaFlash::ChosenSpeed() const {
    return SerialComboBox1->currentText();
}

void TGravaFlash::LockSpeedChoice() {
    SerialComboBox1->setEnabled(false);
}

void TGravaFlash::SetTimerInterval(int ms) {
    timer1_->SetInterval(ms);
}

void TGravaFlash::SetTimerEnabled(bool enabled) {
    timer1_->SetEnabled(enabled);
}

void TGravaFlash::WatchAnswer(int ms) {
    // Stopped first, so each call restarts the bound from now; a non-positive ms only stops it.
    answerWatch_->SetEnabled(false);
    if (ms <= 0) return;
    answerWatch_->SetInterval(ms);
    answerWatch_->SetEnabled(true);
}

} // namespace rudavi
