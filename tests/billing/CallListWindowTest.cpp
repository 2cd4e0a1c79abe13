// The call list and the pie chart offscreen, with the services scripted: the grid and its total, Ok on
// Escape, the drill-down into the billing list and the query put back after it, the print-out, the
// chart's slices, its painting and its landscape page (the save: ListWindowSaveTest).
#include "BillingWindowSupport.h"
#include "support/GrabbedBoxes.h"

#include "billing/CallList.h"
#include "billing/PieChart.h"
#include "billing/TBilhetagem.h"
#include "billing/TFiltroNum.h"
#include "billing/TGraphForm.h"
#include "billing/TLigacoes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <thread>

namespace rudavi::test {
namespace {

using Call = WorkingTableFixture::Call;

// The direction condition kept by the date filter. It keeps calls whose seventh FLAG character is
// '-', so 202's call flagged "------X-" is left out.
constexpr char kOutgoing[] = "and UCASE(MID(FLAG, 7, 1)) = '-'";

// The fixture owns the working table data_, a scripted host built on it, and the window under
// test. Members are declared in that order, so the window is destroyed before the host and the
// host before the data.
class CallListWindowTest : public ::testing::Test {
protected:
    // The host is created only once data_ exists, because it is built from it.
    void SetUp() override { host_ = std::make_unique<FakeBillingHost>(data_); }

    // 201 (Ana) 3 calls, account 007 (Vendas) 2 calls, 202 one incoming call, 204 one call.
    void AddCalls() {
        // The names give the labels "201 (Ana)" and "C007 (Vendas)". The totals come to 007: 20:00
        // + 01:00 = 21:00, 201: 10:00 + 05:30 + 00:30 = 16:00, 202: 03:00 and 204: 00:45, which is
        // 40:45 in all.
        data_.Name("201", "Ana", true);
        data_.Account("007", "Vendas");
        data_.Add({.ramal = "201", .when = "05 10:00", .duracao = "00:10:00"});
        data_.Add({.ramal = "201", .when = "05 11:00", .duracao = "00:05:30"});
        data_.Add({.ramal = "201", .when = "06 09:00", .duracao = "00:00:30"});
        // This call's extension is 201, but it carries account 007, so its 20 minutes count under
        // the account row and not under 201.
        data_.Add(
            {.flag = "----X---", .ramal = "201", .when = "06 10:00", .duracao = "00:20:00", .conta = "007"});
        data_.Add(
            {.flag = "----X---", .ramal = "203", .when = "07 10:00", .duracao = "00:01:00", .conta = "007"});
        // The seventh FLAG character here is 'X', which kOutgoing rejects.
        data_.Add({.flag = "------X-", .ramal = "202", .when = "07 11:00", .duracao = "00:03:00"});
        data_.Add({.ramal = "204", .when = "08 12:00", .duracao = "00:00:45"});
    }

    // Selects March with the given extra condition before building the window, because the rows
    // are counted from that query when the window is shown. Replacing window_ destroys any earlier
    // window first.
    TLigacoes& Open(const QString& selection = {}) {
        data_.SelectMarch(selection);
        window_ = std::make_unique<TLigacoes>(*host_);
        window_->show();
        return *window_;
    }

    // Saves a screenshot beside the tests. A failed save is reported without stopping the test.
    static void Grab(QWidget& widget, const char* name) {
        EXPECT_TRUE(widget.grab().save(QStringLiteral(RUDAVI_BIN_DIR "/../tests/") + name + ".png")) << name;
    }

    // Row 0 is the header, so the labels start at row 1.
    QStringList Labels() const {
        QStringList labels;
        for (int row = 1; row < window_->GridRowCount(); ++row) labels << window_->Cell(0, row);
        return labels;
    }

