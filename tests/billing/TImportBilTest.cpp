#include "billing/TImportBil.h"
#include "billing/BillingTestSupport.h"
#include "billing/FakeOlderDatabaseReader.h"
#include "config/ScriptedPrompts.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "support/BillingTable.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

struct WindowFixture : CaptureFixture {
    FakeOlderDatabaseReader reader;
    ScriptedPrompts prompts;
    LangText lang{ProgramFolder(QStringLiteral(RUDAVI_SOURCE_DIR "/data")), 0};
    std::unique_ptr<TImportBil> window;

    explicit WindowFixture(QStringList onDisk = {"Bil2009.mdb", "Mod2009.mdb"}) {
        TwoOlderFiles(reader);
        for (const QString& name : onDisk) {
            QFile file(Path(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        window = std::make_unique<TImportBil>(
            ImportBilContext{reader, folder, dbBilhete, bilheteT, lang, prompts});
        window->FormShow();
    }
    QTreeWidgetItem* Node(int file, int table = -1) {
        QTreeWidgetItem* f = window->TreeView1->topLevelItem(file);
        return table < 0 ? f : f->child(table);
    }
    void Click(QTreeWidgetItem* item) {
        window->TreeView1->setCurrentItem(item);
        window->TreeView1Click();
    }
    // The marks in tree order, files in capitals: "F1 t1 t1 F1 t1".
    std::string Marks() {
        std::string out;
        for (int f = 0; f < window->TreeView1->topLevelItemCount(); ++f) {
            out += (out.empty() ? "F" : " F") + std::to_string(TImportBil::Mark(Node(f)));
            for (int t = 0; t < Node(f)->childCount(); ++t)
                out += " t" + std::to_string(TImportBil::Mark(Node(f, t)));
        }
        return out;
    }
    // RUDAVI_GRAB_DIR=/some/folder saves the window's picture there, to look at.
    void Grab(const char* name) {
        const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
        if (dir.isEmpty()) return;
        window->show();
        window->grab().save(dir + QLatin1Char('/') + QLatin1String(name));
    }
};

TEST(TImportBil, ShowsTheOlderFilesWithTheirTablesAllChosen) {
    WindowFixture f({"Mod2009.mdb", "Bil2009.mdb", "Bil2010.mdb"});
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("Importar bilhetagem anterior"));
    ASSERT_EQ(f.window->TreeView1->topLevelItemCount(), 2);
    EXPECT_EQ(f.Node(0)->text(0), QStringLiteral("Bil2009.mdb"));
    EXPECT_EQ(f.Node(0, 0)->text(0), QStringLiteral("janeiro"));
    EXPECT_EQ(f.Node(0, 1)->text(0), QStringLiteral("fevereiro"));
    EXPECT_EQ(f.Node(1)->text(0), QStringLiteral("Mod2009.mdb"));
    EXPECT_EQ(f.Marks(), "F1 t1 t1 F1 t1");
    EXPECT_EQ(f.window->TreeView1->indentation(), 30);
    EXPECT_TRUE(f.Node(0)->isExpanded());
    // Bil2010.mdb cannot be read: told by name, left out.
    ASSERT_EQ(f.prompts.Count(ScriptedPrompts::Kind::Error), 1);
    EXPECT_TRUE(f.prompts.boxes[0].text.contains(QStringLiteral("Bil2010.mdb")));
    EXPECT_EQ(f.prompts.boxes[0].caption, QStringLiteral("Rudavi"));
    f.Grab("importbil-files.png");
}

TEST(TImportBil, MarkingRules) {
    WindowFixture f;
    // A file passes its mark to its own tables only.
    f.Click(f.Node(0));
    EXPECT_EQ(f.Marks(), "F0 t0 t0 F1 t1");
    // Marking a table marks its file.
    f.Click(f.Node(0, 1));
    EXPECT_EQ(f.Marks(), "F1 t0 t1 F1 t1");
    // Unmarking a file's last chosen table unmarks the file; not before.
    f.Click(f.Node(0, 0));
    f.Click(f.Node(0, 1));
    EXPECT_EQ(f.Marks(), "F1 t1 t0 F1 t1");
    f.Click(f.Node(0, 0));
    EXPECT_EQ(f.Marks(), "F0 t0 t0 F1 t1");
    // No current node: nothing.
    f.window->TreeView1->setCurrentItem(nullptr);
    f.window->TreeView1Click();
    EXPECT_EQ(f.Marks(), "F0 t0 t0 F1 t1");
}

TEST(TImportBil, TheQuestionGivesTheCountsAndNoKeepsTheWindow) {
    WindowFixture f;
    f.Click(f.Node(0, 1));
    f.prompts.answers = {false};
    f.window->Button1Click();
    ASSERT_EQ(f.prompts.Count(ScriptedPrompts::Kind::Question), 1);
    EXPECT_EQ(f.prompts.boxes.back().text, QStringLiteral("Importar 2 tabela(s) de 2 banco(s) de dados?"));
    EXPECT_EQ(f.window->result(), 0);
    EXPECT_FALSE(QFile::exists(f.Path("B2009.mdb")));
}

TEST(TImportBil, NothingChosenIsToldAndCancels) {
    WindowFixture f;
    f.Click(f.Node(0));
    f.Click(f.Node(1));
    f.window->Button1Click();
    ASSERT_EQ(f.prompts.Count(ScriptedPrompts::Kind::Error), 1);
    EXPECT_EQ(f.prompts.boxes.back().text, QStringLiteral("Nenhuma tabela foi escolhida."));
    EXPECT_EQ(f.window->result(), QDialog::Rejected);
}

TEST(TImportBil, ImportsTheChosenTablesWithTheGauge) {
    WindowFixture f;
    f.Grab("importbil-before.png");
    f.prompts.answers = {true};
    f.window->Button1Click();
    EXPECT_EQ(f.window->ChosenTables(),
              (QStringList{"Bil2009.mdb:janeiro", "Bil2009.mdb:fevereiro", "Mod2009.mdb:M255D01"}));
    EXPECT_EQ(f.window->CGauge1->maximum(), 6);
    EXPECT_EQ(f.window->CGauge1->value(), 6);
    EXPECT_EQ(f.Rows("B2009.mdb", "janeiro").size(), 3u);
    EXPECT_EQ(f.Rows("B2009.mdb", "fevereiro").size(), 2u);
    EXPECT_EQ(f.Rows("M2009.mdb", "M255D01").size(), 1u);
    EXPECT_EQ(f.window->result(), QDialog::Accepted);
    EXPECT_EQ(f.prompts.Count(ScriptedPrompts::Kind::Error), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// An older installation that ran under English regional settings named its months in English: the
// window shows them in the program's language, and they are appended to the month's table the year file
// already has, whatever its naming.
TEST(TImportBil, AnEnglishMonthIsShownInPortugueseAndJoinsTheMonthsTable) {
    WindowFixture f;
    f.reader.files[QStringLiteral("Bil2009.mdb")][0].name = QStringLiteral("January");
    f.window->FormShow();
    EXPECT_EQ(f.Node(0, 0)->text(0), QStringLiteral("janeiro"));
    f.Grab("importbil-english-month.png");
    {
        TDaoDatabase db;
        db.CreateMdbFile(f.Path("B2009.mdb"));
        db.SetDatabase(f.Path("B2009.mdb"));
        db.SetConnected(true);
        CreateBillingTable(db, QStringLiteral("janeiro"));
    }
    f.prompts.answers = {true};
    f.window->Button1Click();
    EXPECT_TRUE(f.window->ChosenTables().contains("Bil2009.mdb:January"));
    EXPECT_EQ(f.Rows("B2009.mdb", "janeiro").size(), 3u);
    f.dbBilhete.SetDatabase(f.Path("B2009.mdb"));
    f.dbBilhete.SetConnected(true);
    QStringList tables = f.dbBilhete.TableNames();
    f.dbBilhete.SetConnected(false);
    tables.sort();
    EXPECT_EQ(tables, QStringList({"fevereiro", "janeiro"}));
}

TEST(TImportBil, AStoppedImportIsToldAndTheWindowStaysUsable) {
    WindowFixture f;
    f.reader.files[QStringLiteral("Bil2009.mdb")][1].rows[1] = OlderRow(QStringLiteral("abc"), "204", "2", 5);
    f.prompts.answers = {true};
    f.window->Button1Click();
    ASSERT_EQ(f.prompts.Count(ScriptedPrompts::Kind::Error), 1);
    const QString text = f.prompts.boxes.back().text;
    EXPECT_TRUE(text.contains(QStringLiteral("Bil2009.mdb")) && text.contains(QStringLiteral("fevereiro")) &&
                text.contains(QStringLiteral("registro 2")))
        << text.toStdString();
    EXPECT_EQ(f.Rows("B2009.mdb", "janeiro").size(), 3u);
    EXPECT_EQ(f.window->result(), 0);
    EXPECT_TRUE(f.window->Button1->isEnabled());
    EXPECT_TRUE(f.window->TreeView1->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    f.Grab("importbil-error.png");
}

TEST(TImportBil, EmptyFolder) {
    WindowFixture f(QStringList{});
    EXPECT_EQ(f.window->TreeView1->topLevelItemCount(), 0);
    f.Grab("importbil-empty.png");
}

} // namespace
} // namespace rudavi::test
