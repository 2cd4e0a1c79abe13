// The cell detail popup and the phone book in the program on line against the fake exchange: a right
// click on a trunk cell asks the exchange with command 29, its command-30 reply shows the popup with
// the Portuguese texts and the phone book's names, a release over the main window closes it, and a
// station that answers no trunk group sees it only when its own extension takes part. The console's
// phone-book key opens the phone book window.
#include "OnLineMainWindowFixture.h"
#include "console/MonitorGrid.h"
#include "console/PhoneBook.h"
#include "console/TAgenda.h"
#include "console/TClickDireita.h"
#include "console/TTroncos.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "link/StateTables.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>

namespace rudavi::test {
namespace {

class CellDetailsOnLineTest : public OnLineMainWindowFixture {
protected:
    CellDetailsOnLineTest() : OnLineMainWindowFixture({.size = {1100, 800}}) {}

    void SetUp() override {
        OnLineMainWindowFixture::SetUp();
        // This station answers trunk group 0 by day and by night: it is an attendant.
        exchangeConfig.SetTrunkGroupDayAttendant(0, kStationSlot);
        exchangeConfig.SetTrunkGroupNightAttendant(0, kStationSlot);
        image = exchangeConfig.ImageBytes();
        UseStation(kStationSlot);
    }

    void PutEntry(TMainForm& form, const QString& name, const QString& number, bool internal) {
        PhoneBookConnection connected(form.Database());
        SqliteStatement insert = form.Database().PrepareSql(
            QStringLiteral("insert into agenda (NOME, NUMERO, INTERNO) values (:nome, :numero, :interno)"));
        insert.Bind(0, name);
        insert.Bind(1, number);
        insert.Bind(2, internal);
        insert.Execute();
    }

    // A right click on trunk cell `t` of the all-trunks window; the exchange's request heard.
    TClickDireita* RightClickTrunk(TMainForm& form, int t) {
        auto* trunks = dynamic_cast<TTroncos*>(form.Views().View(MonitoringView::Troncos));
        if (!trunks) return nullptr;
        // Inside the cell, clear of its edge.
        const MonitorCell::CellPlace place = MonitorGrid::RowPlace(t, trunks->ColumnCount());
        const size_t before = line.FramesOf(29);
        trunks->PressAt(place.x + 10, place.y + 10, Qt::RightButton);
        if (!WaitUntil([&] { return line.FramesOf(29) > before; }, kWindowLimitMs)) return nullptr;
        return dynamic_cast<TClickDireita*>(form.ConsolePart().DetailPopup());
    }
};

TEST_F(CellDetailsOnLineTest, TheExchangesReplyShowsThePopupWithPhoneBookNames) {
    TMainForm& form = StartServer();
    LinkUp(form);
    PutEntry(form, QStringLiteral("Caixa"), stationId, true);
    PutEntry(form, QStringLiteral("Ana"), QStringLiteral("0114"), false);
    form.MenuItem("TodosodTroncos1")->trigger();
    QApplication::processEvents();
    const int e = exchangeConfig.ExtensionCount();

    TClickDireita* popup = RightClickTrunk(form, 5);
    ASSERT_NE(popup, nullptr);
    const ExchangeFrame* asked = nullptr;
    for (const ExchangeFrame& frame : exchange.Frames())
        if (frame.command == 29) asked = &frame;
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->data, QByteArray(1, char(e + 5)));
    EXPECT_FALSE(popup->isVisible());

    // Trunk 6 talks to this station's extension; the caller's number is 0114.
    QByteArray reply(1, char(e + 5));
    reply += char(222);
    reply += char(kStationSlot);
    reply += Hex("E6 0A 01 01 04 00 00 00 00 00 00");
    ASSERT_TRUE(line.ExchangeSends(30, reply, kWindowLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return popup->isVisible(); }, kWindowLimitMs));
    EXPECT_EQ(popup->Text(), QStringLiteral("Tronco 6 (0114) [Ana]\r\nTronco em conversa com Ramal ") +
                                 stationId + QStringLiteral("."));
    popup->grab().save(QStringLiteral("/tmp/i29-popup-online.png"));

    // A release over the main window closes it.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), form.mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &release);
    EXPECT_FALSE(popup->isVisible());

    // An extension cell carries its phone-book name in its header; a reply about another cell is dropped.
    form.MonitoringHosts().ShowCellDetails(kStationSlot, QPoint(50, 50));
    ASSERT_TRUE(line.ExchangeSends(30, QByteArray(1, char(kStationSlot + 1)), kWindowLimitMs));
    QApplication::processEvents();
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(CellDetailsOnLineTest, AStationThatAnswersNoTrunkGroupSeesOnlyCallsOfItsOwnExtension) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.State().notAttendant = 1;
    form.MenuItem("TodosodTroncos1")->trigger();
    QApplication::processEvents();
    const char cell = char(exchangeConfig.ExtensionCount() + 2);

    TClickDireita* popup = RightClickTrunk(form, 2);
    ASSERT_NE(popup, nullptr);
    QByteArray other(1, cell);
    other += char(222);
    other += char(kStationSlot + 1);
    ASSERT_TRUE(line.ExchangeSends(30, other, kWindowLimitMs));
    QApplication::processEvents();
    EXPECT_FALSE(popup->isVisible());

    ASSERT_NE(RightClickTrunk(form, 2), nullptr);
    QByteArray own(1, cell);
    own += char(222);
    own += char(kStationSlot);
    ASSERT_TRUE(line.ExchangeSends(30, own, kWindowLimitMs));
    EXPECT_TRUE(WaitUntil([&] { return popup->isVisible(); }, kWindowLimitMs));
}

TEST_F(CellDetailsOnLineTest, ThePhoneBookKeyOpensThePhoneBook) {
    TMainForm& form = StartServer();
    LinkUp(form);
    PutEntry(form, QStringLiteral("Ana"), QStringLiteral("0114"), false);
    QAction* item = form.MenuItem("Agenda1");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    auto* agenda = dynamic_cast<TAgenda*>(form.ConsolePart().ConsoleWindowOf(ConsoleWindow::Agenda));
    ASSERT_NE(agenda, nullptr);
    EXPECT_TRUE(agenda->isVisible());
    EXPECT_EQ(agenda->windowTitle(), QStringLiteral("Agenda"));
    EXPECT_TRUE(agenda->DialButton()->isEnabled());
    agenda->grab().save(QStringLiteral("/tmp/i29-agenda-online.png"));
    agenda->close();
}

} // namespace
} // namespace rudavi::test