    // Double-clicks the grid row that shows `label`.
    void DoubleClick(const QString& label) {
        // The ASSERT below returns only from this helper, and the calling test goes on.
        QTableWidget* grid = window_->StringGrid1;
        const auto found = grid->findItems(label, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << label.toStdString();
        const QRect cell = grid->visualItemRect(found[0]);
        // The mouse as the platform delivers a double-click: press, release, double-click, release.
        const QPointF at = cell.center();
        const QPointF global = grid->viewport()->mapToGlobal(at);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // A release carries no held button, while the press and the double-click hold the left
            // button, as real events do.
            const Qt::MouseButtons held =
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
            QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(grid->viewport(), &event);
        }
    }

    WorkingTableFixture data_;
    std::unique_ptr<FakeBillingHost> host_;
    std::unique_ptr<TLigacoes> window_;
};

// With no calls only the header row remains, the total is zero and there is no chain of rows.
TEST_F(CallListWindowTest, NoCallsLeaveTheHeaderRowAloneAndAZeroTotal) {
    TLigacoes& w = Open();
    EXPECT_EQ(w.GridRowCount(), 1);
    EXPECT_EQ(w.Cell(0, 0), "Ramal / Conta");
    EXPECT_EQ(w.Cell(1, 0), "Duração");
    EXPECT_EQ(w.Edit1->text(), "00:00:00");
    EXPECT_EQ(w.CallRows(), nullptr);
    EXPECT_EQ(w.windowTitle(), "Ligações por ramal e conta");
    EXPECT_EQ(w.Label1->text(), "Total:");
    EXPECT_GE(w.Label1->width(), w.Label1->sizeHint().width()) << "the caption is not cut";
    // Each caption without its '&' must fit its button with 8 pixels to spare.
    for (QPushButton* button : {w.Button3, w.Button1, w.Button4, w.Button5, w.Button2})
        EXPECT_LE(button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&')) + 8,
                  button->width())
            << button->text().toStdString();
    EXPECT_EQ(w.Button3->text(), "&Salva");
    EXPECT_EQ(w.Button1->text(), "&Imprime");
    EXPECT_EQ(w.Button4->text(), "&Gráfico");
    EXPECT_EQ(w.Button5->text(), "&Cancelar");
    EXPECT_EQ(w.Button2->text(), "&Ok");
    EXPECT_EQ(w.size(), QSize(395, 494));
    EXPECT_EQ(w.StringGrid1->columnWidth(0), 180);
    EXPECT_EQ(w.StringGrid1->columnWidth(1), 180);
    EXPECT_TRUE(host_->prompts.boxes.empty());
    // A double-click on no row opens nothing.
    w.StringGrid1DblClick();
    EXPECT_EQ(host_->modals, 0);
    Grab(w, "call_list_empty");
}

// Rows are ranked by total duration, highest first: 21:00, 16:00, 03:00 and 00:45, with the grand
// total 40:45.
TEST_F(CallListWindowTest, RowsAreRankedByTotalWithTheGrandTotal) {
    AddCalls();
    TLigacoes& w = Open();
    // 202 shows no name because only 201 was given one.
    EXPECT_EQ(Labels(), (QStringList{"C007 (Vendas)", "201 (Ana)", "202", "204"}));
    EXPECT_EQ(w.Cell(1, 1), "00:21:00");
    EXPECT_EQ(w.Cell(1, 2), "00:16:00");
    EXPECT_EQ(w.Cell(1, 4), "00:00:45");
    EXPECT_EQ(w.Edit1->text(), "00:40:45");
    EXPECT_EQ(w.StringGrid1->rowHeight(0), 20);
    ASSERT_NE(w.CallRows(), nullptr);
    EXPECT_EQ(w.CallRows()->label, "C007 (Vendas)");
    EXPECT_TRUE(host_->prompts.boxes.empty());
    Grab(w, "call_list_full");
}

TEST_F(CallListWindowTest, ATotalOfHundredsOfHoursIsShownWhole) {
    // Five extra days plus 03:05:09 make 5 * 24 + 3 = 123 hours.
    data_.Add({.ramal = "201", .duracao = "03:05:09", .days = 5});
    TLigacoes& w = Open();
    EXPECT_EQ(w.Edit1->text(), "123:05:09");
    EXPECT_EQ(w.Cell(1, 1), "123:05:09");
    // The total box must have room for a five-digit hour count too.
    const int room = w.Edit1->contentsRect().width() - 4;
    EXPECT_LT(w.Edit1->fontMetrics().horizontalAdvance(QStringLiteral("99999:05:09")), room);
}

// Escape ends the dialog as Accepted (1), as Ok does. Closing also drops the counted rows and
// leaves only the header row.
TEST_F(CallListWindowTest, EscapeAnswersAsOkAndTheRowsGoWhenTheWindowCloses) {
    AddCalls();
    TLigacoes& w = Open();
    ASSERT_NE(w.CallRows(), nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &escape);
    EXPECT_EQ(w.result(), 1);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.CallRows(), nullptr);
    EXPECT_EQ(w.GridRowCount(), 1);

