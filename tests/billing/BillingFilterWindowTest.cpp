// The billing file chooser and the two filter dialogs offscreen, with the main window's side scripted:
// the captions and lists, the own-extension case, the digit-only value boxes, the period's faults and
// the picker, the billing query each dialog leaves and the window it opens, and the chooser's Ok.
#include "BillingWindowSupport.h"

#include "billing/BillingQueryHost.h"
#include "billing/BillingTableCopy.h"
#include "billing/PieChart.h"
#include "billing/TBilhetagem.h"
#include "billing/TChBilhet.h"
#include "billing/TFiltroBilhet.h"
#include "billing/TFiltroData.h"
#include "billing/TGraphForm.h"
#include "billing/TLigacoes.h"
#include "db/EDatabaseError.h"
#include "support/Wait.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace rudavi::test {
namespace {

using ::testing::ElementsAre;
using Kind = ScriptedPrompts::Kind;

// RUDAVI_GRAB_DIR=/some/folder saves the window's picture there, to look at.
void Grab(QWidget& window, const char* name) {
    // Reads the variable on each call; when it is unset or empty nothing is saved, so ordinary
    // runs write no files.
    const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
    // grab() renders the widget as shown offscreen, and the file name is appended to the folder;
    // whether save succeeds is not checked.
    if (!dir.isEmpty()) window.grab().save(dir + QLatin1Char('/') + QLatin1String(name));
}

// Scripted BillingQueryHost: each test sets the public fields before acting on a dialog, then
// reads back the recorders (pickerStarts, billingFileClosed, requests, copies, copiesEnded) to see
// what the dialog asked of its host.
class FakeQueryHost : public BillingQueryHost {
public:
    // The working table is bound to the fixture's database under the name TBL, which is why the
    // filters' queries start with "select * from TBL"; the window host is held by reference, so it
    // must outlive this object.
    FakeQueryHost(FakeBillingHost& windows, WorkingTableFixture& data) : windows_(windows) {
        cTable.SetDatabase(&data.cDatabase);
        cTable.SetTableName(QStringLiteral("TBL"));
    }
    // Modal windows and message boxes the dialogs raise go through the FakeBillingHost, so the
    // tests script them with onModal and read them from prompts.
    BillingWindowHost& Windows() override { return windows_; }
    TDaoTable& WorkingTable() override { return cTable; }
    bool FullBillingAccess() const override { return full; }
    QString OwnExtension() const override { return own; }
    bool LinkOnLine() const override { return linkOnLine; }
    QDateTime Now() const override { return now; }
    // Each start value is recorded before answering; an empty picked answers like Cancel, and the
    // dialog must then leave its boxes as they were.
    std::optional<QDateTime> PickDateTime(QWidget*, const QDateTime& value) override {
        pickerStarts.push_back(value);
        return picked;
    }
    // Only counted; the chooser test expects exactly one call by the time the chooser is shown.
    void CloseBillingFile() override { ++billingFileClosed; }
    // With client set, the chooser sends RequestBillingCopy to the server station instead of
    // starting a copy.
    bool AsksServerStation() const override { return client; }
    // Recorded as "file/table", for example "B2009.mdb/março".
    void RequestBillingCopy(const QString& file, const QString& table) override {
        requests << file + u'/' + table;
    }
    // The call is recorded before anything can fail, so failed attempts still appear in copies;
    // that is why one test expects the same month three times.
    std::unique_ptr<BillingTableCopy> StartBillingCopy(const QString& file, const QString& table,
                                                       QString* error) override {
        copies << file + u'/' + table;
        // A non-empty copyError fails the start itself: the message goes out through the error
        // pointer and no copy object is returned.
        if (!copyError.isEmpty()) {
            *error = copyError;
            return nullptr;
        }
        // A scripted copyWork replaces the default job, letting a test hold the copy on its
        // thread.
        if (copyWork) return std::make_unique<BillingTableCopy>(copyWork);
        // The copy's own error comes from its thread, as a month the file does not hold.
        const bool fails = copyThrows;
        // copyThrows is copied into the lambda, so changing the field afterwards cannot affect a
        // copy already started.
        return std::make_unique<BillingTableCopy>([fails](BackgroundJob&) {
            if (fails) throw EDatabaseError(QStringLiteral("Could not find file 'B2009.mdb'."));
        });
    }
    // Records whether each copy ended whole: false when it was broken off, true when it completed.
    void EndBillingCopy(bool whole) override { copiesEnded.push_back(whole); }

