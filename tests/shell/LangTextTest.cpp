// Language texts: the language list, the holder's lookups, the splash text and the translation of
// the main window's captions.
#include "shell/LangText.h"
#include "shell/MenuCaptions.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rudavi;

namespace {

// Each test writes its files into a fresh temporary program folder, so every test begins with no
// files at all.
class LangTextTest : public ::testing::Test {
protected:
    // Put creates any missing parent folders before writing. An ASSERT failure here leaves only
    // Put, not the calling test.
    void Put(const QString& relative, const QByteArray& bytes) {
        const QString path = folder_.FilePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir_;
    // folder_ is declared after dir_, so it is built from the temporary directory's path only once
    // that directory exists.
    ProgramFolder folder_{dir_.path()};
};

TEST_F(LangTextTest, TextsAreLookedUpBySectionAndNumber) {
    // lang.ini maps each language number to a display name in [Langs] and to a file in [LangFile].
    Put("ini/lang.ini", "[Langs]\n0=Português\n1=English\n[LangFile]\n0=lang_por.ini\n1=lang_eng.ini\n");
    // Key 2 is written only under the lower-case [gmss], so finding it shows that sections match
    // without regard to case.
    Put("ini/lang_por.ini", "[GMss]\n1=&Ok\n53=Converter?\n[gmss]\n2=&Cancelar\n[Range]\n0=Faixa\n[PrgStts]"
                            "\n6=Ramais do grupo\n");
    Put("ini/lang_eng.ini", "[GMss]\n1=&Ok (en)\n");
    LangText texts(folder_, 0);
    EXPECT_EQ(texts.GetLangText(1, LangSection::GMss), "&Ok");
    EXPECT_EQ(texts.GetLangText(2, LangSection::GMss),
              "&Cancelar"); // the section's name matches without case
    EXPECT_EQ(texts.GetLangText(0, LangSection::Range), "Faixa");
    EXPECT_EQ(texts.GetLangText(6, 22), "Ramais do grupo"); // by index: 22 is PrgStts
    // Here the question is the open file's GMss 53.
    EXPECT_EQ(texts.ConversionQuestion(), "Converter?");
    EXPECT_EQ(LangText::LanguageNames(folder_), QStringList({QString::fromUtf8("Português"), "English"}));

    // The same object switches files. Later lookups read the English file.
    texts.OpenLanguageFile(1); // the settings dialog picks another language: reopened in place
    EXPECT_EQ(texts.GetLangText(1, LangSection::GMss), "&Ok (en)");
    // The English file has no GMss 53, and the empty result shows that a missing key does not fall
    // back to the Portuguese file.
    EXPECT_EQ(texts.ConversionQuestion(), "");
    EXPECT_TRUE(texts.FileName().endsWith("/ini/lang_eng.ini"));
}

TEST_F(LangTextTest, MissingFilesSectionsAndKeysGiveTheEmptyText) {
    LangText none(folder_, 0); // neither lang.ini nor a language file
    EXPECT_EQ(none.GetLangText(1, LangSection::GMss), "");
    EXPECT_TRUE(LangText::LanguageNames(folder_).isEmpty());

    Put("ini/lang_por.ini", "[GMss]\n1=&Ok\n");
    LangText texts(folder_, 0);
    EXPECT_EQ(texts.GetLangText(999, LangSection::GMss), ""); // missing key
    EXPECT_EQ(texts.GetLangText(1, LangSection::Menu), "");   // missing section
    // 38 is the last index (Range), so 39 lies past the table, as -1 lies before it.
    EXPECT_EQ(texts.GetLangText(1, 15), "");                  // the unused slot
    EXPECT_EQ(texts.GetLangText(1, -1), "");                  // outside the table
    EXPECT_EQ(texts.GetLangText(1, 39), "");
}

TEST_F(LangTextTest, ALanguageWithoutAnEntryUsesThePortugueseFile) {
    // Only language 1 is listed. Language 0, language 7 and language -1 have no entry, and each
    // falls back to lang_por.ini.
    Put("ini/lang.ini", "[LangFile]\n1=lang_eng.ini\n");
    Put("ini/lang_por.ini", "[GMss]\n1=por\n");
    Put("ini/lang_eng.ini", "[GMss]\n1=eng\n");
    for (const int number : {0, 7, -1}) {
        LangText texts(folder_, number);
        EXPECT_EQ(texts.GetLangText(1, LangSection::GMss), "por") << number;
        EXPECT_TRUE(texts.FileName().endsWith("/ini/lang_por.ini")) << number;
    }
}

TEST_F(LangTextTest, TheSplashTextFollowsTheLanguageOfTheSettings) {
    Put("ini/lang.ini", "[LangFile]\n1=lang_eng.ini\n");
    Put("ini/lang_por.ini", "[GMss]\n7=Carregando...\n");
    Put("ini/lang_eng.ini", "[GMss]\n7=Loading...\n");
    EXPECT_EQ(ReadSplashText(folder_), "Carregando..."); // no settings file: language 0
    // The settings file's cfg language key chooses the splash's language file.
    Put("ini/rudavi.ini", "[cfg]\nlanguage=1\n");
    EXPECT_EQ(ReadSplashText(folder_), "Loading...");
}

TEST(LangSectionTest, TheTableHasTheFixedIndices) {
    EXPECT_EQ(LangSectionName(0), "GMss");
    EXPECT_EQ(LangSectionName(static_cast<int>(LangSection::Menu)), "Menu");
    EXPECT_EQ(LangSectionName(15), "");
    EXPECT_EQ(LangSectionName(16), "PrgCfgOr");
    EXPECT_EQ(LangSectionName(33), "Modem");
    EXPECT_EQ(LangSectionName(38), "Range");
    EXPECT_EQ(LangSectionIndex("TrSenha"), 36);
    EXPECT_EQ(LangSectionIndex(""), -1);
    EXPECT_EQ(LangSectionIndex("Nada"), -1);
}

// A main window that records what the translation does to it.
class RecordingWindow : public MainWindowCaptions {
public:
    void SetMenuCaption(const QString& item, const QString& caption) override { menus[item] = caption; }
    void SetControlHint(const QString& control, const QString& hint) override { hints[control] = hint; }
    bool IsViewOpen(MonitoringView view, int board) const override { return open.contains(Key(view, board)); }
    void SetViewCaption(MonitoringView view, int board, const QString& caption) override {
        views[Key(view, board)] = caption;
    }
    // Views are keyed as "<view's integer>/<board>". For example, a view with value 2 on board 14
    // gives "2/14".
    static QString Key(MonitoringView view, int board) {
        return QString::number(static_cast<int>(view)) + u'/' + QString::number(board);
    }
    QMap<QString, QString> menus, hints, views;
    QStringList open;
};

class CaptionsTest : public LangTextTest {
protected:
    void SetUp() override {
        // No lang.ini is written, so language 0 falls back to lang_por.ini.
        Put("ini/lang_por.ini", "[Menu]\n0=&Arquivo\n17=&Abre\n33=&&Gan&cho\n49=&Novo\n108=Importa &20\n"
                                "[GMss]\n16=Serviço &noturno\n[PrgStts]\n0=Todos os ramais\n5=Troncos do "
                                "feixe\n6=Ramais do grupo\n");
    }
};

TEST_F(CaptionsTest, MenuItemsTakeTheirCaptionsAndMissingOnesGoEmpty) {
    LangText texts(folder_, 0);
    RecordingWindow window;
    TranslateMenuCaptions(window, texts);
    // Every item of the menu table is set, even those whose text is missing, which leaves no old
    // caption behind.
    EXPECT_EQ(window.menus.size(), 106);
    EXPECT_EQ(window.menus["arquivo1"], "&Arquivo");
    EXPECT_EQ(window.menus["Abre1"], "&Abre");
    EXPECT_EQ(window.menus["N20to211"], "Importa &20");
    EXPECT_EQ(window.menus["TileV1"], ""); // 88: no text in the file
    // The keys are item names, never the texts' numbers.
    EXPECT_FALSE(window.menus.contains("44"));
}

TEST_F(CaptionsTest, HintsAreTheCaptionsWithoutAnyAmpersand) {
    LangText texts(folder_, 0);
    RecordingWindow window;
    SetToolHints(window, texts);
    EXPECT_EQ(window.hints["ToolButton2"], "Abre");
    // "&&Gan&cho" loses all three ampersands, the doubled pair included.
    EXPECT_EQ(window.hints["ToolButton6"], "Gancho"); // every "&" removed, not only the first
    EXPECT_EQ(window.hints["ToolButton1"], "Novo");
    EXPECT_EQ(window.hints["Image2"], QString::fromUtf8("Serviço noturno"));
    EXPECT_EQ(window.hints["ImageInternet"], "");
    EXPECT_EQ(window.hints.size(), 13);
    EXPECT_EQ(RemoveAccessKeys("&&a&b&"), "ab");
}

TEST_F(CaptionsTest, OnlyOpenViewsAreCaptioned) {
    LangText texts(folder_, 0);
    RecordingWindow window;
    TranslateViewCaptions(window, texts);
    // Only views that IsViewOpen reports are given a caption.
    EXPECT_TRUE(window.views.isEmpty()); // nothing open: nothing touched

    window.open = {RecordingWindow::Key(MonitoringView::Ramais, 0),
                   RecordingWindow::Key(MonitoringView::HuntGroupBoard, 14),
                   RecordingWindow::Key(MonitoringView::TrunkGroupBoard, 3)};
    TranslateViewCaptions(window, texts);
    EXPECT_EQ(window.views.size(), 3);
    EXPECT_EQ(window.views[RecordingWindow::Key(MonitoringView::Ramais, 0)], "Todos os ramais");
    // A board's view gets its text followed by a space and the board number: the file's "Ramais do
    // grupo" becomes "Ramais do grupo 14".
    EXPECT_EQ(window.views[RecordingWindow::Key(MonitoringView::HuntGroupBoard, 14)], "Ramais do grupo 14");
    EXPECT_EQ(window.views[RecordingWindow::Key(MonitoringView::TrunkGroupBoard, 3)], "Troncos do feixe 3");
}

} // namespace