    // A fresh window counts again: the header plus the four rows.
    TLigacoes& again = Open();
    EXPECT_EQ(again.GridRowCount(), 5);
    // Cancel answers Rejected, unlike Escape.
    again.Button5->click();
    EXPECT_EQ(again.result(), QDialog::Rejected);
}

TEST_F(CallListWindowTest, ADatabaseErrorIsShownAndTheListStaysEmpty) {
    AddCalls();
    data_.SelectMarch();
    data_.cQuery.SetSQLLine(3, QStringLiteral("and (NO_SUCH_FIELD = 1)"));
    // The window is built directly here, since Open would call SelectMarch again and overwrite the
    // broken line.
    window_ = std::make_unique<TLigacoes>(*host_);
    window_->show();
    // The failure shows exactly one error box, and the grid stays at its header with a zero total.
    ASSERT_EQ(host_->prompts.boxes.size(), 1u);
    EXPECT_EQ(host_->prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
    EXPECT_EQ(host_->prompts.boxes[0].caption, "Rudavi");
    EXPECT_EQ(window_->GridRowCount(), 1);
    EXPECT_EQ(window_->Edit1->text(), "00:00:00");
}

TEST_F(CallListWindowTest, ADoubleClickOpensTheCallsOfTheRowAndPutsTheQueryBack) {
    AddCalls();
    TLigacoes& w = Open(QString::fromLatin1(kOutgoing));
    const QStringList sql = data_.cQuery.SQL();
    struct Case {
        const char* label;
        const char* selection;
        int lines;
    };
    for (const Case& c :
         {Case{"201 (Ana)", R"(and RAMAL like "201")", 4},
          Case{"C007 (Vendas)", R"(and CONTA like "007")", 2}, Case{"204", R"(and RAMAL like "204")", 1}}) {
        SCOPED_TRACE(c.label);
        QString shown;
        int listed = -1;
        // The hook runs in place of the modal dialog loop, so the listing is shown, read and
        // cancelled there.
        host_->onModal = [&](QDialog& dialog) {
            auto& list = dynamic_cast<TBilhetagem&>(dialog);
            shown = data_.cQuery.SQL().value(2);
            list.show();
            listed = static_cast<int>(list.Lines().size());
            list.Button1->click(); // Cancel
            return list.result();
        };
        DoubleClick(QString::fromLatin1(c.label));
        // The direction kept by the date filter, the row's condition joined to it with no blank.
        EXPECT_EQ(shown, QString::fromLatin1(kOutgoing) + QString::fromLatin1(c.selection));
        EXPECT_EQ(listed, c.lines);
        // After each drill-down the whole statement is back as it was before it.
        EXPECT_EQ(data_.cQuery.SQL(), sql);
        // Cancelling the listing leaves the call list open.
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_TRUE(host_->prompts.boxes.empty());
}

TEST_F(CallListWindowTest, ANumberFilterChosenInsideADrilledListDoesNotNarrowTheNext) {
    AddCalls();
    TLigacoes& w = Open();
    const QStringList sql = data_.cQuery.SQL();
    const QStringList sort = data_.cQuery.SortedBy();
    QString filterLine, sortInside;
    int listed = -1;
    host_->onModal = [&](QDialog& dialog) {
        // The number filter opens from within the listing, so the hook tells the two dialogs apart
        // by type.
        if (auto* filter = dynamic_cast<TFiltroNum*>(&dialog)) {
            filter->FormShow();
            filter->CheckBox1->click();
            filter->Edit1->setText("55");
            filter->BitBtn1->click();
            filter->CheckBox5->click();
            filter->RadioButton10->click();
            filter->RadioButton12->click();
            filter->Button1->click();
            return filter->result();
        }
        auto& list = dynamic_cast<TBilhetagem&>(dialog);
        list.show();
        list.Filtro->click();
        // Read while the listing is still open, after the filter has written its condition.
        filterLine = data_.cQuery.SQL().value(3);
        sortInside = data_.cQuery.SortedBy().value(0);
        listed = static_cast<int>(list.Lines().size());
        list.Button3->click(); // Ok
        return list.result();
    };
    DoubleClick(QStringLiteral("201 (Ana)"));
    EXPECT_EQ(filterLine, "and (NUMERO like '55' ) ");
    EXPECT_EQ(sortInside, "[DURACAO] DESC");
    EXPECT_EQ(listed, 4); // 201's own calls and its account call
    // Lines 3 and 4 and the sort are back, and Ok in the list closed the call list with 1.
    EXPECT_EQ(data_.cQuery.SQL(), sql);
    EXPECT_EQ(data_.cQuery.SortedBy(), sort);
    // Ok in the listing also closes the call list with result 1.
    EXPECT_EQ(w.result(), 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(host_->prompts.boxes.empty());
}

TEST_F(CallListWindowTest, ALabelHoldingAQuoteNarrowsToNoCall) {
    AddCalls();
    TLigacoes& w = Open();
    // Row 1's label is rewritten so that its key holds both kinds of quote.
    w.StringGrid1->item(1, 0)->setText(QStringLiteral("2'1\" (importado)"));
    int listed = -1;
    host_->onModal = [&](QDialog& dialog) {
        auto& list = dynamic_cast<TBilhetagem&>(dialog);
        list.show();
        listed = static_cast<int>(list.Lines().size());
        // Returning Rejected without clicking anything stands for the listing being cancelled.
        return int(QDialog::Rejected);
    };
    DoubleClick(QStringLiteral("2'1\" (importado)"));
    // The condition becomes "(1 = 0)", so nothing is listed and no database error box appears.
    EXPECT_EQ(listed, 0);
    EXPECT_TRUE(host_->prompts.boxes.empty()) << "the statement did not break";
}

// Counts page objects in a PDF by matching "/Type /Page". The lookahead skips "/Pages" and longer
// names. A file that cannot be opened gives -1.
int PdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page(?![s\w]))"));
    // Latin-1 maps each byte to one character, so binary parts cannot break the text matching.
    const QString text = QString::fromLatin1(file.readAll());
    int pages = 0;
    for (auto it = page.globalMatch(text); it.hasNext(); it.next()) ++pages;
    return pages;
}

// The first page's width and height in points.
QSizeF PdfPageSize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Only a media box with origin 0 0 matches, and without a match the size is empty.
    static const QRegularExpression box(
        QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"));
    const auto m = box.match(QString::fromLatin1(file.readAll()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

TEST_F(CallListWindowTest, PrintingPutsTheCaptionAndTheGridOnThePage) {
    AddCalls();
    TLigacoes& w = Open();
    // With no PDF path set, the host treats the print dialog as cancelled and only counts it.
    w.Button1->click(); // cancelled
    EXPECT_EQ(host_->printDialogs, 1);
    // With a path set, the next print goes to that PDF file.
    host_->pdf = QDir(data_.dir.path()).filePath("ligacoes.pdf");
    w.Button1->click();
    EXPECT_EQ(PdfPages(host_->pdf), 1);
    const QSizeF page = PdfPageSize(host_->pdf);
    EXPECT_GT(page.height(), page.width()) << "the list prints upright";
    // The header plus four rows, each laid out as CallListLine lays it out.
    EXPECT_EQ(w.GridLines().size(), 5);
    EXPECT_EQ(w.GridLines()[1], CallListLine("C007 (Vendas)", "00:21:00"));
}

// ---- the pie chart ------------------------------------------------------------------------------------

TEST_F(CallListWindowTest, TheChartButtonShowsOneSlicePerRow) {
    AddCalls();
    TLigacoes& w = Open();
    std::vector<PieChart::Slice> slices;
    QString title, ok, print;
    // The chart dialog is handled by the hook, which records its slices and captions and then
    // closes it.
    host_->onModal = [&](QDialog& dialog) {
        auto& chart = dynamic_cast<TGraphForm&>(dialog);
        chart.show();
        slices = chart.Chart1->Slices();
        title = chart.windowTitle();
        ok = chart.Button1->text();
        print = chart.Button2->text();
        Grab(chart, "call_chart_full");
        chart.Button1->click();
        return chart.result();
    };
    w.Button4->click();
    ASSERT_EQ(slices.size(), 4u);
    EXPECT_EQ(slices[0].label, "C007 (Vendas)");
    // The account row's 21 minutes in seconds.
    EXPECT_EQ(slices[0].value, 21 * 60.0);
    EXPECT_EQ(slices[0].color, QColor(Qt::white));
    EXPECT_EQ(slices[1].color, QColor(0x00, 0xFF, 0xFF));
    // 204's 45 seconds.
    EXPECT_EQ(slices[3].value, 45.0);
    EXPECT_EQ(title, "Gráfico");
    EXPECT_EQ(ok, "&Cancelar");
    EXPECT_EQ(print, "&Imprime");
    // The rows stay with the call list.
    ASSERT_NE(w.CallRows(), nullptr);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(CallListWindowTest, AnEmptyChartShowsNoSlice) {
    // A chart filled from a null chain has no slices but keeps its fixed sizes.
    TGraphForm chart(*host_);
    FillChart(*chart.Chart1, nullptr);
    chart.show();
    EXPECT_TRUE(chart.Chart1->Slices().empty());
    EXPECT_EQ(chart.Chart1->size(), QSize(790, 497));
    EXPECT_EQ(chart.size(), QSize(792, 528));
    Grab(chart, "call_chart_empty");
}

TEST(PieChartTest, SeventeenRowsGiveSeventeenSlicesTheSeventeenthWhiteAgain) {
    std::vector<ligacao_t> rows(17);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].label = QString::number(201 + i);
        // Durations fall from 20 min 1 s to 4 min 1 s, so the ranked order matches the chain
        // order.
        rows[i].minutes = static_cast<uint32_t>(20 - i);
        rows[i].seconds = 1;
        if (i + 1 < rows.size()) rows[i].nextByRank = &rows[i + 1];
    }
    PieChart chart;
    FillChart(chart, &rows[0]);
    ASSERT_EQ(chart.Slices().size(), 17u);
    // The seventeenth slice comes round to white after black.
    EXPECT_EQ(chart.Slices()[16].color, QColor(Qt::white));
    EXPECT_EQ(chart.Slices()[15].color, QColor(Qt::black));
    EXPECT_EQ(chart.Slices()[6].color, QColor(Qt::red));
    EXPECT_EQ(chart.Slices()[0].value, 20 * 60.0 + 1);
    // Row 16 has 20 - 16 = 4 minutes plus 1 second, which is 241 seconds.
    EXPECT_EQ(chart.Slices()[16].value, 4 * 60.0 + 1);
    chart.resize(790, 497);
    QImage image(chart.size(), QImage::Format_RGB32);
    image.fill(QColor(0xF0F0F0));
    QPainter painter(&image);
    chart.Paint(painter, QRectF(image.rect()));
    painter.end();
    EXPECT_TRUE(image.save(QStringLiteral(RUDAVI_BIN_DIR "/../tests/call_chart_17.png")));
}

// Three minutes against one give 75% and 25%. The painted image is then sampled to check where
// each slice falls.
TEST(PieChartTest, APaintedPieHasEachSliceInItsColourAndMarksWithLabelAndPercentage) {
    const QLocale was;
    QLocale::setDefault(QLocale::c());
    ligacao_t second;
    second.label = QStringLiteral("202");
    second.minutes = 1;
    ligacao_t first;
    first.label = QStringLiteral("201 (Ana)");
    first.minutes = 3;
    first.nextByRank = &second;
    PieChart chart;
    FillChart(chart, &first);
    EXPECT_EQ(chart.MarkText(0), "201 (Ana) 75%");
    EXPECT_EQ(chart.MarkText(1), "202 25%");

    QImage image(790, 497, QImage::Format_RGB32);
    const QColor background(0xF0, 0xF0, 0xF0);
    image.fill(background);
    const QRectF area(image.rect());
    QPainter painter(&image);
    chart.Paint(painter, area);
    painter.end();
    // Layout gives the pie's centre and radius for the painted area, and the pixels are sampled
    // from these.
    const PieChart::Geometry pie = chart.Layout(&image, area);
    ASSERT_GT(pie.radius, 100);
    // The first slice runs clockwise from twelve o'clock over three quarters, the second fills the
    // quarter before twelve.
    const auto at = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        const QPointF p = pie.centre + QPointF(std::cos(a), -std::sin(a)) * (pie.radius / 2);
        return image.pixelColor(p.toPoint());
    };
    EXPECT_EQ(at(0), QColor(Qt::white));   // three o'clock
    EXPECT_EQ(at(-90), QColor(Qt::white)); // six o'clock
    // 190 degrees lies just below nine o'clock, still inside the first slice, which runs from
    // twelve through three and six to nine.
    EXPECT_EQ(at(180 + 10), QColor(Qt::white));
    // 135 degrees lies between nine and twelve, the second slice's quarter.
    EXPECT_EQ(at(135), QColor(0x00, 0xFF, 0xFF)); // half past ten
    // Three pixels past the radius on the right is still background.
    EXPECT_EQ(image.pixelColor(pie.centre.toPoint() + QPoint(int(pie.radius) + 3, 0)), background);
    // The marks' boxes are drawn beside the pie.
    int markPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == QColor(0xFF, 0xFF, 0xE1).rgb()) ++markPixels;
    EXPECT_GT(markPixels, 200);
    // Puts the default locale back for later tests.
    QLocale::setDefault(was);
}

TEST_F(CallListWindowTest, PrintingTheChartGivesOneLandscapePage) {
    AddCalls();
    TGraphForm chart(*host_);
    data_.SelectMarch();
    chart.show();
    // With no PDF path set, the print dialog counts as cancelled.
    chart.Button2->click(); // cancelled
    EXPECT_EQ(host_->printDialogs, 1);
    host_->pdf = QDir(data_.dir.path()).filePath("grafico.pdf");
    ligacao_t row;
    row.label = QStringLiteral("201");
    row.minutes = 2;
    // One row is enough for a page to be printed.
    FillChart(*chart.Chart1, &row);
    chart.Button2->click();
    EXPECT_EQ(PdfPages(host_->pdf), 1);
    const QSizeF page = PdfPageSize(host_->pdf);
    // Wider than tall, so the chart prints in landscape.
    EXPECT_GT(page.width(), page.height());
}

// ---- a long month, counted off the window's thread ----

// `calls` calls of March, spread over fifty extensions, in one statement.
void AddManyCalls(WorkingTableFixture& data, int calls) {
    // The database is connected before the statement is run on it.
    data.cDatabase.SetConnected(true);
    // The recursive CTE numbers 1 to calls, and each number inserts one one-minute call. The
    // extension is 200 + i % 50, so there are 50 extensions from 200 to 249.
    data.cDatabase.CoreDatabase()->Exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO TBL (FLAG, RAMAL, TRONCO, DATA, DURACAO, TEMPO, NUMERO, CONTA) "
                       "SELECT '--------', CAST(200 + i % 50 AS TEXT), '1', '2009-03-05 10:00:00', "
                       "'1899-12-30 00:01:00', 0, '55', '---' FROM n")
            .arg(calls));
}

