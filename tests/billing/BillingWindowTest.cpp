// The billing list window and the number filter offscreen, with the services scripted: the fill, the
// names toggle, the filter's round trip through the billing query, the dialog's groups, typing filters
// and remembered choices, and the print-out (the save: ListWindowSaveTest).
#include "BillingWindowSupport.h"
#include "support/LocalZone.h"

#include "billing/BillingList.h"
#include "billing/BillingListPrint.h"
#include "billing/CallRecordLine.h"
#include "billing/ListProgressWindow.h"
#include "billing/TBilhetagem.h"
#include "billing/TFiltroNum.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace rudavi::test {
namespace {

using Call = WorkingTableFixture::Call;

class BillingWindowTest : public ::testing::Test {
protected:
    void SetUp() override { host_ = std::make_unique<FakeBillingHost>(data_); }

    void AddCalls(int n) {
        data_.Begin();
        for (int i = 0; i < n; ++i) {
            const QByteArray when = QStringLiteral("%1 %2:%3")
                                        .arg(1 + i / 600, 2, 10, QLatin1Char('0'))
                                        .arg(i / 60 % 10 + 8, 2, 10, QLatin1Char('0'))
                                        .arg(i % 60, 2, 10, QLatin1Char('0'))
                                        .toLatin1();
            const QByteArray number = QByteArray::number(32140000 + i);
            const QByteArray ramal = QByteArray::number(201 + i % 5);
            data_.Add({.flag = i % 7 == 3 ? "------X-" : "--------",
                       .ramal = ramal.constData(),
                       .tronco = i % 2 ? "1" : "2",
                       .when = when.constData(),
                       .duracao = i % 3 ? "00:01:30" : "00:12:04",
                       .tempo = i % 11 == 3 ? 255 : 6,
                       .numero = number.constData()});
        }
        data_.Commit();
    }
    void AddSix() { AddSixCalls(data_); }

    TBilhetagem& Open() {
        data_.SelectMarch();
        window_ = std::make_unique<TBilhetagem>(*host_);
        window_->show();
        return *window_;
    }

    QString Header(int section) const {
        return window_->HeaderControl1->model()->headerData(section, Qt::Horizontal).toString();
    }

    static void Grab(QWidget& widget, const char* name) {
        EXPECT_TRUE(widget.grab().save(QStringLiteral(RUDAVI_BIN_DIR "/../tests/") + name + ".png")) << name;
    }

    WorkingTableFixture data_;
    std::unique_ptr<FakeBillingHost> host_;
    std::unique_ptr<TBilhetagem> window_;
};

// The window keeps its lines while it is open: without the room the list grew to while it was filled.
TEST_F(BillingWindowTest, KeepsItsLinesWithoutRoomToSpare) {
    AddSix();
    TBilhetagem& w = Open();
    ASSERT_EQ(w.Lines().size(), 6);
    EXPECT_EQ(w.Lines().capacity(), w.Lines().size());
    w.CheckBox1->click(); // filled again
    ASSERT_EQ(w.Lines().size(), 6);
    EXPECT_EQ(w.Lines().capacity(), w.Lines().size());
}

// The list makes a line only for the rows the view asks for: those rows are the lines the window saves
// and prints, row for row, with numbers and with names.
TEST_F(BillingWindowTest, TheRowsOnScreenAreTheLinesSavedAndPrinted) {
    data_.Name("32140007", "Padaria", false);
    AddCalls(130);
    TBilhetagem& w = Open();
    for (const bool names : {false, true}) {
        w.CheckBox1->setChecked(names);
        const QStringList lines = w.Lines();
        const QAbstractItemModel& model = *w.ListBox1->model();
        ASSERT_EQ(model.rowCount(), 130);
        ASSERT_EQ(lines.size(), 130);
        for (int row = 0; row < 130; ++row)
            EXPECT_EQ(model.index(row, 0).data().toString(), lines[row]) << row;
        EXPECT_EQ(lines[7].endsWith("Padaria"), names);
        // The first row stands at the top of the list, as its first line.
        EXPECT_EQ(w.ListBox1->indexAt(QPoint(2, 2)).row(), 0);
    }
    EXPECT_EQ(w.LigTot->text(), "Ligações: 130");
    w.ListBox1->scrollToBottom();
    Grab(w, "billing_list_scrolled");
}

// A long month is read on a thread of its own: the window is back in its event loop at once, with a
// progress bar, shows the first screen as soon as it is read and the whole month at the end - the
// month's lines, count and total, as a month read at once shows them. A toggle of names while reading
// starts over, and the news of the list it replaced is dropped.
TEST_F(BillingWindowTest, ALongMonthShowsItsFirstScreenWhileTheRestIsRead) {
    data_.Name("32140007", "Padaria", false);
    AddCalls(300);
    const QStringList whole = Open().Lines();
    const QString total = window_->TempoTot->text();
    ASSERT_EQ(whole.size(), 300);
    EXPECT_FALSE(window_->Reading());
    // The rows the list shows each time it changes.
    std::vector<int> shown;
    const auto openInParts = [this, &shown] {
        shown.clear();
        window_ = std::make_unique<TBilhetagem>(*host_);
        window_->PartsFromCalls = 0;
        QObject::connect(window_->ListBox1->model(), &QAbstractItemModel::modelReset,
                         [this, &shown] { shown.push_back(window_->ListBox1->model()->rowCount()); });
        window_->show();
        return window_.get();
    };
    const auto readRest = [this] {
        for (int turn = 0; window_->Reading() && turn < 5000; ++turn) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            QCoreApplication::sendPostedEvents();
        }
    };