    TDaoTable cTable;
    bool full = true;
    QString own = QStringLiteral("205");
    bool linkOnLine = true;
    // A fixed clock, so a period preset from an empty table is predictable: 13/12/26 10:30 at both
    // ends.
    QDateTime now = QDateTime(QDate(2026, 12, 13), QTime(10, 30));
    std::optional<QDateTime> picked;
    std::vector<QDateTime> pickerStarts;
    int billingFileClosed = 0;
    bool client = false;
    QStringList requests;
    QStringList copies;
    std::vector<bool> copiesEnded;
    bool copyThrows = false;
    QString copyError;
    // A copy that stands in for a long one (on the copy's thread).
    BackgroundJob::Work copyWork;

private:
    FakeBillingHost& windows_;
};

// Each test gets a fresh fixture database, window host and query host, so recorded calls and boxes
// never carry over between tests.
class BillingFilterWindowTest : public ::testing::Test {
protected:
    // The order matters: host_ keeps a reference to *windows_, so windows_ has to exist first;
    // both share data_.
    void SetUp() override {
        windows_ = std::make_unique<FakeBillingHost>(data_);
        host_ = std::make_unique<FakeQueryHost>(*windows_, data_);
    }
    // Three calls in the same month; the filters preset their period from the earliest row (day
    // 02, 08:15) to the latest (day 30, 23:40), and the tests show these dates as March 2009.
    void AddMonth() {
        data_.Add(
            {.flag = "--------", .ramal = "201", .tronco = "1", .when = "02 08:15", .duracao = "00:03:00"});
        data_.Add(
            {.flag = "------X-", .ramal = "202", .tronco = "2", .when = "17 14:07", .duracao = "00:01:00"});
        data_.Add(
            {.flag = "-----X--", .ramal = "201", .tronco = "1", .when = "30 23:40", .duracao = "00:02:00"});
        // Disconnecting after the rows are written lets the tests check that opening a dialog or
        // running a query leaves the database disconnected again.
        data_.cDatabase.SetConnected(false);
    }
    // The message boxes recorded so far, in order; tests clear this list when they want to count
    // only the boxes one action produces.
    std::vector<ScriptedPrompts::Box>& Boxes() { return windows_->prompts.boxes; }