// Forces the rows to be counted on a job, so the window's state while counting and after it can be
// checked.
class CallListOnJobTest : public CallListWindowTest {
protected:
    // The window opened with its rows counted on a job, whatever the month's size.
    TLigacoes& OpenOnJob(const QString& selection = {}) {
        data_.SelectMarch(selection);
        window_ = std::make_unique<TLigacoes>(*host_);
        // Set between construction and show, so the count started by show goes on the job whatever
        // the month's size.
        window_->PartsFromCalls = 0;
        window_->show();
        return *window_;
    }
    // The event loop turned until the count has been shown (or a bound passes).
    void WaitForRows() {
        // The loop stops as soon as the count is shown, or after 20000 turns of at least 1 ms
        // each.
        for (int turn = 0; window_->Building() && turn < 20000; ++turn) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            QCoreApplication::processEvents();
        }
    }
    // Whether the window shows itself as counting: its list's commands off and the line about it shown.
    static bool ShowsBuilding(TLigacoes& w) {
        // While counting, Save, Print and Chart are off and the counting line is shown, but Cancel
        // and Ok stay usable.
        return !w.Button3->isEnabled() && !w.Button1->isEnabled() && !w.Button4->isEnabled() &&
               w.Label2->isVisible() && w.Button5->isEnabled() && w.Button2->isEnabled();
    }
};