    TBilhetagem* w = openInParts();
    ASSERT_TRUE(w->Reading());
    EXPECT_TRUE(w->Progresso->isVisible());
    Grab(*w, "billing_list_reading");
    readRest();
    EXPECT_FALSE(w->Reading());
    EXPECT_EQ(shown, (std::vector<int>{64, 300})) << "the first screen, then the whole month";
    EXPECT_EQ(w->Lines(), whole);
    EXPECT_EQ(w->LigTot->text(), "Ligações: 300");
    EXPECT_EQ(w->TempoTot->text(), total);
    EXPECT_FALSE(w->Progresso->isVisible());
    EXPECT_FALSE(data_.cDatabase.Connected());

    // Waited for at once.
    w = openInParts();
    ASSERT_TRUE(w->Reading());
    w->FinishReading();
    EXPECT_FALSE(w->Reading());
    EXPECT_EQ(w->Lines(), whole);

    // Names toggled while reading: the list read again, with names, to its end.
    w = openInParts();
    ASSERT_TRUE(w->Reading());
    w->CheckBox1->setChecked(true);
    readRest();
    const QStringList named = w->Lines();
    ASSERT_EQ(named.size(), 300);
    EXPECT_TRUE(named[7].endsWith("Padaria"));
    EXPECT_EQ(w->LigTot->text(), "Ligações: 300");
    EXPECT_TRUE(host_->prompts.boxes.empty());
}

// A call shows the date and minute it was stored with, in every zone: one stored in the hour that a
// change to summer time skips (Brazil's clocks went from 00:00 to 01:00 on 18 October 2009) is not moved
// to another hour on its way to the list, nor is the day after it.
TEST_F(BillingWindowTest, ACallShowsTheWallClockTimeItWasStoredWith) {
    const LocalZone zone("America/Sao_Paulo");
    data_.cDatabase.SetConnected(true);
    data_.cDatabase.CoreDatabase()->Exec(QStringLiteral(
        "INSERT INTO TBL (FLAG, RAMAL, TRONCO, DATA, DURACAO, TEMPO, NUMERO, CONTA) VALUES "
        "('--------', '201', '1', '2009-10-18 00:30:00', '1899-12-30 00:01:05', 0, '55', '---'), "
        "('--------', '202', '1', '2009-10-19 00:30:00', '1899-12-30 00:02:00', 0, '56', '---')"));
    data_.cDatabase.SetConnected(false);
    SetBillingQuery(data_.cQuery, QStringLiteral("TBL"), QString(),
                    QDateTime(QDate(2009, 10, 1), QTime(0, 0)),
                    QDateTime(QDate(2009, 10, 31), QTime(23, 59, 59)));
    window_ = std::make_unique<TBilhetagem>(*host_);
    window_->show();
    const QStringList lines = window_->Lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("18/10/2009 00:30"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("19/10/2009 00:30"))) << lines[1].toStdString();
    EXPECT_EQ(window_->TempoTot->text(), "Tempo total: 0000:03:05");
}

