// The translation of the main window's captions from the language file.
#include "shell/MenuCaptions.h"
#include "settings/LangText.h"
#include "support/LangFilesFixture.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

using namespace rudavi;

namespace {

// A main window that records what the translation does to it.
class RecordingWindow : public MainWindowCaptions {
public:
    // Captions are keyed by the menu item's name, so a second caption for the same item replaces
    // the first.
    void SetMenuCaption(const QString& item, const QString& caption) override { menus[item] = caption; }
    void SetControlHint(const QString& control, const QString& hint) override { hints[control] = hint; }
    // Only the keys listed in open count as open, so each test chooses which views the translation
    // may touch.
    bool IsViewOpen(MonitoringView view, int board) const override { return open.contains(Key(view, board)); }
    void SetViewCaption(MonitoringView view, int board, const QString& caption) override {
        views[Key(view, board)] = caption;
    }
    // The key joins the view's number and the board with a slash: a view numbered 2 on board 14
    // gives "2/14".
    static QString Key(MonitoringView view, int board) {
        return QString::number(static_cast<int>(view)) + u'/' + QString::number(board);
    }
    QMap<QString, QString> menus, hints, views;
    QStringList open;
};

class CaptionsTest : public test::LangFilesFixture {
protected:
    // The language file gives only some entries: Menu 88 is absent, and Menu 33 holds a doubled
    // and a single ampersand so that the hint test sees every one removed.
    void SetUp() override {
        Put("ini/lang_por.ini", "[Menu]\n0=&Arquivo\n17=&Abre\n33=&&Gan&cho\n49=&Novo\n108=Importa &20\n"
                                "[GMss]\n16=Serviço &noturno\n[PrgStts]\n0=Todos os ramais\n5=Troncos do "
                                "feixe\n6=Ramais do grupo\n");
    }
};

TEST_F(CaptionsTest, MenuItemsTakeTheirCaptionsAndMissingOnesGoEmpty) {
    LangText texts(folder_, 0);
    RecordingWindow window;
    TranslateMenuCaptions(window, texts);
    // The map holds every item the translation sets, including those left empty, so its size
    // counts the items and not the texts found.
    EXPECT_EQ(window.menus.size(), 106);
    EXPECT_EQ(window.menus["arquivo1"], "&Arquivo");
    EXPECT_EQ(window.menus["Abre1"], "&Abre");
    EXPECT_EQ(window.menus["N20to211"], "Importa &20");
    EXPECT_EQ(window.menus["TileV1"], ""); // 88: no text in the file
    // Items are recorded by their names and never by the numbers in the file.
    EXPECT_FALSE(window.menus.contains("44"));
}

TEST_F(CaptionsTest, HintsAreTheCaptionsWithoutAnyAmpersand) {
    LangText texts(folder_, 0);
    RecordingWindow window;
    SetToolHints(window, texts);
    EXPECT_EQ(window.hints["ToolButton2"], "Abre");
    EXPECT_EQ(window.hints["ToolButton6"], "Gancho"); // every "&" removed, not only the first
    EXPECT_EQ(window.hints["ToolButton1"], "Novo");
    EXPECT_EQ(window.hints["Image2"], QString::fromUtf8("Serviço noturno"));
    EXPECT_EQ(window.hints["ImageInternet"], "");
    EXPECT_EQ(window.hints.size(), 13);
    // Doubled ampersands are dropped as well, and so is a trailing one: "&&a&b&" becomes "ab".
    EXPECT_EQ(RemoveAccessKeys("&&a&b&"), "ab");
}

TEST_F(CaptionsTest, OnlyOpenViewsAreCaptioned) {
    LangText texts(folder_, 0);
    RecordingWindow window;
    TranslateViewCaptions(window, texts);
    EXPECT_TRUE(window.views.isEmpty()); // nothing open: nothing touched

    // Board views take their caption from the PrgStts text followed by the board's number, as in
    // "Ramais do grupo 14".
    window.open = {RecordingWindow::Key(MonitoringView::Ramais, 0),
                   RecordingWindow::Key(MonitoringView::HuntGroupBoard, 14),
                   RecordingWindow::Key(MonitoringView::TrunkGroupBoard, 3)};
    TranslateViewCaptions(window, texts);
    EXPECT_EQ(window.views.size(), 3);
    EXPECT_EQ(window.views[RecordingWindow::Key(MonitoringView::Ramais, 0)], "Todos os ramais");
    EXPECT_EQ(window.views[RecordingWindow::Key(MonitoringView::HuntGroupBoard, 14)], "Ramais do grupo 14");
    EXPECT_EQ(window.views[RecordingWindow::Key(MonitoringView::TrunkGroupBoard, 3)], "Troncos do feixe 3");
}

} // namespace