// The grid, its order, labels and total are the same as a month counted at once shows, and nothing of
// them shows before the whole is counted.
TEST_F(CallListOnJobTest, TheRowsCountedOnAJobAreThoseCountedAtOnce) {
    AddCalls();
    // A reference count is taken at once, and the job's result must match it line for line.
    const QStringList atOnce = Open().GridLines();
    const QString total = window_->Edit1->text();
    ASSERT_EQ(atOnce.size(), 5);
    EXPECT_FALSE(window_->Building());

    TLigacoes& w = OpenOnJob();
    ASSERT_TRUE(w.Building());
    EXPECT_TRUE(ShowsBuilding(w));
    EXPECT_EQ(w.Label2->text(), "Somando as ligações do período...");
    EXPECT_GE(w.Label2->width(), w.Label2->sizeHint().width()) << "the line is not cut";
    // Nothing is shown before the whole month is counted: only the header, an empty total and no
    // rows.
    EXPECT_EQ(w.GridRowCount(), 1) << "nothing half-filled";
    EXPECT_EQ(w.Edit1->text(), "");
    EXPECT_EQ(w.CallRows(), nullptr);
    Grab(w, "call_list_building");
    WaitForRows();
    EXPECT_FALSE(w.Building());
    EXPECT_FALSE(ShowsBuilding(w));
    EXPECT_TRUE(w.Button4->isEnabled());
    EXPECT_EQ(w.GridLines(), atOnce);
    EXPECT_EQ(w.Edit1->text(), total);
    ASSERT_NE(w.CallRows(), nullptr);
    EXPECT_EQ(w.CallRows()->label, "C007 (Vendas)");
    // The job leaves both databases disconnected, as they were before.
    EXPECT_FALSE(data_.cDatabase.Connected()) << "the databases are put back as they were";
    EXPECT_FALSE(data_.database.Connected());

    // Waited for at once.
    TLigacoes& again = OpenOnJob();
    ASSERT_TRUE(again.Building());
    // FinishBuilding waits for the job at once and shows its result.
    again.FinishBuilding();
    EXPECT_FALSE(again.Building());
    EXPECT_EQ(again.GridLines(), atOnce);
    EXPECT_TRUE(host_->prompts.boxes.empty());
}