TEST_F(BillingWindowTest, ShowsTheQuerysLinesWithCountTotalAndCaptions) {
    AddSix();
    TBilhetagem& w = Open();
    EXPECT_EQ(w.windowTitle(), "Bilhetagem");
    EXPECT_EQ(Header(0), "R");
    EXPECT_EQ(Header(3), "Data");
    EXPECT_EQ(Header(7), "Número");
    EXPECT_EQ(w.HeaderControl1->sectionSize(1), 22);
    EXPECT_EQ(w.CheckBox1->text(), "Número / Nome");
    EXPECT_EQ(w.Filtro->text(), "&Filtro");
    EXPECT_EQ(w.Button3->text(), "&Ok");
    EXPECT_EQ(w.Button1->text(), "&Cancelar");
    EXPECT_EQ(w.Button4->text(), "&Salva");
    EXPECT_EQ(w.Button2->text(), "Imprime");
    ASSERT_EQ(w.Lines().size(), 6);
    EXPECT_TRUE(w.Lines()[0].endsWith("Serviço noturno")); // the night call, first by date
    EXPECT_TRUE(w.Lines()[1].contains("nAtend"));
    EXPECT_EQ(w.LigTot->text(), "Ligações: 6");
    EXPECT_EQ(w.TempoTot->text(), "Tempo total: 0002:12:10");
    EXPECT_FALSE(w.Loading);
    EXPECT_FALSE(w.Filtro->isChecked());
    EXPECT_TRUE(host_->prompts.boxes.empty());
    Grab(w, "billing_list_full");
}

TEST_F(BillingWindowTest, AnEmptyQueryShowsZeroCountAndTotal) {
    TBilhetagem& w = Open();
    EXPECT_TRUE(w.Lines().isEmpty());
    EXPECT_EQ(w.LigTot->text(), "Ligações: 0");
    EXPECT_EQ(w.TempoTot->text(), "Tempo total: 0000:00:00");
    Grab(w, "billing_list_empty");
}

TEST_F(BillingWindowTest, GroupFiltersSetByTheOpenerNarrowTheList) {
    AddSix();
    for (int s = 0; s < 40; ++s) host_->config.SetExtensionGroup(s, 15);
    host_->config.SetExtensionGroup(1, 1); // 201
    data_.SelectMarch();
    window_ = std::make_unique<TBilhetagem>(*host_);
    window_->HuntGroupFilter = QStringLiteral("1");
    window_->show();
    EXPECT_EQ(window_->LigTot->text(), "Ligações: 2");
    EXPECT_TRUE(host_->prompts.boxes.empty());
}

TEST_F(BillingWindowTest, TheNamesToggleRefillsWithTheSameCountAndTotal) {
    data_.Name("32145566", "Padaria", false);
    AddSix();
    TBilhetagem& w = Open();
    const QString count = w.LigTot->text(), total = w.TempoTot->text();
    w.CheckBox1->setChecked(true);
    EXPECT_EQ(Header(7), "Nome");
    EXPECT_TRUE(w.Lines()[3].endsWith("Padaria"));
    EXPECT_EQ(w.LigTot->text(), count);
    EXPECT_EQ(w.TempoTot->text(), total);
    w.CheckBox1->setChecked(false);
    EXPECT_EQ(Header(7), "Número");
    EXPECT_TRUE(w.Lines()[3].endsWith("32145566"));
}

TEST_F(BillingWindowTest, NumberFilterOkSetsLineFourAndSortAndCancelPutsThemBack) {
    AddSix();
    TBilhetagem& w = Open();
    const QStringList firstThree = data_.cQuery.SQL().mid(0, 3);
    host_->onModal = [](QDialog& dialog) {
        auto& filter = dynamic_cast<TFiltroNum&>(dialog);
        filter.FormShow();
        filter.CheckBox1->click();
        filter.Edit1->setText("5566");
        filter.BitBtn1->click();
        filter.CheckBox5->click();
        filter.RadioButton10->click();
        filter.RadioButton12->click();
        filter.Button1->click();
        return filter.result();
    };
    w.Filtro->click();
    EXPECT_EQ(data_.cQuery.SQL().value(3), "and (NUMERO like '5566' ) ");
    EXPECT_EQ(data_.cQuery.SortedBy().value(0), "[DURACAO] DESC");
    EXPECT_TRUE(w.Filtro->isChecked());
    EXPECT_EQ(w.LigTot->text(), "Ligações: 1");
    Grab(w, "billing_list_filtered");

    host_->onModal = [](QDialog&) { return int(QDialog::Rejected); };
    w.Filtro->click();
    EXPECT_EQ(data_.cQuery.SQL().value(3), "");
    EXPECT_EQ(data_.cQuery.SortedBy().value(0), "[DATA] ASC");
    EXPECT_EQ(data_.cQuery.SQL().mid(0, 3), firstThree);
    EXPECT_FALSE(w.Filtro->isChecked());
    EXPECT_EQ(w.LigTot->text(), "Ligações: 6");
    EXPECT_EQ(host_->modals, 2);
}

