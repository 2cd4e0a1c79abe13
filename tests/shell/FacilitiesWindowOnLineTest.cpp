// The facilities window as the main window makes it, over a pseudo-terminal against the fake exchange:
// the program comes on line as the operator position; the exchange's clock report opens the clock
// dialog from the event loop, the status events set the window's controls, an apply leaves the facility
// queue one frame a tick (the tick fired by the test) in the window's order, the window's close waits
// for the queue to run dry, and the account-code button sends a registered code through the queue.
#include "FakeWindows.h"
#include "OperatorOnLineFixture.h"
#include "billing/TCodConta.h"
#include "config/ImageLayout.h"
#include "config/PabxConfig.h"
#include "console/TDataHora.h"
#include "console/TFacilidades.h"
#include "link/PabxLink.h"
#include "shell/TAbreCom.h"
#include "support/Bytes.h"
#include "support/ExchangeLine.h"
#include "support/GrabbedBoxes.h"
#include "support/ManualIntervalTimer.h"
#include "support/Wait.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>

namespace rudavi::test {
namespace {

using FacilitiesWindowOnLineTest = OperatorOnLineFixture;

TEST_F(FacilitiesWindowOnLineTest, TheExchangesClockOpensTheClockDialogAndOkSetsIt) {
    TMainForm& form = StartServer();
    LinkUp(form);
    std::vector<QDateTime> opened;
    form.RunModal = [&](QDialog& dialog) {
        auto* clock = dynamic_cast<TDataHora*>(&dialog);
        if (!clock) {
            ADD_FAILURE() << "not the clock dialog";
            return int(QDialog::Rejected);
        }
        opened.push_back(clock->Value);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(line.ExchangeSends(22, Hex("00 00 00 00 09 0C 07 DA 0E 05 1E"), kWindowLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return !opened.empty(); }, kWindowLimitMs));
    EXPECT_EQ(opened, std::vector<QDateTime>{QDateTime(QDate(2010, 12, 9), QTime(14, 5, 30))});
    // Sent at once, not through the facility queue, with the programming reply tag.
    ASSERT_TRUE(Heard(form, 1));
    EXPECT_EQ(exchange.Frames(), std::vector<ExchangeFrame>{Frame(54, Hex("11 A1 14 2A A5 92 0A 01"))});
    EXPECT_FALSE(timer.enabled);
    EXPECT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 2u);

    // The exchange takes it: the accepted text, the tag cleared.
    FacilityResult(')');
    QApplication::processEvents();
    EXPECT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 0u);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, Text(form, 12, LangSection::Senha));
    EXPECT_FALSE(prompts_.boxes[0].text.isEmpty());

    // A report too short for the clock opens nothing.
    opened.clear();
    ASSERT_TRUE(line.ExchangeSends(22, Hex("00 00 00 00 09 0C 07 DA 0E 05"), kWindowLimitMs));
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    QApplication::processEvents();
    EXPECT_TRUE(opened.empty());
}