// Closed while counting (Cancel, Ok, Escape, the window destroyed), the count is broken off: no row and
// no box come after, the databases are put back, and the window opened again counts the month whole.
TEST_F(CallListOnJobTest, ClosingWhileCountingBreaksTheCountOff) {
    // 60000 calls keep the count running long enough for it to be broken off.
    AddManyCalls(data_, 60000);
    const QStringList atOnce = [&] {
        TLigacoes& w = OpenOnJob();
        w.FinishBuilding();
        return w.GridLines();
    }();
    // The header plus one row for each of the 50 extensions.
    ASSERT_EQ(atOnce.size(), 51);
    struct Case {
        const char* name;
        std::function<void(TLigacoes&)> close;
    };
    const Case cases[] = {
        {"Cancel", [](TLigacoes& w) { w.Button5->click(); }},
        {"Ok", [](TLigacoes& w) { w.Button2->click(); }},
        {"Escape",
         [](TLigacoes& w) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&w, &escape);
         }},
        {"destroyed", [this](TLigacoes&) { window_.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLigacoes& w = OpenOnJob();
        ASSERT_TRUE(w.Building());
        c.close(w);
        if (window_) {
            EXPECT_FALSE(w.isVisible());
            EXPECT_FALSE(w.Building());
            EXPECT_FALSE(ShowsBuilding(w));
        }
        // The end of the count, had it been handed over, would come now.
        for (int turn = 0; turn < 20; ++turn) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            QCoreApplication::processEvents();
        }
        if (window_) {
            EXPECT_EQ(w.GridRowCount(), 1);
            EXPECT_EQ(w.CallRows(), nullptr);
        }
        EXPECT_FALSE(data_.cDatabase.Connected());
        EXPECT_FALSE(data_.database.Connected());
        EXPECT_TRUE(host_->prompts.boxes.empty());
    }
    // After every kind of closing, a new window still counts the month whole.
    TLigacoes& w = OpenOnJob();
    WaitForRows();
    EXPECT_EQ(w.GridLines(), atOnce);
}