TEST_F(BillingWindowTest, ADatabaseErrorIsShownAndTheListKeepsWhatItHad) {
    AddSix();
    data_.SelectMarch();
    data_.cQuery.SetSQLLine(3, QStringLiteral("and (NO_SUCH_FIELD = 1)"));
    window_ = std::make_unique<TBilhetagem>(*host_);
    window_->show();
    ASSERT_EQ(host_->prompts.boxes.size(), 1u);
    EXPECT_EQ(host_->prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
    EXPECT_EQ(host_->prompts.boxes[0].caption, "Rudavi");
    EXPECT_EQ(window_->LigTot->text(), "Ligações: 0");
    EXPECT_FALSE(data_.cDatabase.Connected());
    Grab(*window_, "billing_list_error");
}

int PdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page(?![s\w]))"));
    const QString text = QString::fromLatin1(file.readAll());
    int pages = 0;
    for (auto it = page.globalMatch(text); it.hasNext(); it.next()) ++pages;
    return pages;
}

TEST_F(BillingWindowTest, PrintingFillsPagesOfWholeRowsOnly) {
    AddCalls(130);
    TBilhetagem& w = Open();
    ASSERT_EQ(w.Lines().size(), 130);
    // A cancelled print dialog prints nothing.
    w.Button2->click();
    EXPECT_EQ(host_->printDialogs, 1);

    host_->pdf = QDir(data_.dir.path()).filePath("lista.pdf");
    QPrinter probe;
    probe.setOutputFormat(QPrinter::PdfFormat);
    probe.setOutputFileName(QDir(data_.dir.path()).filePath("probe.pdf"));
    const int rows = [&probe] {
        QPainter painter(&probe);
        QFont font(QStringLiteral("Liberation Mono"), 12);
        const QFontMetrics metrics(font, &probe);
        return PrintRowsPerPage(painter.viewport().height(), metrics.height());
    }();
    ASSERT_GT(rows, 10);
    w.Button2->click();
    const int expected = (130 + 1 + rows - 1) / rows; // the header and the lines
    EXPECT_EQ(PdfPages(host_->pdf), expected);
    EXPECT_GE(expected, 2);
}

