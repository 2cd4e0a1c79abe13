// The cell detail popup as a window: the request it sends, the header held until the reply, the bold
// first line, when the reply shows it (a monitoring window waits for it; an attendant, or the own
// extension takes part), where it is placed, and the click that closes it. Model 72 (E = 40, T = 34);
// RClick text n is "Kn".
#include "console/TClickDireita.h"
#include "config/PabxConfig.h"
#include "console/CellDetailHost.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTableManager.h"
#include "link/StateTables.h"
#include "support/Bytes.h"
#include "support/StandardConfig.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

namespace rudavi::test {
namespace {

// Host for the popup: model 72 image, a phone book that names extension 4 "Caixa" and the external
// 0114 "Ana", station 7 as its own, and a record of the commands sent.
class FakeCellDetailHost : public CellDetailHost {
public:
    FakeCellDetailHost() {
        test::LoadStandardImage(config, 72);
        // A phone book with one extension and one external number.
        const QString file = dir.filePath(QStringLiteral("rudavi.mdb"));
        database.CreateMdbFile(file);
        database.SetDatabase(file);
        database.SetConnected(true);
        TDaoTableManager manager(&database);
        manager.TableName = QStringLiteral("agenda");
        manager.FieldDefs().Add(QStringLiteral("AGENDANO"), ftAutoInc);
        manager.FieldDefs().Add(QStringLiteral("NOME"), ftString, 50);
        manager.FieldDefs().Add(QStringLiteral("NUMERO"), ftString, 20);
        manager.FieldDefs().Add(QStringLiteral("INTERNO"), ftBoolean);
        manager.BuildTable();
        SqliteStatement insert = database.PrepareSql(
            QStringLiteral("insert into agenda (NOME, NUMERO, INTERNO) values (:nome, :numero, :interno)"));
        for (const auto& [name, number, internal] :
             {std::tuple{QStringLiteral("Caixa"), config.ExtensionNumberText(4), true},
              std::tuple{QStringLiteral("Ana"), QStringLiteral("0114"), false}}) {
            // Reset lets the one prepared insert be bound and run again for the second row.
            insert.Reset();
            insert.Bind(0, name);
            insert.Bind(1, number);
            insert.Bind(2, internal);
            insert.Execute();
        }
        database.SetConnected(false);
    }
    const PabxConfig& Config() override { return config; }
    const StateTables& Tables() override { return tables; }
    int OwnStation() override { return ownStation; }
    QString Text(int n) override { return QStringLiteral("K%1").arg(n); }
    TDaoDatabase& Database() override { return database; }
    void SendToPabx(uint8_t command, const QByteArray& data) override { sent.emplace_back(command, data); }
    bool DetailPopupPending() override { return pending; }
    void SetDetailPopupPending(bool value) override { pending = value; }
    bool NotAttendantStation() override { return notAttendant; }
    QRect MainWindowFrame() override { return frame; }

    QTemporaryDir dir;
    PabxConfig config;
    StateTables tables;
    TDaoDatabase database;
    int ownStation = 7;
    std::vector<std::pair<int, QByteArray>> sent;
    // The flag the popup reads when a reply arrives and clears when it closes.
    bool pending = false;
    bool notAttendant = false;
    // The main window's frame, against which the popup's position is checked.
    QRect frame{0, 0, 800, 600};
};

class TClickDireitaTest : public ::testing::Test {
protected:
    // A right click on `slot` as a monitoring window makes it.
    void RightClick(int slot, int x = 100, int y = 100) {
        host.pending = true;
        popup.ShowCellDetails(slot, x, y);
    }
    QString Shown() const { return popup.Memo()->toPlainText(); }
    // True only if every fragment of the first block is bold and the block has text, so an empty
    // popup never counts as having a bold header.
    bool FirstLineBold() const {
        const QTextBlock block = popup.Memo()->document()->firstBlock();
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().fontWeight() != QFont::Bold) return false;
        return block.isValid() && !block.text().isEmpty();
    }