// A query the engine refuses, when it is prepared (an unknown field) or on its first row (MID from 0),
// ends an empty list with a zero total and one box, counted at once or on the job.
TEST_F(CallListOnJobTest, ADatabaseErrorEndsAnEmptyListWithItsBox) {
    // Each selection is tried both at once and on the job, and each case must end the same way.
    AddCalls();
    struct Case {
        const char* selection;
        bool onJob;
    };
    for (const Case& c :
         {Case{"and (NO_SUCH_FIELD = 1)", false}, Case{"and (NO_SUCH_FIELD = 1)", true},
          Case{"and (MID(FLAG, 0, 1) = '-')", false}, Case{"and (MID(FLAG, 0, 1) = '-')", true}}) {
        SCOPED_TRACE(std::string(c.selection) + (c.onJob ? " on the job" : " at once"));
        // Boxes from the previous case are cleared, so exactly one is expected here.
        host_->prompts.boxes.clear();
        data_.SelectMarch(QString::fromLatin1(c.selection));
        window_ = std::make_unique<TLigacoes>(*host_);
        // The at-once cases keep the window's own setting, and WaitForRows then returns at once.
        if (c.onJob) window_->PartsFromCalls = 0;
        window_->show();
        WaitForRows();
        EXPECT_FALSE(window_->Building());
        ASSERT_EQ(host_->prompts.boxes.size(), 1u);
        EXPECT_EQ(host_->prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
        EXPECT_EQ(host_->prompts.boxes[0].caption, "Rudavi");
        EXPECT_FALSE(host_->prompts.boxes[0].text.isEmpty());
        EXPECT_EQ(window_->GridRowCount(), 1);
        EXPECT_EQ(window_->Edit1->text(), "00:00:00");
        EXPECT_FALSE(ShowsBuilding(*window_));
        EXPECT_FALSE(data_.cDatabase.Connected());
        if (c.onJob) {
            Grab(*window_, "call_list_error");
            BoxGrabber("call list")
                .Grab(host_->prompts.boxes[0], c.selection[5] == 'M' ? "row error" : "query error");
        }
    }
}

} // namespace
} // namespace rudavi::test