// Watches a list window's print-out or file from the event loop while it is made: the texts its progress
// window shows, and a press of its Cancel once `cancelAt` texts have been seen (never with 0).
struct ProgressWatch {
    ProgressWatch(QWidget& window, int cancelAt) {
        QObject::connect(&timer, &QTimer::timeout, [this, &window, cancelAt] {
            auto* progress = window.findChild<ListProgressWindow*>();
            if (!progress || !progress->isVisible()) return;
            if (texts.isEmpty() || texts.back() != progress->Label->text()) texts << progress->Label->text();
            if (texts.size() == 2) {
                if (const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR"); !dir.isEmpty())
                    progress->grab().save(dir + QStringLiteral("/lista-progresso.png"));
            }
            if (cancelAt > 0 && texts.size() >= cancelAt) progress->Cancel->click();
        });
        timer.start(0);
    }
    QTimer timer;
    QStringList texts;
};

// A long print-out is made a slice at a time from the event loop, its progress shown over the list with
// the page it is at; Cancel stops it after the slice in hand, and the list stays as it was.
TEST_F(BillingWindowTest, ALongPrintOutShowsItsPagesAndStopsOnCancel) {
    AddCalls(600);
    TBilhetagem& w = Open();
    w.JobSliceTime = std::chrono::milliseconds::zero();
    const QStringList lines = w.Lines();
    host_->pdf = QDir(data_.dir.path()).filePath("lista.pdf");
    {
        ProgressWatch watch(w, 0);
        w.Button2->click();
        ASSERT_FALSE(watch.texts.isEmpty());
        const int pages = PdfPages(host_->pdf);
        EXPECT_GE(pages, 5);
        EXPECT_TRUE(
            watch.texts.front().startsWith(QStringLiteral("Imprimindo a página 1 de %1").arg(pages)) ||
            watch.texts.front().startsWith(QStringLiteral("Imprimindo a página 2 de %1").arg(pages)))
            << watch.texts.front().toStdString();
        EXPECT_TRUE(watch.texts.back().endsWith(QStringLiteral(" de %1").arg(pages)));
    }
    const int whole = PdfPages(host_->pdf);
    QFile::remove(host_->pdf);
    {
        ProgressWatch watch(w, 1);
        w.Button2->click();
    }
    EXPECT_LT(PdfPages(host_->pdf), whole) << "stopped before its end";
    EXPECT_EQ(w.Lines(), lines);
    EXPECT_FALSE(w.findChild<ListProgressWindow*>());
    EXPECT_TRUE(host_->prompts.boxes.empty());
}

// "Salva" asks for the file before anything else, while a long month is still being read, and writes
// the lines as they are made once the month is read; Cancel leaves the file that was there.
TEST_F(BillingWindowTest, SavingAsksForTheFileFirstAndWritesTheLinesAsTheyAreMade) {
    AddCalls(600);
    const QStringList whole = Open().Lines();
    data_.SelectMarch();
    window_ = std::make_unique<TBilhetagem>(*host_);
    TBilhetagem& w = *window_;
    w.PartsFromCalls = 0;
    w.JobSliceTime = std::chrono::milliseconds::zero();
    w.show();
    const QString path = QDir(data_.dir.path()).filePath("lista.txt");
    bool readingWhenAsked = false;
    host_->onAsked = [&] { readingWhenAsked = w.Reading(); };
    host_->saveAnswers.push_back(path);
    {
        ProgressWatch watch(w, 0);
        w.Button4->click();
        EXPECT_FALSE(watch.texts.isEmpty());
        EXPECT_TRUE(watch.texts.back().startsWith(QStringLiteral("Gravando a linha")))
            << watch.texts.back().toStdString();
    }
    EXPECT_TRUE(readingWhenAsked);
    EXPECT_FALSE(w.Reading());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList saved = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    file.close();
    ASSERT_EQ(saved.size(), 2 + 600 + 1);
    EXPECT_EQ(saved[0], w.windowTitle());
    EXPECT_EQ(saved[1], w.HeaderLine());
    EXPECT_EQ(saved.mid(2, 600), whole);
    // Stopped in the middle: the file saved before stays whole.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    host_->saveAnswers.push_back(path);
    {
        ProgressWatch watch(w, 1);
        w.Button4->click();
    }
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), before);
    EXPECT_EQ(QDir(data_.dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("lista")),
              QStringList{"lista.txt"})
        << "no temporary file left";
    EXPECT_TRUE(host_->prompts.boxes.empty());
}

// A month in an order its index does not give (the number filter's) is sorted whole before its first
// row: that step runs on a thread of its own, the window answering meanwhile, and the list that follows
// is the month in that order; a toggle of names in the middle breaks the step off and starts over.
TEST_F(BillingWindowTest, ALongMonthInAnotherOrderIsSortedOffTheWindowsThread) {
    data_.Name("32140007", "Padaria", false);
    AddCalls(300);
    data_.SelectMarch();
    ApplyNumberFilter(data_.cQuery, QString(), QStringLiteral("[NUMERO] DESC"));
    window_ = std::make_unique<TBilhetagem>(*host_);
    window_->show();
    const QStringList sorted = window_->Lines();
    ASSERT_EQ(sorted.size(), 300);
    EXPECT_TRUE(sorted.front().endsWith(QStringLiteral("32140299")));
    window_ = std::make_unique<TBilhetagem>(*host_);
    TBilhetagem& w = *window_;
    w.PartsFromCalls = 0;
    w.show();
    // Back from the show before the first row is read: the window's events run.
    EXPECT_TRUE(w.Reading());
    EXPECT_EQ(w.ListBox1->model()->rowCount(), 0);
    EXPECT_TRUE(w.Progresso->isVisible());
    w.CheckBox1->setChecked(true);
    for (int turn = 0; turn < 5000 && w.Reading(); ++turn) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QCoreApplication::sendPostedEvents();
    }
    const QStringList named = w.Lines();
    ASSERT_EQ(named.size(), 300);
    EXPECT_TRUE(named.back().endsWith(QStringLiteral("32140000")));
    EXPECT_TRUE(named[292].endsWith(QStringLiteral("Padaria"))) << named[292].toStdString();
    EXPECT_EQ(w.LigTot->text(), "Ligações: 300");
    EXPECT_TRUE(host_->prompts.boxes.empty());
}

