// The all-extensions window in the program: the "Kavo" and "Ks" commands make it as the grid or as the
// list of busy extensions, a status event from the exchange, over a pseudo-terminal against the fake
// exchange, redraws the one cell it names in the open window, a double click dials on the line, and
// the list takes its names from the phone book's internal entries in "rudavi.mdb".
#include "OnLineMainWindowFixture.h"
#include "config/PabxConfig.h"
#include "console/CellPainter.h"
#include "console/TRamais.h"
#include "link/PabxLink.h"
#include "link/StateTables.h"
#include "shell/TAbreCom.h"
#include "support/Bytes.h"
#include "support/ExchangeLine.h"
#include "support/ManualIntervalTimer.h"
#include "support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>

#include <memory>

namespace rudavi::test {
namespace {

using namespace MonitorCell;

class ExtensionsWindowTest : public OnLineMainWindowFixture {
protected:
    ExtensionsWindowTest() : OnLineMainWindowFixture({.facilityTimer = true}) {}

    // The link-up, the exchange's record of it cleared.
    void LinkUp(TMainForm& form) {
        OnLineMainWindowFixture::LinkUp(form);
        line.exchange.ClearRecords();
    }
    static TRamais* Window(TMainForm& form) {
        return dynamic_cast<TRamais*>(form.Views().View(MonitoringView::Ramais));
    }
    // The picture of the open window with the cell of `code` cut out (white).
    static QImage WithoutCell(const TRamais& window, int code) {
        QImage picture = window.Picture().copy();
        const CellPlace place = GridCellPlace(code, window.ColumnCount());
        for (int y = place.y; y < place.y + kCellHeight; ++y)
            for (int x = place.x; x < place.x + kCellWidth; ++x) picture.setPixel(x, y, 0xFFFFFFFFu);
        return picture;
    }

    // Command 32's data for event 0 (the extension is idle) of extension slot `slot`.
    static QByteArray IdleEvent(uint8_t slot) {
        QByteArray data(1, '\0');
        data.append(char(slot));
        return data;
    }
};

TEST_F(ExtensionsWindowTest, KavoMakesTheGridAndKsTheListOfBusyExtensions) {
    TMainForm& form = StartServer();
    // The window is the program's own: its commands wait only for the link.
    for (const char* item : {"Ks1", "Kavo1", "TodosRamais1"})
        EXPECT_TRUE(form.MenuItem(QString::fromLatin1(item))->property("built").toBool()) << item;
    LinkUp(form);
    form.MenuItem("Kavo1")->trigger();
    TRamais* grid = Window(form);
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->ActiveOnly());
    EXPECT_EQ(grid->windowTitle(), QStringLiteral("Todos os ramais"));
    EXPECT_GT(grid->ColumnCount(), 1);
    form.MenuItem("Ks1")->trigger();
    TRamais* list = Window(form);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->ActiveOnly());
    // Closing the window empties the main window's slot at once.
    list->parentWidget()->close();
    EXPECT_EQ(form.Views().View(MonitoringView::Ramais), nullptr);
}

TEST_F(ExtensionsWindowTest, AStatusEventRedrawsTheCellOfTheOpenWindowAndNoOther) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.MenuItem("Kavo1")->trigger();
    TRamais* window = Window(form);
    ASSERT_NE(window, nullptr);
    const uint8_t slot = form.Config().SlotOfCode(5);
    ASSERT_NE(slot, 255);
    // Codes 5 and 6 are busy in the tables; the window draws them so.
    form.Tables().ExtensionStateTable[5].state = 2;
    form.Tables().ExtensionStateTable[6].state = 2;
    window->DrawAllExtensions();
    const CellPlace cell5 = GridCellPlace(5, window->ColumnCount());
    const CellPlace cell6 = GridCellPlace(6, window->ColumnCount());
    const QRgb busy = CoresToRgb(form.Settings().Cores[2]);
    ASSERT_EQ(window->Picture().pixel(cell5.x + 1, cell5.y + 1), busy);
    const QImage othersBefore = WithoutCell(*window, 5);
    const int drawnBefore = window->CellsDrawn();

    // Command 32, event 0: extension slot `slot` is idle (display state 1).
    ASSERT_TRUE(line.ExchangeSends(32, IdleEvent(slot), kWindowLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return form.Tables().ExtensionStateTable[5].state == kExtStateIdle; },
                          kWindowLimitMs));
    EXPECT_GT(window->CellsDrawn(), drawnBefore);
    EXPECT_EQ(window->Picture().pixel(cell5.x + 1, cell5.y + 1),
              CoresToRgb(form.Settings().Cores[kExtStateIdle]));
    EXPECT_EQ(window->Picture().pixel(cell6.x + 1, cell6.y + 1), busy);
    EXPECT_EQ(WithoutCell(*window, 5), othersBefore) << "no other cell was drawn differently";

    // With the window closed the event reaches no window.
    window->parentWidget()->close();
    ASSERT_EQ(form.Views().View(MonitoringView::Ramais), nullptr);
    ASSERT_TRUE(line.ExchangeSends(32, IdleEvent(slot), kWindowLimitMs));
}