    WorkingTableFixture data_;
    std::unique_ptr<FakeBillingHost> windows_;
    std::unique_ptr<FakeQueryHost> host_;
};

TEST_F(BillingFilterWindowTest, TheBillingFilterWithFullAccessOffersEveryKindAndPresetsThePeriod) {
    AddMonth();
    TFiltroBilhet dialog(*host_);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Bilhetagem");
    EXPECT_EQ(dialog.Label1->text(), "Início:");
    EXPECT_EQ(dialog.RadioButton7->text(), "Serviço noturno");
    EXPECT_EQ(dialog.Button2->text(), "&Cancelar");
    // Model 72: trunks 1..34, "9" and the extensions 200..399, hunt groups 0..14, trunk groups 0..10,
    // account codes 000..249.
    EXPECT_EQ(dialog.ComboBox1->count(), 34);
    // 201 entries are "9" followed by the 200 extensions 200..399, so index 0 is "9" and index 200
    // is "399".
    EXPECT_EQ(dialog.ComboBox2->count(), 201);
    EXPECT_EQ(dialog.ComboBox3->count(), 15);
    EXPECT_EQ(dialog.ComboBox6->count(), 11);
    EXPECT_EQ(dialog.ComboBox4->count(), 250);
    // Index 33 is the last of the 34 trunks.
    EXPECT_EQ(dialog.ComboBox1->itemText(33), "34");
    EXPECT_EQ(dialog.ComboBox2->itemText(0), "9");
    EXPECT_EQ(dialog.ComboBox2->itemText(200), "399");
    // Account codes are zero-padded to three digits, so index 7 reads "007".
    EXPECT_EQ(dialog.ComboBox4->itemText(7), "007");
    // With full access every value box starts enabled and empty, and the all-calls kind is
    // selected.
    for (QComboBox* box : dialog.Boxes()) {
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(box->currentText(), "");
    }
    EXPECT_TRUE(dialog.RadioButton1->isChecked());
    EXPECT_EQ(dialog.SelectedKind(), BillingFilterKind::All);
    // The boxes show dd/MM/yy and HH:mm, taken from the earliest and latest rows that AddMonth
    // wrote.
    EXPECT_EQ(dialog.Edit1->displayText(), "02/03/09");
    EXPECT_EQ(dialog.Edit2->displayText(), "08:15");
    EXPECT_EQ(dialog.Edit3->displayText(), "30/03/09");
    EXPECT_EQ(dialog.Edit4->displayText(), "23:40");
    // Presetting the period reads the working table but must not leave it open.
    EXPECT_FALSE(host_->cTable.Active());
    EXPECT_TRUE(Boxes().empty());
    Grab(dialog, "filtro-bilhet.png");
}

TEST_F(BillingFilterWindowTest, WithoutFullAccessOnlyTheOwnExtension) {
    host_->full = false;
    // The own extension contains a letter; the single entry the box ends up with is "205", so it
    // goes through the same digit-only filter as typed text.
    host_->own = QStringLiteral("2a05");
    TFiltroBilhet dialog(*host_);
    dialog.show();
    // Without full access every kind except the own extension is disabled, along with every box
    // but the extension's.
    for (QWidget* control : std::initializer_list<QWidget*>{
             dialog.RadioButton1, dialog.RadioButton2, dialog.RadioButton4, dialog.RadioButton5,
             dialog.RadioButton6, dialog.RadioButton7, dialog.ComboBox1, dialog.ComboBox2, dialog.ComboBox3,
             dialog.ComboBox4, dialog.ComboBox6})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(dialog.RadioButton3->isEnabled());
    EXPECT_TRUE(dialog.RadioButton3->isChecked());
    ASSERT_EQ(dialog.ComboBox2->count(), 1);
    EXPECT_EQ(dialog.ComboBox2->currentText(), "205");
    // An empty working table: the period is the current minute, both ends.
    EXPECT_EQ(dialog.Edit1->displayText(), "13/12/26");
    EXPECT_EQ(dialog.Edit2->displayText(), "10:30");
    EXPECT_EQ(dialog.Edit3->displayText(), "13/12/26");
    EXPECT_EQ(dialog.Edit4->displayText(), "10:30");
    Grab(dialog, "filtro-bilhet-proprio.png");
}

TEST_F(BillingFilterWindowTest, TheGroupKindsNeedTheLinkOnLine) {
    host_->linkOnLine = false;
    TFiltroBilhet dialog(*host_);
    dialog.show();
    // Without the link on line, the hunt-group and trunk-group kinds and their boxes are disabled,
    // while the trunk and account-code kinds stay available.
    for (QWidget* control : std::initializer_list<QWidget*>{dialog.RadioButton6, dialog.ComboBox6,
                                                            dialog.RadioButton4, dialog.ComboBox3})
        EXPECT_FALSE(control->isEnabled());
    EXPECT_TRUE(dialog.RadioButton2->isEnabled());
    EXPECT_TRUE(dialog.ComboBox4->isEnabled());
}

TEST_F(BillingFilterWindowTest, AValueBoxKeepsDigitsAndSelectsItsKind) {
    TFiltroBilhet dialog(*host_);
    dialog.show();
    // Typing into a value box checks the radio button of that box's kind.
    dialog.ComboBox2->lineEdit()->insert(QStringLiteral("201"));
    EXPECT_TRUE(dialog.RadioButton3->isChecked());
    dialog.ComboBox1->lineEdit()->insert(QStringLiteral("3"));
    // The letter is dropped and the cursor stays right after the one digit that was kept.
    dialog.ComboBox1->lineEdit()->insert(QStringLiteral("a"));
    EXPECT_EQ(dialog.ComboBox1->currentText(), "3");
    EXPECT_EQ(dialog.ComboBox1->lineEdit()->cursorPosition(), 1);
    EXPECT_TRUE(dialog.RadioButton2->isChecked());
    EXPECT_EQ(dialog.SelectedKind(), BillingFilterKind::Trunk);
    // Selecting a kind through one box empties all the other value boxes.
    for (QComboBox* box : {dialog.ComboBox2, dialog.ComboBox3, dialog.ComboBox4, dialog.ComboBox6})
        EXPECT_EQ(box->currentText(), "") << "the other boxes are emptied";
    // A value picked from the list selects its kind too; set by code, it is kept to digits.
    dialog.ComboBox4->setCurrentIndex(12);
    EXPECT_TRUE(dialog.RadioButton5->isChecked());
    EXPECT_EQ(dialog.ComboBox1->currentText(), "");
    // Text set by code is filtered as well: the quote is removed, so "0'1" becomes "01".
    dialog.ComboBox4->setEditText(QStringLiteral("0'1"));
    EXPECT_EQ(dialog.ComboBox4->currentText(), "01");
    // All calls and night service empty every box, and selecting them back runs no cascade.
    dialog.RadioButton7->click();
    for (QComboBox* box : dialog.Boxes()) EXPECT_EQ(box->currentText(), "");
    EXPECT_TRUE(dialog.RadioButton7->isChecked());
}

TEST_F(BillingFilterWindowTest, APeriodThatCannotBeReadIsReportedWithTheFocusOnTheBoxAtFault) {
    AddMonth();
    TFiltroBilhet dialog(*host_);
    dialog.show();
    // Each case breaks a single box: an impossible date, a year one digit short, hour 24, an
    // unfinished time, and an end one minute before the start, which is blamed on Edit3.
    struct Case {
        const char* edit1;
        const char* edit2;
        const char* edit3;
        const char* edit4;
        // A pointer to the member edit that must hold the focus after the error.
        QLineEdit* TFiltroBilhet::*fault;
    };
    const Case cases[] = {
        {"31/02/09", "08:00", "30/03/09", "23:00", &TFiltroBilhet::Edit1},
        {"05/03/0", "08:00", "30/03/09", "23:00", &TFiltroBilhet::Edit1},
        {"05/03/09", "24:00", "30/03/09", "23:00", &TFiltroBilhet::Edit2},
        {"05/03/09", "08:00", "30/03/09", "2", &TFiltroBilhet::Edit4},
        {"05/03/09", "08:01", "05/03/09", "08:00", &TFiltroBilhet::Edit3},
    };
    for (const Case& c : cases) {
        // Cleared every round, so the size check below counts only this case's box.
        Boxes().clear();
        dialog.Edit1->setText(QString::fromLatin1(c.edit1));
        dialog.Edit2->setText(QString::fromLatin1(c.edit2));
        dialog.Edit3->setText(QString::fromLatin1(c.edit3));
        dialog.Edit4->setText(QString::fromLatin1(c.edit4));
        dialog.Button1->click();
        ASSERT_EQ(Boxes().size(), 1u) << c.edit1;
        EXPECT_EQ(Boxes()[0].kind, Kind::Error);
        // The text must be exactly what windows_->Text(9) returns, with the program's caption.
        EXPECT_EQ(Boxes()[0].text, windows_->Text(9));
        EXPECT_EQ(Boxes()[0].caption, "Rudavi");
        EXPECT_EQ(dialog.focusWidget(), dialog.*c.fault) << c.edit1 << ' ' << c.edit4;
        // Only "05/03/0" is seven characters long, so c.edit1[7] is the terminator only in the
        // short-year case, and that is the one picture taken.
        if (c.fault == &TFiltroBilhet::Edit1 && c.edit1[7] == '\0') Grab(dialog, "filtro-bilhet-erro.png");
        // An unreadable period opens no modal window.
        EXPECT_EQ(windows_->modals, 0);
        // The edits are masked: input shorter than the mask is shown padded with '_' to eight
        // characters ("05/03/0" shows "05/03/0_"), and the values are left as typed.
        EXPECT_EQ(dialog.Edit1->displayText(), QString::fromLatin1(c.edit1).leftJustified(8, u'_'))
            << "values unchanged";
    }
    // Equal bounds are a period of one minute.
    Boxes().clear();
    dialog.Edit1->setText(QStringLiteral("17/03/09"));
    dialog.Edit2->setText(QStringLiteral("14:07"));
    dialog.Edit3->setText(QStringLiteral("17/03/09"));
    dialog.Edit4->setText(QStringLiteral("14:07"));
    QStringList listed;
    // The list is shown so that its lines are built, read, and then rejected, so the filter stays
    // open.
    windows_->onModal = [&](QDialog& window) {
        auto* list = dynamic_cast<TBilhetagem*>(&window);
        if (!list) return int(QDialog::Rejected);
        list->show();
        listed = list->Lines();
        return int(QDialog::Rejected);
    };
    dialog.Button1->click();
    EXPECT_TRUE(Boxes().empty());
    // Only the call on the 17th at 14:07, by extension 202, falls within that one-minute period.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].contains(QStringLiteral("202")));
}

TEST_F(BillingFilterWindowTest, OkSetsTheQueryAndShowsTheListWhoseOkClosesTheFilter) {
    AddMonth();
    TFiltroBilhet dialog(*host_);
    dialog.show();
    // Setting the trunk-group box selects the trunk-group kind without a click.
    dialog.ComboBox6->setEditText(QStringLiteral("1"));
    EXPECT_TRUE(dialog.RadioButton6->isChecked());
    QString trunkGroup, huntGroup;
    int result = QDialog::Rejected;
    // result is captured by reference, so the second Ok below can accept the list.
    windows_->onModal = [&](QDialog& window) {
        auto* list = dynamic_cast<TBilhetagem*>(&window);
        EXPECT_NE(list, nullptr);
        if (!list) return int(QDialog::Rejected);
        // The call list is opened as a child of the filter dialog.
        EXPECT_EQ(list->parent(), &dialog);
        // The trunk-group value goes to the list through TrunkGroupFilter and adds no line of its
        // own to the SQL.
        trunkGroup = list->TrunkGroupFilter;
        huntGroup = list->HuntGroupFilter;
        return result;
    };
    dialog.Button1->click();
    EXPECT_EQ(trunkGroup, "1");
    EXPECT_EQ(huntGroup, "");
    // The query has four lines: the table, the period bound to :Ini and :Fim, a flag condition,
    // and an empty last line.
    EXPECT_THAT(data_.cQuery.SQL(),
                ElementsAre("select * from TBL", "where (DATA >= :Ini) and (DATA <= :Fim)",
                            "and UCASE(MID(FLAG, 6, 1)) = '-'", ""));
    EXPECT_EQ(data_.cQuery.Params[0].Value().toDateTime(), QDateTime(QDate(2009, 3, 2), QTime(8, 15)));
    EXPECT_EQ(data_.cQuery.Params[1].Value().toDateTime(), QDateTime(QDate(2009, 3, 30), QTime(23, 40)));
    EXPECT_EQ(data_.cQuery.SortedBy().value(0), "[DATA] ASC");
    // The database is left disconnected after the query has been set.
    EXPECT_FALSE(data_.cDatabase.Connected());
    // The list's Cancel comes back for another selection; its Ok closes the filter.
    EXPECT_TRUE(dialog.isVisible());
    result = QDialog::Accepted;
    // Switching to the trunk kind empties the trunk-group box, so the second run passes no
    // trunk-group value and the trunk number goes into the SQL with "like".
    dialog.RadioButton2->click();
    dialog.ComboBox1->setEditText(QStringLiteral("2"));
    dialog.Button1->click();
    EXPECT_EQ(data_.cQuery.SQL().value(2), "and TRONCO like \"2\" and UCASE(MID(FLAG, 6, 1)) = '-'");
    EXPECT_EQ(trunkGroup, "");
    // An accepted list closes the filter with Accepted.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(BillingFilterWindowTest, ThePickerStartsFromTheBoxesOrNowAndFillsThemOnOk) {
    AddMonth();
    TFiltroBilhet dialog(*host_);
    dialog.show();
    host_->picked = QDateTime(QDate(2009, 3, 9), QTime(7, 5));
    // The start picker begins at the date and time read from Edit1 and Edit2, and an answer fills
    // both boxes.
    dialog.PopupCalBtnFrom->click();
    EXPECT_EQ(host_->pickerStarts.back(), QDateTime(QDate(2009, 3, 2), QTime(8, 15)));
    EXPECT_EQ(dialog.Edit1->displayText(), "09/03/09");
    EXPECT_EQ(dialog.Edit2->displayText(), "07:05");
    // "9" leaves the end time unreadable, so the end picker starts from host_->now and no error
    // box is shown.
    dialog.Edit4->setText(QStringLiteral("9"));
    host_->picked.reset();
    dialog.SpeedButton1->click();
    EXPECT_EQ(host_->pickerStarts.back(), host_->now) << "an unreadable pair starts at now, unreported";
    EXPECT_EQ(dialog.Edit4->displayText(), "9_:__") << "Cancel changes nothing";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(BillingFilterWindowTest, TheDateFilterWritesTheDirectionAndOpensTheCallList) {
    AddMonth();
    TFiltroData dialog(*host_);
    dialog.show();
    EXPECT_EQ(dialog.RadioButton2->text(), "Originadas");
    EXPECT_TRUE(dialog.RadioButton1->isChecked());
    EXPECT_EQ(dialog.Edit1->displayText(), "02/03/09");
    EXPECT_EQ(dialog.Edit4->displayText(), "23:40");
    EXPECT_FALSE(data_.cDatabase.Connected());
    Grab(dialog, "filtro-data.png");
    int result = QDialog::Rejected;
    int calls = 0;
    windows_->onModal = [&](QDialog& window) {
        EXPECT_NE(dynamic_cast<TLigacoes*>(&window), nullptr);
        ++calls;
        return result;
    };
    // The direction condition is the third SQL line; all calls leaves that line empty but still
    // present.
    const std::pair<QRadioButton*, const char*> directions[] = {
        {dialog.RadioButton1, ""},
        {dialog.RadioButton2, "and (UCASE(MID(FLAG, 7, 1)) = '-')"},
        {dialog.RadioButton3, "and (UCASE(MID(FLAG, 7, 1)) = 'X')"},
    };
    for (const auto& [button, line] : directions) {
        button->click();
        dialog.Button1->click();
        EXPECT_EQ(data_.cQuery.SQL().value(2), QString::fromLatin1(line));
        EXPECT_EQ(data_.cQuery.SQL().size(), 4);
        // A rejected call list sends the user back to the filter for another choice.
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_EQ(calls, 3);
    result = QDialog::Accepted;
    dialog.Button1->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Shown again: all directions, whatever was chosen last.
    dialog.show();
    EXPECT_TRUE(dialog.RadioButton1->isChecked());
}

// The modal windows' script that takes the pie charts shown: how many, and the last one's slices.
std::function<int(QDialog&)> ChartsShown(int& charts, std::vector<QString>& slices) {
    return [&charts, &slices](QDialog& window) {
        auto* chart = dynamic_cast<TGraphForm*>(&window);
        EXPECT_NE(chart, nullptr);
        if (!chart) return int(QDialog::Accepted);
        ++charts;
        slices.clear();
        // Each slice's label is read by index through MarkText, replacing the previous chart's
        // labels.
        for (int i = 0; i < int(chart->Chart1->Slices().size()); ++i)
            slices.push_back(chart->Chart1->MarkText(i));
        return int(QDialog::Accepted);
    };
}

TEST_F(BillingFilterWindowTest, WithoutFullAccessTheDateFilterShowsTheChartAndStaysOpen) {
    AddMonth();
    host_->full = false;
    TFiltroData dialog(*host_);
    dialog.show();
    std::vector<QString> slices;
    int charts = 0;
    windows_->onModal = ChartsShown(charts, slices);
    // Without full access, Ok opens a pie chart instead of the call list, and the filter stays
    // open after the chart is accepted.
    dialog.Button1->click();
    EXPECT_EQ(charts, 1);
    EXPECT_EQ(slices.size(), 2u) << "201 and 202; the night-service call is no extension's";
    EXPECT_TRUE(dialog.isVisible());
    // A period without calls: an empty chart.
    dialog.Edit1->setText(QStringLiteral("01/04/09"));
    dialog.Edit3->setText(QStringLiteral("02/04/09"));
    dialog.Button1->click();
    EXPECT_EQ(charts, 2);
    EXPECT_TRUE(slices.empty());
    EXPECT_TRUE(dialog.isVisible());
}

// A long month's totals are counted on a job: the dialog answers meanwhile with Ok off, the chart shows
// the same slices once counted, and Cancel while counting breaks the count off with no chart after.
TEST_F(BillingFilterWindowTest, WithoutFullAccessALongMonthsChartIsCountedOnAJob) {
    AddMonth();
    host_->full = false;
    TFiltroData dialog(*host_);
    // With PartsFromCalls at 0, Ok starts the count on the job rather than counting at once, as
    // Building() right after the click shows.
    dialog.PartsFromCalls = 0;
    dialog.show();
    std::vector<QString> slices;
    int charts = 0;
    windows_->onModal = ChartsShown(charts, slices);
    // Polls for at most about 20 seconds, in 1 ms sleeps, running events each turn so the job's
    // result can reach the dialog on the GUI thread.
    const auto waitForChart = [&] {
        for (int turn = 0; dialog.Building() && turn < 20000; ++turn) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            QCoreApplication::processEvents();
        }
    };
    dialog.Button1->click();
    ASSERT_TRUE(dialog.Building());
    EXPECT_FALSE(dialog.Button1->isEnabled());
    EXPECT_EQ(charts, 0);
    waitForChart();
    EXPECT_FALSE(dialog.Building());
    EXPECT_EQ(charts, 1);
    EXPECT_EQ(slices.size(), 2u) << "201 and 202, as counted at once";
    EXPECT_TRUE(dialog.Button1->isEnabled());
    EXPECT_TRUE(dialog.isVisible());

    dialog.Button1->click();
    ASSERT_TRUE(dialog.Building());
    // Cancel stops the count at once and hides the dialog.
    dialog.Button2->click(); // Cancel
    EXPECT_FALSE(dialog.Building());
    EXPECT_FALSE(dialog.isVisible());
    // A short pump of events: a count that was broken off must not deliver a chart late.
    for (int turn = 0; turn < 20; ++turn) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(charts, 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(data_.cDatabase.Connected());
}

// ---- the chooser -------------------------------------------------------------------------------------

void Fill(TChBilhet& chooser) {
    for (const char* entry : {"DB2008.mdb", "Tdezembro", "DB2009.mdb", "Tfevereiro", "Tmarço", "DM2009.mdb",
                              "TM01D03", "TM02D03"})
        chooser.ParseBillingChoice(QString::fromUtf8(entry));
}

TEST_F(BillingFilterWindowTest, TheChooserPreselectsTheLastFileAndNoTable) {
    TChBilhet chooser(*host_);
    // Entries arrive in the folder's order; the box sorts them.
    for (const char* entry : {"DM2009.mdb", "TM01D03", "DB2008.mdb", "Tdezembro", "DB2009.mdb", "Tmarço"})
        chooser.ParseBillingChoice(QString::fromUtf8(entry));
    chooser.show();
    EXPECT_EQ(chooser.windowTitle(), "Bilhetagem");
    EXPECT_EQ(chooser.GroupBox1->title(), "Arquivo");
    EXPECT_EQ(chooser.GroupBox2->title(), "Mês");
    EXPECT_EQ(chooser.Button1->text(), "&Ok");
    // Opening the chooser has closed the host's billing file exactly once.
    EXPECT_EQ(host_->billingFileClosed, 1);
    QStringList files;
    for (int i = 0; i < chooser.ComboBox1->count(); ++i) files << chooser.ComboBox1->itemText(i);
    // The box is sorted, regardless of the order the entries arrived in.
    EXPECT_THAT(files, ElementsAre("B2008.mdb", "B2009.mdb", "M2009.mdb"));
    // The last file of the sorted list is preselected, not the last one parsed.
    EXPECT_EQ(chooser.ComboBox1->currentText(), "M2009.mdb");
    ASSERT_EQ(chooser.ListBox1->count(), 1);
    EXPECT_EQ(chooser.ListBox1->item(0)->text(), "M01D03");
    EXPECT_TRUE(chooser.ListBox1->selectedItems().isEmpty());
    Grab(chooser, "escolha.png");
    // Another file's months; a name typed that is no file lists none.
    chooser.ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(chooser.ListBox1->item(0)->text(), "março");
    // "B2009" is not exactly any file's name, so no months are listed.
    chooser.ComboBox1->setEditText(QStringLiteral("B2009"));
    EXPECT_EQ(chooser.ListBox1->count(), 0);
    Grab(chooser, "escolha-sem-arquivo.png");
    // Ok without a table does nothing.
    chooser.Button1->click();
    EXPECT_TRUE(host_->copies.isEmpty());
    EXPECT_TRUE(chooser.isVisible());
}

// Closed with Cancelar, the chooser opens again with Ok the default and the focus on the file's box: Enter
// goes on with the choice, not out of it.
TEST_F(BillingFilterWindowTest, TheChoosersSecondOpeningKeepsOkTheDefault) {
    TChBilhet chooser(*host_);
    Fill(chooser);
    for (int opening = 1; opening <= 2; ++opening) {
        chooser.show();
        // Making the chooser active lets focus and the default button apply offscreen;
        // RunQueuedCalls then runs the calls the chooser queued when it was shown.
        QApplication::setActiveWindow(&chooser);
        RunQueuedCalls();
        EXPECT_TRUE(chooser.Button1->isDefault()) << "opening " << opening;
        EXPECT_EQ(chooser.focusWidget(), chooser.ComboBox1) << "opening " << opening;
        EXPECT_NE(QApplication::focusWidget(), chooser.Button2) << "opening " << opening;
        // Cancelar, as a user closes it: by the button, which takes the focus first.
        chooser.Button2->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(chooser.Button2->isDefault());
        chooser.Button2->click();
        EXPECT_FALSE(chooser.isVisible());
    }
}

TEST_F(BillingFilterWindowTest, TheChoosersOkCopiesTheMonthOrReportsWhyNot) {
    TChBilhet chooser(*host_);
    Fill(chooser);
    chooser.show();
    // Index 1 is B2009.mdb, whose row 1 is março.
    chooser.ComboBox1->setCurrentIndex(1);
    chooser.ListBox1->setCurrentRow(1);
    // The older copy could not be removed: said, and the chooser stays.
    host_->copyError = QStringLiteral("Permission denied");
    chooser.Button1->click();
    // Each failed Ok adds one error box, and the chooser stays open for another try.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].kind, Kind::Error);
    EXPECT_TRUE(Boxes()[0].text.startsWith(QStringLiteral("Não foi possível apagar a cópia de trabalho")));
    EXPECT_TRUE(Boxes()[0].text.contains(QStringLiteral("Permission denied")));
    EXPECT_TRUE(chooser.isVisible());
    // The file is gone: the database's error, and the chooser stays.
    host_->copyError.clear();
    host_->copyThrows = true;
    chooser.Button1->click();
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, "Could not find file 'B2009.mdb'.");
    EXPECT_TRUE(chooser.isVisible());
    host_->copyThrows = false;
    // A double-click works as Ok; with nothing scripted to fail, the third attempt copies the
    // month and accepts.
    emit chooser.ListBox1->itemDoubleClicked(chooser.ListBox1->currentItem());
    EXPECT_THAT(host_->copies, ElementsAre("B2009.mdb/março", "B2009.mdb/março", "B2009.mdb/março"));
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    // Closing frees the parsed entries, so FirstDb() returns null.
    EXPECT_EQ(chooser.FirstDb(), nullptr) << "closing frees the entries";
}

// A file whose pages are still being read is shown so, with its months, which can be chosen; the check's
// outcome shows when it comes, the month chosen staying chosen; a file found damaged loses its months.
TEST_F(BillingFilterWindowTest, TheChooserShowsAFileBeingCheckedAndItsOutcomeWhenItComes) {
    TChBilhet chooser(*host_);
    for (const char* entry : {"DB2008.mdb", "Tdezembro", "DB2009.mdb", "Tfevereiro", "Tmarço"})
        chooser.ParseBillingChoice(QString::fromUtf8(entry));
    chooser.FileChecked(QStringLiteral("B2009.mdb"), BillingFileState::Checking);
    // A state for a file that is not listed changes nothing.
    chooser.FileChecked(QStringLiteral("B2007.mdb"), BillingFileState::Damaged); // no such file: nothing
    chooser.show();
    QStringList files;
    for (int i = 0; i < chooser.ComboBox1->count(); ++i) files << chooser.ComboBox1->itemText(i);
    // A file being checked keeps its months but shows the suffix " (em verificação)".
    EXPECT_THAT(files, ElementsAre("B2008.mdb", "B2009.mdb (em verificação)"));
    EXPECT_EQ(chooser.ComboBox1->currentText(), "B2009.mdb (em verificação)");
    ASSERT_EQ(chooser.ListBox1->count(), 2);
    chooser.ListBox1->setCurrentRow(1);
    Grab(chooser, "escolha-em-verificacao.png");
    // The Sound outcome removes the suffix and keeps the current file and the selected month.
    chooser.FileChecked(QStringLiteral("B2009.mdb"), BillingFileState::Sound);
    EXPECT_EQ(chooser.ComboBox1->itemText(1), "B2009.mdb");
    EXPECT_EQ(chooser.ComboBox1->currentText(), "B2009.mdb");
    ASSERT_EQ(chooser.ListBox1->count(), 2);
    EXPECT_EQ(chooser.ListBox1->currentItem()->text(), "março") << "the month chosen stays chosen";
    EXPECT_TRUE(chooser.ListBox1->currentItem()->isSelected());
    // The other file found damaged while shown: its months go.
    chooser.FileChecked(QStringLiteral("B2008.mdb"), BillingFileState::Checking);
    chooser.ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(chooser.ListBox1->count(), 1);
    // A Damaged outcome marks the file and empties its months, so Ok then has no month to copy.
    chooser.FileChecked(QStringLiteral("B2008.mdb"), BillingFileState::Damaged);
    EXPECT_EQ(chooser.ComboBox1->currentText(), "B2008.mdb (danificado)");
    EXPECT_EQ(chooser.ListBox1->count(), 0);
    chooser.Button1->click();
    EXPECT_TRUE(host_->copies.isEmpty());
    // A month of the file being checked is copied like any other.
    chooser.ComboBox1->setCurrentIndex(1);
    chooser.ListBox1->setCurrentRow(0);
    chooser.Button1->click();
    EXPECT_THAT(host_->copies, ElementsAre("B2009.mdb/fevereiro"));
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
}

// The month is copied on a thread of its own: meanwhile the window is drawn and answers (its timers
// run), only Cancel acts, and the copy's progress shows once it has taken longer than a moment; Cancel
// breaks the copy off and closes the chooser with nothing copied. A copy that ends well ends it with Ok.
TEST_F(BillingFilterWindowTest, TheCopyRunsWhileTheWindowAnswersAndCancelBreaksItOff) {
    TChBilhet chooser(*host_);
    Fill(chooser);
    // With a zero delay, the progress bar shows as soon as the copy starts.
    chooser.ProgressAfter = std::chrono::milliseconds(0);
    std::atomic<bool> release{false};
    std::atomic<bool> broken{false};
    // Runs on the copy's thread, checking Cancelled() every 5 ms; the 2000-turn bound ends it
    // after about 10 seconds even if nothing lets it go.
    host_->copyWork = [&](BackgroundJob& copy) {
        // Until cancelled or let go, bounded so that a broken test ends.
        for (int i = 0; i < 2000 && !copy.Cancelled() && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (copy.Cancelled()) {
            broken = true;
            // After a cancel the work ends by throwing, yet the chooser records the copy as broken
            // off and shows no error box.
            throw EDatabaseError(QStringLiteral("interrupted"));
        }
    };
    chooser.show();
    chooser.ComboBox1->setCurrentIndex(1);
    chooser.ListBox1->setCurrentRow(1);
    int ticks = 0;
    bool copying = false, buttonsOff = false, progressShown = false;
    // Counts timer ticks during the blocking Ok click; the ticks show that the event loop keeps
    // running while the copy does.
    QTimer answers;
    QObject::connect(&answers, &QTimer::timeout, [&] { ++ticks; });
    answers.start(10);
    // Fires inside the Ok click's wait: it records the window's state, then clicks Ok, which must
    // do nothing, and then Cancel, which breaks the copy off.
    QTimer::singleShot(300, &chooser, [&] {
        copying = chooser.Copying();
        buttonsOff =
            !chooser.Button1->isEnabled() && !chooser.ListBox1->isEnabled() && chooser.Button2->isEnabled();
        progressShown = chooser.Progresso->isVisible();
        Grab(chooser, "escolha-copiando.png");
        chooser.Button1->click(); // nothing while the copy runs
        chooser.Button2->click();
    });
    // Returns only after the copy has ended, broken off here by the timer's Cancel.
    chooser.Button1->click();
    answers.stop();
    EXPECT_TRUE(copying);
    EXPECT_TRUE(buttonsOff);
    EXPECT_TRUE(progressShown);
    EXPECT_GE(ticks, 5) << "the window's events ran while the month was copied";
    EXPECT_TRUE(broken);
    EXPECT_FALSE(chooser.Copying());
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.result(), QDialog::Rejected);
    EXPECT_THAT(host_->copies, ElementsAre("B2009.mdb/março"));
    EXPECT_THAT(host_->copiesEnded, ElementsAre(false));
    EXPECT_TRUE(Boxes().empty()) << "a copy broken off is no failure";
    // The next copy ends well: Ok.
    chooser.ClearAndClose();
    Fill(chooser);
    chooser.show();
    chooser.ComboBox1->setCurrentIndex(1);
    chooser.ListBox1->setCurrentRow(1);
    // Letting the work go after 50 ms makes it return normally, so the copy ends whole and the
    // chooser accepts.
    QTimer::singleShot(50, &chooser, [&] { release = true; });
    chooser.Button1->click();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_THAT(host_->copiesEnded, ElementsAre(false, true));
    EXPECT_TRUE(chooser.Button1->isEnabled());
    EXPECT_FALSE(chooser.Progresso->isVisible());
}

TEST_F(BillingFilterWindowTest, OnAClientStationTheChooserAsksTheServerStationAndStaysOpen) {
    host_->client = true;
    TChBilhet chooser(*host_);
    Fill(chooser);
    chooser.show();
    chooser.ComboBox1->setCurrentIndex(1);
    chooser.ListBox1->setCurrentRow(1);
    // On a client station Ok asks the server station for the month and starts no copy of its own.
    chooser.Button1->click();
    EXPECT_THAT(host_->requests, ElementsAre("B2009.mdb/março"));
    EXPECT_TRUE(host_->copies.isEmpty());
    EXPECT_TRUE(chooser.isVisible());
    // ClearAndClose empties the files and frees the entries but leaves the window shown.
    chooser.ClearAndClose();
    EXPECT_EQ(chooser.ComboBox1->count(), 0);
    EXPECT_EQ(chooser.FirstDb(), nullptr);
    EXPECT_TRUE(chooser.isVisible()) << "the window itself is not closed";
}

} // namespace
} // namespace rudavi::test