TEST(BillingListPrintTest, PageCountFollowsTheRowsOfAPage) {
    QTemporaryDir dir;
    for (int n : {0, 1, 100}) {
        SCOPED_TRACE(n);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(dir.path()).filePath(QStringLiteral("p%1.pdf").arg(n)));
        QStringList lines;
        for (int i = 0; i < n; ++i) lines << QStringLiteral("linha %1").arg(i);
        const int pages = PrintBillingList(printer, "cabeçalho", lines);
        EXPECT_EQ(PdfPages(printer.outputFileName()), pages);
        EXPECT_EQ(printer.docName(), "Rudavi");
    }
}

// ---- the number filter -------------------------------------------------------------------------------

class NumberFilterWindowTest : public BillingWindowTest {
protected:
    TFiltroNum& Dialog() {
        dialog_ = std::make_unique<TFiltroNum>(*host_);
        dialog_->show();
        return *dialog_;
    }
    std::unique_ptr<TFiltroNum> dialog_;
};

TEST_F(NumberFilterWindowTest, CaptionsAndEveryGroupOffAtFirst) {
    TFiltroNum& d = Dialog();
    EXPECT_EQ(d.windowTitle(), "Filtro por número");
    EXPECT_EQ(d.CheckBox1->text(), "Por número");
    EXPECT_EQ(d.Label1->text(), "DDD local:");
    EXPECT_EQ(d.RadioButton14->text(), "Não atendidas");
    for (QWidget* w :
         std::initializer_list<QWidget*>{d.Edit1, d.ListBox1, d.BitBtn1, d.RadioButton1, d.RadioButton3,
                                         d.Edit2, d.RadioButton5, d.RadioButton9, d.RadioButton13})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(d.GroupBox1->isEnabled());
    d.CheckBox1->click();
    EXPECT_TRUE(d.Edit1->isEnabled());
    EXPECT_TRUE(d.ListBox1->isEnabled());
    EXPECT_EQ(d.Edit1->palette().color(QPalette::Base), QColor(Qt::white));
    d.CheckBox3->click();
    EXPECT_TRUE(d.Edit2->isEnabled());
    EXPECT_TRUE(d.RadioButton4->isEnabled());
    Grab(d, "number_filter_empty");
}

TEST_F(NumberFilterWindowTest, TypingFiltersRatherThanRefuses) {
    TFiltroNum& d = Dialog();
    d.CheckBox1->click();
    d.CheckBox3->click();
    d.Edit1->setFocus();
    d.Edit1->insert("12-34*");
    emit d.Edit1->textEdited(d.Edit1->text());
    EXPECT_EQ(d.Edit1->text(), "1234*");
    EXPECT_EQ(d.Edit1->cursorPosition(), 5);
    d.Edit2->setText("1");
    d.Edit2->insert("a");
    emit d.Edit2->textEdited(d.Edit2->text());
    EXPECT_EQ(d.Edit2->text(), "1");
}