TEST_F(ExtensionsWindowTest, ADoubleClickOnABusyCellDialsOnTheLine) {
    TMainForm& form = StartServer();
    LinkUp(form);
    form.MenuItem("Kavo1")->trigger();
    TRamais* window = Window(form);
    ASSERT_NE(window, nullptr);
    form.Tables().ExtensionStateTable[5].state = 4;
    window->RefreshExtensionCell(5);
    const CellPlace cell = GridCellPlace(5, window->ColumnCount());
    window->PressAt(cell.x + 10, cell.y + 10, Qt::LeftButton);
    window->ReleaseAt(cell.x + 10, cell.y + 10);
    window->DoubleClick();
    ASSERT_TRUE(WaitUntil(
        [&] { return line.exchange.Frames().size() >= 1 && form.LinkControl().Link()->SendQueue().empty(); },
        kWindowLimitMs));
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    EXPECT_EQ(line.exchange.Frames(), (std::vector<ExchangeFrame>{{35, kStationSlot, Hex("52 A4")}}));
}

// ---- the list of busy extensions over the phone book ----------------------------------------------

class ExtensionsListTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        SetUpStation();
        Start();
        // The local database was made at start-up; the phone book gets its internal entries.
        TDaoDatabase& database = form_->Database();
        database.SetConnected(true);
        for (const auto& [number, name] : std::vector<std::pair<QString, QString>>{
                 {Number(7), QStringLiteral("Vendas")},
                 {Number(3), QStringLiteral("Vendas")},
                 {Number(4), QStringLiteral("Adm")},
             })
            database.Execute(
                QStringLiteral("insert into agenda (NOME, NUMERO, INTERNO) values (:n, :m, true)"),
                {{QStringLiteral("n"), name}, {QStringLiteral("m"), number}});
        // An external entry of the same number is not the extension's name.
        database.Execute(
            QStringLiteral("insert into agenda (NOME, NUMERO, INTERNO) values ('Fora', :m, false)"),
            {{QStringLiteral("m"), Number(9)}});
        database.SetConnected(false);
    }
    QString Number(int code) const {
        return form_->Config().ExtensionNumberText(form_->Config().SlotOfCode(code));
    }
    void Busy(int code, uint32_t state = 2) {
        form_->Tables().ExtensionStateTable[size_t(code)].state = state;
    }
    std::unique_ptr<TRamais> MakeList() {
        QWidget* made = form_->Windows().MakeView({MonitoringView::Ramais, 0, true});
        auto* window = dynamic_cast<TRamais*>(made);
        if (!window) delete made;
        return std::unique_ptr<TRamais>(window);
    }
    static std::vector<std::pair<QString, int>> Entries(const TRamais& window) {
        std::vector<std::pair<QString, int>> out;
        std::vector<ActiveEntry> sorted = window.ActiveEntries();
        std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.position < b.position; });
        for (const ActiveEntry& e : sorted) out.emplace_back(e.name, e.code);
        return out;
    }
};

TEST_F(ExtensionsListTest, NamesComeFromTheInternalEntriesAndEqualNamesKeepTheirCodeOrder) {
    // Every other extension is idle, as after the link-up: the list names only the busy ones.
    for (int code = 0; code <= 200; ++code)
        if (form_->Config().SlotOfCode(code) != kNoEntry) Busy(code, kExtStateIdle);
    for (int code : {3, 4, 7, 9}) Busy(code);
    std::unique_ptr<TRamais> window = MakeList();
    ASSERT_NE(window, nullptr);
    window->resize(400, 300);
    window->DrawAllExtensions();
    // The fallback's leading blanks sort it before the names.
    const QString fallback9 = QStringLiteral("     Ramal: ") + Number(9);
    EXPECT_EQ(Entries(*window), (std::vector<std::pair<QString, int>>{
                                    {fallback9, 9},
                                    {QStringLiteral("Adm"), 4},
                                    {QStringLiteral("Vendas"), 3},
                                    {QStringLiteral("Vendas"), 7},
                                }));
}

TEST_F(ExtensionsListTest, AnIdleExtensionLeavesAndANewlyBusyOneWaitsForTheNextFullRedraw) {
    for (int code : {3, 4, 7}) Busy(code);
    std::unique_ptr<TRamais> window = MakeList();
    ASSERT_NE(window, nullptr);
    window->resize(400, 300);
    window->DrawAllExtensions();
    Busy(4, kExtStateIdle);
    window->RefreshExtensionCell(4);
    EXPECT_EQ(Entries(*window), (std::vector<std::pair<QString, int>>{{QStringLiteral("Vendas"), 3},
                                                                      {QStringLiteral("Vendas"), 7}}));
    Busy(9);
    window->RefreshExtensionCell(9);
    EXPECT_EQ(window->ActiveEntries().size(), 2u) << "not before the next full redraw";
    window->DrawAllExtensions();
    EXPECT_EQ(window->ActiveEntries().size(), 3u);
}

} // namespace
} // namespace rudavi::test
