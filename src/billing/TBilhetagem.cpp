#include "billing/TBilhetagem.h"

#include "billing/BackgroundJob.h"
#include "billing/BillingListModel.h"
#include "billing/BillingWindowHost.h"
#include "billing/ListPrintSave.h"
#include "billing/TFiltroNum.h"
#include "config/Prompts.h"
#include "db/EDatabaseError.h"
#include "settings/LangText.h"
#include "settings/ProcessMemory.h"
#include "settings/ProgramName.h"
#include "widgets/ButtonRow.h"
#include "widgets/WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>
#include <limits>

Q_LOGGING_CATEGORY(lcBillingList, "rudavi.billing.list")

namespace rudavi {

namespace {

constexpr int kNameColumn = 7;
// The calls read before a long month shows its first part: more than a screen of the list.
constexpr qint64 kFirstScreenCalls = 64;

QString ErrorText(const std::exception& error) {
    const auto* db = dynamic_cast<const EDatabaseError*>(&error);
    return db ? db->Message() : QString::fromLocal8Bit(error.what());
}

// "Ligações:" and the value, one blank between (the language file keeps no trailing blank).
QString Labelled(const QString& label, const QString& value) {
    return label.isEmpty() || label.endsWith(u' ') ? label + value : label + u' ' + value;
}

} // namespace

TBilhetagem::TBilhetagem(BillingWindowHost& host, QWidget* parent, FileSteps& steps)
    : QDialog(parent), host_(host), steps_(steps) {
    setObjectName(QStringLiteral("Bilhetagem"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(690, 529);

    // The header's sections stand over the columns of the lines; only the last one may widen.
    HeaderControl1 = new QHeaderView(Qt::Horizontal, this);
    headerModel_ = new QStandardItemModel(0, static_cast<int>(kSectionWidths.size()), this);
    HeaderControl1->setModel(headerModel_);
    HeaderControl1->setSectionsMovable(false);
    HeaderControl1->setSectionsClickable(false);
    HeaderControl1->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    HeaderControl1->setMinimumSectionSize(10);
    for (int i = 0; i < static_cast<int>(kSectionWidths.size()); ++i) {
        HeaderControl1->setSectionResizeMode(i, QHeaderView::Fixed);
        HeaderControl1->resizeSection(i, kSectionWidths[i]);
    }
    HeaderControl1->setStretchLastSection(true);
    const QStringList layoutTexts{"R", "Tr", "CC", "Data", "Inicio", "Duração", "Tempo", "Numero"};
    for (int i = 0; i < layoutTexts.size(); ++i)
        headerModel_->setHeaderData(i, Qt::Horizontal, layoutTexts[i]);
    HeaderControl1->setFixedHeight(HeaderControl1->sizeHint().height());

    // One compact row per call in a list model: no widget item and no text per call, only per line shown.
    lines_ = new BillingListModel(this);
    ListBox1 = new QListView(this);
    ListBox1->setModel(lines_);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    // 12 pixels give Liberation Mono the 7-pixel advance that the header's widths were made for
    // (45 characters before the number column, 319 pixels).
    mono.setPixelSize(12);
    ListBox1->setFont(mono);
    ListBox1->setStyleSheet(QStringLiteral("QListView::item { height: 14px; padding: 0px; }"));

    TempoTot = new QLabel(this);
    LigTot = new QLabel(this);
    LigTot->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Shown only while a long month is still being read.
    Progresso = new QProgressBar(this);
    Progresso->setTextVisible(false);
    Progresso->setMaximumHeight(LigTot->sizeHint().height());
    Progresso->hide();
    progress_ = new QTimer(this);
    progress_->setInterval(100);
    connect(progress_, &QTimer::timeout, this, [this] {
        Progresso->setValue(static_cast<int>(std::min<qint64>(callsRead_, Progresso->maximum())));
        LigTot->setText(Labelled(Text(39), QString::number(callsRead_)));
    });

    CheckBox1 = new QCheckBox(this);
    Filtro = new QToolButton(this);
    Filtro->setCheckable(true);
    Filtro->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Button4 = new QPushButton(this);
    Button2 = new QPushButton(QStringLiteral("Imprime"), this);
    Button1 = new QPushButton(this);
    Button3 = new QPushButton(this);
    Button3->setDefault(true);

    auto* totals = new QHBoxLayout;
    totals->addWidget(TempoTot);
    totals->addStretch();
    totals->addWidget(Progresso);
    totals->addWidget(LigTot);
    auto* buttons = ButtonRow({CheckBox1, Filtro}, {Button4, Button2, Button1, Button3});
    auto* main = new QVBoxLayout(this);
    main->setSpacing(4);
    main->addWidget(HeaderControl1);
    main->addWidget(ListBox1, 1);
    main->addLayout(totals);
    main->addLayout(buttons);

    connect(CheckBox1, &QCheckBox::toggled, this, &TBilhetagem::CheckBox1Click);
    connect(Filtro, &QToolButton::clicked, this, &TBilhetagem::FiltroClick);
    connect(Button4, &QPushButton::clicked, this, &TBilhetagem::Button4Click);
    connect(Button2, &QPushButton::clicked, this, &TBilhetagem::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TBilhetagem::~TBilhetagem() {
    StopReading();
    reader_.reset();
    ListBox1->setModel(nullptr);
    delete lines_;
    lines_ = nullptr;
    // The list's own buffers are unmapped with it; what the read and the view freed into the heap on the
    // way (the engine's page cache, the view's row positions) is kept for the user's next choice, and
    // handed back to the system once the program has been idle a while.
    GiveFreedMemoryBackWhenIdle();
}

void TBilhetagem::FormCreate() {
    HuntGroupFilter.clear();
    TrunkGroupFilter.clear();
}

// lang-texts: Bilhetagem 0, 10..18, 20, 21, 38, 39
QString TBilhetagem::Text(int number) const {
    return host_.Lang().GetLangText(number, LangSection::Bilhetagem);
}

void TBilhetagem::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TBilhetagem::FormShow() {
    Loading = true;
    const LangText& lang = host_.Lang();
    setWindowTitle(Text(0));
    for (int i = 0; i < static_cast<int>(kSectionWidths.size()); ++i)
        headerModel_->setHeaderData(i, Qt::Horizontal, Text(10 + i));
    Filtro->setText(Text(20));
    CheckBox1->setText(Text(17) + QStringLiteral(" / ") + Text(18));
    Button3->setText(lang.GetLangText(1, LangSection::GMss));
    Button1->setText(lang.GetLangText(2, LangSection::GMss));
    Button4->setText(lang.GetLangText(19, LangSection::Menu));
    CheckBox1->setChecked(false);
    Filtro->setChecked(false);
    // The captions changed: lay the window out again before it is drawn.
    layout()->activate();
    FillBillingList();
    Loading = false;
}

void TBilhetagem::FillBillingList() {
    WaitCursor wait;
    // A list still being read is let go: the list shown stays until the new one shows.
    StopReading();
    reader_.reset();
    totals_ = BillingListTotals();
    callsRead_ = 0;
    const BillingListOptions options{.HuntGroupFilter = HuntGroupFilter,
                                     .TrunkGroupFilter = TrunkGroupFilter,
                                     .withNames = CheckBox1->isChecked(),
                                     .label = Text(21)};
    qint64 expected = 0;
    try {
        reader_ =
            std::make_unique<BillingListReader>(BillingListSources{host_.WorkingCopy(), host_.BillingQuery(),
                                                                   host_.MainDatabase(), host_.Config()},
                                                options, totals_);
        expected = reader_->ExpectedCalls();
        if (expected > PartsFromCalls) reader_->ReadNamesNow();
    } catch (const std::exception& error) {
        // A query that fails ends an empty list.
        lines_->Show(BillingListModel::Calls(options.label));
        EndReading(&error);
        return;
    }
    if (expected <= PartsFromCalls) {
        BillingListModel::Calls calls(options.label, expected);
        try {
            reader_->ReadRows(
                std::numeric_limits<qint64>::max(),
                [&calls](const BillingListRow& row, const QString& name) { calls.Append(row, name); });
        } catch (const std::exception& error) {
            lines_->Show(std::move(calls));
            EndReading(&error);
            return;
        }
        lines_->Show(std::move(calls));
        EndReading(nullptr);
        return;
    }
    // A long month: read on a job of its own, which alone uses the working copy meanwhile; the window
    // shows its first screen when read, how far the rest is, and the whole month at the end.
    Progresso->setRange(0, static_cast<int>(std::min<qint64>(expected, INT_MAX)));
    Progresso->setValue(0);
    Progresso->show();
    progress_->start();
    BillingListReader* reader = reader_.get();
    reading_ = std::make_unique<BackgroundJob>(
        // On the job's thread: the reader, the calls read and their count; the window's parts are touched
        // only by the news, which run on the window's thread. The calls go with their news (held by a
        // shared pointer, as a told function is copyable).
        [this, reader, label = options.label, expected](BackgroundJob& job) {
            BillingListModel::Calls calls(label, expected);
            const auto append = [&calls](const BillingListRow& row, const QString& name) {
                calls.Append(row, name);
            };
            std::exception_ptr error;
            bool headSent = false;
            try {
                // The cancel is looked at between runs of rows, not at each one.
                constexpr qint64 kRun = 256;
                bool more = true;
                while (more && !job.Cancelled()) {
                    more = reader->ReadRows(kRun, append);
                    callsRead_ = calls.size();
                    if (!headSent && more && calls.size() >= kFirstScreenCalls) {
                        headSent = true;
                        job.Tell([this, head = std::make_shared<BillingListModel::Calls>(calls.Head(
                                            kFirstScreenCalls))] { lines_->Show(std::move(*head)); });
                    }
                }
            } catch (...) {
                // The calls read before the error are shown with it: the work itself ends well.
                error = std::current_exception();
            }
            job.Tell([this, whole = std::make_shared<BillingListModel::Calls>(std::move(calls)), error] {
                TakeWholeMonth(*whole, error);
            });
        },
        // Woken on the job's thread; the news are taken on this window's, from the event loop.
        [this] {
            QMetaObject::invokeMethod(
                this, [this] { TakeReadingNews(); }, Qt::QueuedConnection);
        });
}

void TBilhetagem::StopReading() {
    if (!reading_) return;
    reading_->Cancel();
    if (reader_) reader_->Interrupt();
    // Waited for; what it told and this window has not taken is of the list let go, and goes with it.
    reading_.reset();
    progress_->stop();
}

void TBilhetagem::TakeReadingNews() {
    // A wake left by a job let go meanwhile finds nothing of it: its news went with it.
    if (reading_) reading_->RunNews();
}

void TBilhetagem::TakeWholeMonth(BillingListModel::Calls& calls, const std::exception_ptr& error) {
    // The work has told its last: it is waited for before its reader goes.
    if (reading_) reading_->Finish();
    progress_->stop();
    lines_->Show(std::move(calls));
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        EndReading(&failure);
        return;
    }
    EndReading(nullptr);
}

void TBilhetagem::FinishReading() {
    if (!reader_) return;
    WaitCursor wait;
    // The work ends once it has told the whole month; its news are taken now.
    if (reading_) reading_->Finish();
    TakeReadingNews();
}

void TBilhetagem::ShowTotals() {
    LigTot->setText(Labelled(Text(39), QString::number(totals_.count)));
    TempoTot->setText(Labelled(
        Text(38), FormatTotalDuration(totals_.total.hours, totals_.total.minutes, totals_.total.seconds)));
    layout()->activate();
}

void TBilhetagem::EndReading(const std::exception* error) {
    reader_.reset();
    Progresso->hide();
    ShowTotals();
    if (error) host_.Boxes().Error(ErrorText(*error), kProgramCaption);
}

QStringList TBilhetagem::Lines() const {
    return lines_->Lines();
}

QString TBilhetagem::HeaderLine() const {
    std::array<QString, 8> sections;
    for (int i = 0; i < 8; ++i) sections[i] = headerModel_->headerData(i, Qt::Horizontal).toString();
    return BillingHeaderLine(sections);
}

void TBilhetagem::CheckBox1Click() {
    if (Loading) return;
    headerModel_->setHeaderData(kNameColumn, Qt::Horizontal, Text(CheckBox1->isChecked() ? 18 : 17));
    FillBillingList();
}

void TBilhetagem::FiltroClick() {
    // The query is rewritten: a month still being read is let go first.
    StopReading();
    reader_.reset();
    TFiltroNum dialog(host_, this);
    const bool ok = host_.RunModal(dialog) == QDialog::Accepted;
    Filtro->setChecked(ok);
    try {
        if (ok)
            ApplyNumberFilter(host_.BillingQuery(), dialog.FilterSql, dialog.SortOrder);
        else
            ApplyNumberFilter(host_.BillingQuery(), QString(), QString());
    } catch (const std::exception& error) {
        host_.Boxes().Error(ErrorText(error), kProgramCaption);
        return;
    }
    FillBillingList();
}

ListLines TBilhetagem::ListedLines(bool withHeader) const {
    const QString header = withHeader ? HeaderLine() : QString();
    const qint64 first = withHeader ? 1 : 0;
    return {.ready = [this] { return !Reading(); },
            .count = [this, first] { return first + lines_->rowCount(); },
            .line = [this, header, first](
                        qint64 k) { return k < first ? header : lines_->Line(static_cast<int>(k - first)); },
            .slice = JobSliceTime};
}

void TBilhetagem::Button2Click() {
    PrintListOnChosenPrinter(host_, this, HeaderLine(), ListedLines(false), lcBillingList());
}

void TBilhetagem::Button4Click() {
    SaveListToChosenFile(host_, this, ListedLines(true), lcBillingList(), steps_);
}

} // namespace rudavi