TEST_F(NumberFilterWindowTest, PutAndTakeOutKeepSixNumbersAtMost) {
    TFiltroNum& d = Dialog();
    d.CheckBox1->click();
    for (const char* n : {"1", "2", "3", "4", "5", "6", "7"}) {
        d.Edit1->setText(n);
        d.BitBtn1->click();
    }
    ASSERT_EQ(d.ListBox1->count(), 6);
    EXPECT_EQ(d.ListBox1->item(5)->text(), "6");
    d.ListBox1->setCurrentRow(2);
    d.BitBtn2->click();
    EXPECT_EQ(d.Edit1->text(), "3");
    EXPECT_EQ(d.EditIndex, 2);
    EXPECT_EQ(d.ListBox1->count(), 5);
    d.Edit1->setText("33*");
    d.BitBtn1->click();
    EXPECT_EQ(d.ListBox1->item(2)->text(), "33*");
    EXPECT_EQ(d.EditIndex, -1);
    // Nothing selected: nothing taken out.
    d.ListBox1->clearSelection();
    d.ListBox1->setCurrentRow(-1);
    d.BitBtn2->click();
    EXPECT_EQ(d.ListBox1->count(), 6);
}

TEST_F(NumberFilterWindowTest, ChoicesAreRememberedAndShownAgain) {
    TFiltroNum& d = Dialog();
    d.CheckBox1->click();
    d.Edit1->setText("0800*");
    d.BitBtn1->click();
    d.CheckBox2->click();
    d.RadioButton1->click();
    d.CheckBox3->click();
    d.RadioButton3->click();
    d.Edit2->setText("11");
    d.CheckBox4->click();
    d.RadioButton7->click();
    d.Button1->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.FilterSql.startsWith("and (NUMERO like '0800*' ) and (((")) << d.FilterSql.toStdString();
    EXPECT_TRUE(d.FilterSql.endsWith("and (UCASE(MID(FLAG, 3, 1)) = 'X') "));
    EXPECT_EQ(d.SortOrder, "");
    EXPECT_EQ(host_->settings->ReadString("CFG", "ddd", ""), "11");
    EXPECT_EQ(host_->settings->ReadString("Filtro", "Fil0", "x"), "0800*");
    EXPECT_EQ(host_->settings->ReadString("Filtro", "tip", ""), "3");

    TFiltroNum& again = Dialog();
    EXPECT_TRUE(again.CheckBox1->isChecked());
    EXPECT_TRUE(again.Edit1->isEnabled());
    ASSERT_EQ(again.ListBox1->count(), 1);
    EXPECT_EQ(again.ListBox1->item(0)->text(), "0800*");
    EXPECT_TRUE(again.RadioButton1->isChecked());
    EXPECT_TRUE(again.RadioButton3->isChecked());
    EXPECT_TRUE(again.RadioButton7->isChecked());
    EXPECT_EQ(again.Edit2->text(), "11");
    EXPECT_FALSE(again.CheckBox5->isChecked());
    EXPECT_FALSE(again.RadioButton9->isEnabled());
    Grab(again, "number_filter_full");
}

TEST_F(NumberFilterWindowTest, LocThreeChecksNoOriginButton) {
    host_->settings->WriteString("Filtro", "Op3", "1");
    host_->settings->WriteString("Filtro", "loc", "3");
    TFiltroNum& d = Dialog();
    EXPECT_TRUE(d.CheckBox3->isChecked());
    EXPECT_TRUE(d.RadioButton3->isEnabled());
    EXPECT_FALSE(d.RadioButton3->isChecked());
    EXPECT_FALSE(d.RadioButton4->isChecked());
}

TEST_F(NumberFilterWindowTest, AOneDigitAreaCodeIsReportedAndNotWritten) {
    TFiltroNum& d = Dialog();
    d.CheckBox3->click();
    d.RadioButton3->click();
    d.Edit2->setText("1");
    d.CheckBox5->click();
    d.Button1->click();
    ASSERT_EQ(host_->prompts.boxes.size(), 1u);
    EXPECT_EQ(host_->prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
    EXPECT_EQ(host_->prompts.boxes[0].text, host_->lang->GetLangText(59, LangSection::GMss));
    EXPECT_FALSE(host_->prompts.boxes[0].text.isEmpty());
    EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
    EXPECT_EQ(d.FilterSql, "");
    EXPECT_EQ(d.SortOrder, "");
    EXPECT_FALSE(host_->settings->ValueExists("CFG", "ddd"));
    EXPECT_EQ(host_->settings->ReadString("Filtro", "Op3", ""), "1"); // the rest was remembered
    Grab(d, "number_filter_error");
}

TEST_F(NumberFilterWindowTest, NothingChosenEndsWithCancel) {
    TFiltroNum& d = Dialog();
    d.Button1->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
}

} // namespace
} // namespace rudavi::test