    FakeCellDetailHost host;
    TClickDireita popup{host};
};

TEST_F(TClickDireitaTest, ARightClickAsksTheExchangeAndTheReplyShowsTheBoldHeader) {
    RightClick(3);
    ASSERT_EQ(host.sent.size(), 1u);
    // Command 29 carries just the clicked slot, 3 here.
    EXPECT_EQ(host.sent[0].first, 29);
    EXPECT_EQ(ToHex(host.sent[0].second), "03");
    EXPECT_FALSE(popup.isVisible()); // shown only when the exchange answers
    popup.OnCellDetails(Hex("03"));
    EXPECT_TRUE(popup.isVisible());
    const QString number = host.config.ExtensionNumberText(3);
    // Text keeps the CRLF line break, while the memo shows it as a plain newline.
    EXPECT_EQ(popup.Text(), QStringLiteral("K0 ") + number + QStringLiteral("\r\n."));
    EXPECT_EQ(Shown(), QStringLiteral("K0 ") + number + QStringLiteral("\n."));
    EXPECT_TRUE(FirstLineBold());
    // The popup keeps its own size while the text fits.
    EXPECT_EQ(popup.height(), 70); // two lines fit the popup's own size
    EXPECT_EQ(popup.Memo()->document()->lastBlock().charFormat().fontWeight(), QFont::Normal);
    const QTextBlock second = popup.Memo()->document()->firstBlock().next();
    EXPECT_NE(second.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    popup.grab().save(QStringLiteral("/tmp/i29-popup-extension.png"));
}

TEST_F(TClickDireitaTest, NamesComeFromThePhoneBook) {
    RightClick(4);
    popup.OnCellDetails(Hex("04"));
    EXPECT_EQ(popup.Text(),
              QStringLiteral("K0 ") + host.config.ExtensionNumberText(4) + QStringLiteral(" [Caixa]\r\n."));
    RightClick(45);
    // Slot 45 is trunk index 5 past E = 40, shown as trunk 6.
    popup.OnCellDetails(Hex("2D E6 0A 01 01 04 00 00 00 00 00 00"));
    // The number joined the header: nothing else was said, so the trunk is idle.
    EXPECT_EQ(popup.Text(), QStringLiteral("K1 6 (0114) [Ana]\r\nK1 K14."));
    EXPECT_TRUE(FirstLineBold());
    EXPECT_EQ(popup.Memo()->document()->firstBlock().text(), QStringLiteral("K1 6 (0114) [Ana]"));
    // The popup gives back the connection it opened for the name look-up.
    EXPECT_FALSE(host.database.Connected());
}

TEST_F(TClickDireitaTest, ATrunkCellWithoutItemsSaysItIsIdle) {
    RightClick(45);
    popup.OnCellDetails(Hex("2D"));
    EXPECT_EQ(popup.Text(), QStringLiteral("K1 6\r\nK1 K14."));
    // The idle text follows the state table entry for trunk index 5, so the same empty reply now
    // reads differently.
    host.tables.TrunkStateTable[5] = 20;
    popup.OnCellDetails(Hex("2D"));
    EXPECT_EQ(popup.Text(), QStringLiteral("K1 6\r\nK1 K26."));
}

TEST_F(TClickDireitaTest, ALongReplyWrapsInsideThePopup) {
    RightClick(45);
    popup.OnCellDetails(Hex("2D D8 05 29 E6 0A 01 01 04 00 00 00 00 00 00 DF E0"));
    EXPECT_EQ(popup.Text(), QStringLiteral("K1 6 (0114) [Ana]\r\nK1 K2 K0 ") +
                                host.config.ExtensionNumberText(5) +
                                QStringLiteral(" K3 K1 2 K4, K1 K10, K1 K11."));
    popup.grab().save(QStringLiteral("/tmp/i29-popup-trunk.png"));
    // Longer than the popup's three lines: it grows and nothing is hidden.
    popup.OnCellDetails(Hex("2D D8 05 29 DF E0 DF E0 DF E0 DF E0 DF E0 DF E0 DF E0"));
    // Grows past 70 and keeps the whole document inside the viewport.
    EXPECT_GT(popup.height(), 70);
    EXPECT_GE(popup.Memo()->viewport()->height(), int(popup.Memo()->document()->size().height()));
    popup.grab().save(QStringLiteral("/tmp/i29-popup-long.png"));
}

TEST_F(TClickDireitaTest, WhenTheReplyShowsThePopup) {
    struct Row {
        const char* name;
        bool pending;
        bool notAttendant;
        const char* reply;
        bool shown;
    };
    const Row rows[] = {
        {"an attendant", true, false, "03", true},
        {"no monitoring window waits", false, false, "03", false},
        {"a reply about another cell", true, false, "04", false},
        {"an empty reply", true, false, "", false},
        {"not an attendant", true, true, "03 DE 05", false},
        {"not an attendant, own station rings", true, true, "03 DE 07", true},
        {"not an attendant, own station's cell", true, true, "", false},
    };
    for (const Row& row : rows) {
        popup.hide();
        // The request goes out first, and the pending and attendant flags are set only afterwards,
        // so the flags at reply time decide. A reply about another cell, or an empty one, is never
        // shown.
        popup.ShowCellDetails(3, 10, 10);
        host.pending = row.pending;
        host.notAttendant = row.notAttendant;
        popup.OnCellDetails(Hex(row.reply));
        EXPECT_EQ(popup.isVisible(), row.shown) << row.name;
    }
    // Its own cell on a station that answers no trunk group.
    popup.hide();
    // On a station that is not an attendant, a reply about its own cell 7 is shown even though it
    // names no other station.
    RightClick(7);
    host.notAttendant = true;
    popup.OnCellDetails(Hex("07"));
    EXPECT_TRUE(popup.isVisible());
}

TEST_F(TClickDireitaTest, ThePopupGoesLeftOfTheClickWhenItWouldPassTheMainWindow) {
    host.frame = QRect(0, 0, 600, 400);
    RightClick(3, 100, 80);
    // There is room to the right, so the popup sits at the click.
    EXPECT_EQ(popup.pos(), QPoint(100, 80));
    RightClick(3, 500, 80);
    // Past the frame's right edge, the popup moves left by its width plus 10 pixels.
    EXPECT_EQ(popup.pos(), QPoint(500 - 10 - popup.width(), 80));
    // No room on the left: it stays at the click.
    host.frame = QRect(300, 0, 300, 400);
    RightClick(3, 500, 80);
    EXPECT_EQ(popup.pos(), QPoint(500, 80));
}

TEST_F(TClickDireitaTest, AClickOnThePopupClosesItAndClearsThePendingFlag) {
    RightClick(3);
    popup.OnCellDetails(Hex("03"));
    ASSERT_TRUE(popup.isVisible());
    QWidget* viewport = popup.Memo()->viewport();
    // A left-button release on the memo's viewport is enough to close the popup and clear the
    // pending flag.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(host.pending);
    // The main window's release closes it through ClosePopup.
    RightClick(3);
    popup.OnCellDetails(Hex("03"));
    ASSERT_TRUE(popup.IsShown());
    // The same close, reached from the main window's own release.
    popup.ClosePopup();
    EXPECT_FALSE(popup.IsShown());
    EXPECT_FALSE(host.pending);
}

} // namespace
} // namespace rudavi::test