// What the exchange tells the facilities window before the operator ever opens it - its clock (the
// clock dialog and the result of setting it), this station's overflow and wake-up time - is
// there when the window is first shown, and its close still waits for the facility queue.
TEST_F(FacilitiesWindowOnLineTest, WhatTheExchangeSaidBeforeTheFirstOpeningIsShownWhenItOpens) {
    TMainForm& form = StartServer();
    // The facilities windows among the main window's children (the class has no meta-object of its own).
    const auto made = [&form] {
        const QList<QDialog*> dialogs = form.findChildren<QDialog*>();
        return std::count_if(dialogs.begin(), dialogs.end(),
                             [](QDialog* dialog) { return dynamic_cast<TFacilidades*>(dialog) != nullptr; });
    };
    EXPECT_EQ(made(), 0) << "not made at start";
    LinkUp(form);
    ASSERT_EQ(form.ConsolePart().ConsoleWindowOf(ConsoleWindow::Facilidades), nullptr) << "never opened";
    int clocks = 0;
    form.RunModal = [&](QDialog& dialog) {
        if (dynamic_cast<TDataHora*>(&dialog))
            ++clocks;
        else
            ADD_FAILURE() << "not the clock dialog";
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(line.ExchangeSends(22, Hex("00 00 00 00 09 0C 07 DA 0E 05 1E"), kWindowLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return clocks == 1; }, kWindowLimitMs));
    EXPECT_EQ(made(), 1) << "made for the exchange's clock";
    ASSERT_TRUE(Heard(form, 1));
    EXPECT_EQ(exchange.Frames(), std::vector<ExchangeFrame>{Frame(54, Hex("11 A1 14 2A A5 92 0A 01"))});
    FacilityResult(')');
    QApplication::processEvents();
    EXPECT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 0u);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, Text(form, 12, LangSection::Senha));
    // Status events 39 (overflow to 3) and 40 (wake-up at 07:30) for this station.
    const char own = char(stationSlot);
    ASSERT_TRUE(line.ExchangeSends(32, QByteArray("\x27", 1) + own + '\x03', kWindowLimitMs));
    ASSERT_TRUE(line.ExchangeSends(32, QByteArray("\x28", 1) + own + '\x07' + '\x1E', kWindowLimitMs));
    exchange.ClearRecords();
    prompts_.boxes.clear();

    TFacilidades* window = OpenFacilities(form);
    ASSERT_NE(window, nullptr);
    window->PageControl1->setCurrentIndex(TFacilidades::kExtensionPage);
    EXPECT_EQ(window->EBtransb->currentText(), QStringLiteral("3"));
    EXPECT_EQ(window->EBdespertador->text(), QStringLiteral("07:30"));
    EXPECT_FALSE(window->Marks().Any());
    // Absent: Ok applies it, and the close waits for the queue.
    window->RBausente->click();
    window->Button1->click();
    EXPECT_TRUE(window->isVisible());
    RunQueue(form);
    EXPECT_FALSE(window->isVisible()) << "the first empty tick closes it";
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    EXPECT_EQ(exchange.Frames(), std::vector<ExchangeFrame>{Frame(54, Facility(23, "1"))});
    EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(FacilitiesWindowOnLineTest, AbsentReportedForThisStationChecksAbsentWithoutAChange) {
    TMainForm& form = StartServer();
    LinkUp(form);
    TFacilidades* window = OpenFacilities(form);
    ASSERT_NE(window, nullptr);
    window->PageControl1->setCurrentIndex(TFacilidades::kExtensionPage);
    ASSERT_TRUE(window->RBpresente->isChecked());
    // Status event 7 for another station leaves the window as it is.
    const uint8_t other = uint8_t(stationSlot + 1);
    ASSERT_TRUE(line.ExchangeSends(32, QByteArray("\x07", 1) + char(other) + '\x01', kWindowLimitMs));
    EXPECT_TRUE(window->RBpresente->isChecked());
    ASSERT_TRUE(line.ExchangeSends(32, QByteArray("\x07", 1) + char(stationSlot) + '\x01', kWindowLimitMs));
    EXPECT_TRUE(window->RBausente->isChecked());
    EXPECT_FALSE(window->RBpresente->isChecked());
    EXPECT_FALSE(window->Marks().Any());
    // Nothing the operator changed: Ok sends nothing and closes at once.
    window->Button1->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(timer.enabled);
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    EXPECT_TRUE(exchange.Frames().empty());
}

TEST_F(FacilitiesWindowOnLineTest, AnApplyLeavesTheQueueInTheWindowsOrderAndTheCloseWaitsForIt) {
    TMainForm& form = StartServer();
    LinkUp(form);
    TFacilidades* window = OpenFacilities(form);
    ASSERT_NE(window, nullptr);
    window->PageControl1->setCurrentIndex(TFacilidades::kExtensionPage);
    // Set in the reverse of the order they leave in.
    window->RBausente->click();
    window->EBdesvio->setEditText(QStringLiteral("205"));
    window->CBdespertador->setCurrentIndex(1);
    window->EBdespertador->setText(QStringLiteral("07:30"));
    // Ok: applied, and the close waits for the queue.
    window->Button1->click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(exchange.Frames().empty()) << "nothing before the first tick";
    RunQueue(form);
    EXPECT_FALSE(window->isVisible()) << "the first empty tick closes it";
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    EXPECT_EQ(exchange.Frames(),
              (std::vector<ExchangeFrame>{Frame(54, Facility(7, "0730")), Frame(54, Facility(8, "1")),
                                          Frame(54, Hex("04 52 0A")), Frame(54, Facility(23, "1"))}));
    EXPECT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 8u) << "the divert waits for its result";

    // The exchange refuses the divert: the refused text, the target "---" again.
    FacilityResult(0x30);
    QApplication::processEvents();
    EXPECT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 0u);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, Text(form, 13, LangSection::Senha));
    EXPECT_EQ(window->EBdesvio->currentText(), QStringLiteral("---"));
    EXPECT_TRUE(window->RBdramal->isChecked());
}

// The exchange's result for a facility the window sent (the recall, tag 2): while the window shows,
// either result gets its box; once the operator has closed the window, an acceptance comes without one
// (nothing is left to confirm), and a refusal still says so and what to do about it.
TEST_F(FacilitiesWindowOnLineTest, AnAcceptanceThatComesAfterTheWindowClosedPopsNoBox) {
    struct Row {
        const char* name;
        bool closeFirst;
        uint8_t result;
        int text; // [Senha]; 0: no box
    };
    const Row rows[] = {
        {"accepted while it shows", false, ')', 12},
        {"accepted after the close", true, ')', 0},
        {"refused after the close", true, 0x30, 13},
        {"refused while it shows", false, 0x30, 13},
    };
    TMainForm& form = StartServer();
    LinkUp(form);
    BoxGrabber grabber("FacilitiesWindow");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        prompts_.boxes.clear();
        exchange.ClearRecords();
        TFacilidades* window = OpenFacilities(form);
        ASSERT_NE(window, nullptr);
        window->PageControl1->setCurrentIndex(TFacilidades::kExtensionPage);
        window->Brechama->click();
        RunQueue(form);
        ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
        EXPECT_EQ(exchange.Frames(), std::vector<ExchangeFrame>{Frame(54, Hex("02"))});
        EXPECT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 2u);
        if (row.closeFirst) {
            window->Button2->click();
            EXPECT_FALSE(window->isVisible());
        }
        FacilityResult(row.result);
        ASSERT_TRUE(RunQueuedCalls());
        EXPECT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 0u);
        if (row.text == 0) {
            EXPECT_TRUE(prompts_.boxes.empty());
        } else {
            ASSERT_EQ(prompts_.boxes.size(), 1u);
            EXPECT_EQ(prompts_.boxes[0].text, Text(form, row.text, LangSection::Senha));
            grabber.Grab(prompts_.boxes[0], row.name);
        }
        if (window->isVisible()) window->Button2->click();
    }
    // The refusal keeps its sentence and says what to do.
    const QString refused = Text(form, 13, LangSection::Senha);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("A central recusou a programação. ")))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("tente de novo"))) << refused.toStdString();
}

TEST_F(FacilitiesWindowOnLineTest, TheOperatorsServiceLeavesOnTheLineAndTheMailboxCallEnds) {
    TMainForm& form = StartServer();
    LinkUp(form);
    TFacilidades* window = OpenFacilities(form);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->PageControl1->currentIndex(), TFacilidades::kOperatorPage);
    ASSERT_TRUE(window->OperatorFlag());
    form.Config().SetAutoServiceMode(1);
    window->PageControl1->setCurrentIndex(TFacilidades::kExtensionPage);
    window->PageControl1->setCurrentIndex(TFacilidades::kOperatorPage); // loaded again
    window->RBmanual->click();
    window->Button3->click();
    RunQueue(form);
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    ASSERT_EQ(exchange.Frames().size(), 1u);
    EXPECT_EQ(exchange.Frames()[0].command, 54);
    EXPECT_EQ(uint8_t(exchange.Frames()[0].data.at(0)), 0x0B);
    EXPECT_EQ(form.Config().GetAutoServiceMode(), 0);
    EXPECT_TRUE(window->isVisible()) << "apply keeps the window";

    // The mailbox: the line taken, "#1" dialled; the exchange's end of the call swaps the buttons
    // back and releases the line.
    exchange.ClearRecords();
    window->PageControl1->setCurrentIndex(TFacilidades::kMailboxPage);
    window->Bouve->click();
    EXPECT_FALSE(window->Bouve->isVisible());
    EXPECT_TRUE(window->Bgancho->isVisible());
    RunQueue(form);
    EXPECT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 5u);
    FacilityResult(26);
    EXPECT_TRUE(window->Bouve->isVisible());
    EXPECT_FALSE(window->Bgancho->isVisible());
    EXPECT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 0u);
    RunQueue(form);
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    ASSERT_EQ(exchange.Frames().size(), 3u);
    EXPECT_EQ(exchange.Frames()[0], Frame(34, Hex("01")));
    EXPECT_EQ(exchange.Frames()[1].command, 35);
    EXPECT_EQ(exchange.Frames()[2], Frame(34, Hex("00")));
    window->Button2->click();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FacilitiesWindowOnLineTest, ChangedSwitchTimesSendTheWholeImageAfterThePassword) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.Config().SetAutoServiceMode(1);
    TFacilidades* window = OpenFacilities(form);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->RBautomatico->isChecked());
    window->EBdpn->selectAll();
    window->EBdpn->insert(QStringLiteral("1945"));
    prompts_.answers = {true};
    window->Button3->click();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, Text(form, 71, LangSection::Facilidades));
    EXPECT_EQ(password.modes, std::vector<int>{0});
    EXPECT_EQ(form.Config().GetDayToNightTimeText(), QStringLiteral("19:45"));
    // The image write starts on the line at once (command 14), not through the facility queue.
    ASSERT_TRUE(WaitUntil([&] { return Sent(14); }, kWindowLimitMs));
    EXPECT_EQ(exchange.Frames().front().command, 14);
    EXPECT_FALSE(timer.enabled);
}

TEST_F(FacilitiesWindowOnLineTest, TheAccountCodesButtonSwitchesARegisteredCodeThroughTheQueue) {
    TMainForm& form = StartServer();
    LinkUp(form);
    // The first-digit table as the identity: the feature code's leading 1 goes out as 1.
    for (int i = 0; i < layout::kFirstDigitMapEntries; ++i)
        form.Config().Image()[layout::kFirstDigitMap + i] = static_cast<uint8_t>(i + 1);
    TFacilidades* window = OpenFacilities(form);
    ASSERT_NE(window, nullptr);
    // Every button has its dialog in the program: the password changes, the messages and the account codes.
    EXPECT_TRUE(window->Bsenhamodem->isEnabled());
    EXPECT_TRUE(window->Btelefone->isEnabled());
    window->PageControl1->setCurrentIndex(TFacilidades::kExtensionPage);
    ASSERT_TRUE(window->Bguarda->isEnabled()) << "the operator's";

    std::vector<QString> shown;
    bool databaseOpen = false;
    form.RunModal = [&](QDialog& dialog) {
        shown.push_back(dialog.objectName());
        auto* codes = dynamic_cast<TCodConta*>(&dialog);
        if (!codes) return int(QDialog::Rejected);
        EXPECT_EQ(codes->parentWidget(), window) << "owned by the facilities window";
        databaseOpen = form.Database().Connected();
        dialog.show();
        // Code 7 unregistered: refused, nothing queued.
        codes->Min->setEditText(QStringLiteral("7"));
        codes->Button1->click();
        EXPECT_TRUE(codes->isVisible());
        EXPECT_EQ(form.ConsolePart().Facilities().Waiting(), 0u);
        form.Database().Execute(QStringLiteral("insert into cconta (NOME, CONTA) values ('Vendas', '007')"));
        codes->Button1->click();
        EXPECT_FALSE(codes->isVisible()) << "a successful Ok closes it";
        return codes->result();
    };
    password.ok = false;
    window->Bguarda->click();
    EXPECT_TRUE(shown.empty()) << "the password comes first";
    password.ok = true;
    window->Bguarda->click();
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("CodConta")});
    EXPECT_EQ(password.modes, (std::vector<int>{0, 0}));
    EXPECT_TRUE(databaseOpen);
    EXPECT_FALSE(form.Database().Connected()) << "the dialog let the main database go";
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, Text(form, 6, LangSection::CConta));
    prompts_.boxes.clear();

    // Queued, and nothing on the line before the queue's first tick.
    EXPECT_EQ(form.ConsolePart().Facilities().Waiting(), 2u);
    EXPECT_TRUE(timer.enabled);
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    EXPECT_TRUE(exchange.Frames().empty()) << "nothing before the first tick";
    RunQueue(form);
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    EXPECT_EQ(exchange.Frames(),
              (std::vector<ExchangeFrame>{Frame(35, Hex("1B 4A A7")), Frame(34, Hex("00"))}));
    EXPECT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 2u)
        << "the facilities window waits for the result";

    // The exchange takes it: the facilities window says so.
    FacilityResult(')');
    QApplication::processEvents();
    EXPECT_EQ(form.LinkControl().Link()->FacilityReplyTag(), 0u);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, Text(form, 12, LangSection::Senha));
    window->hide();
}

} // namespace
} // namespace rudavi::test
