#include "billing/TImportBil.h"
#include "billing/BillingTestSupport.h"
#include "billing/ChildOlderDatabaseReader.h"
#include "billing/FakeOlderDatabaseReader.h"
#include "billing/ReaderScript.h"
#include "config/ScriptedPrompts.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "support/BillingTable.h"
#include "support/DamagedYearFile.h"
#include "support/ManualIntervalTimer.h"
#include "support/SmallDisk.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

struct WindowFixture : CaptureFixture {
    FakeOlderDatabaseReader reader;
    ScriptedPrompts prompts;
    LangText lang{ProgramFolder(QStringLiteral(RUDAVI_SOURCE_DIR "/data")), 0};
    std::unique_ptr<TImportBil> window;

    explicit WindowFixture(QStringList onDisk = {"Bil2009.mdb", "Mod2009.mdb"},
                           const QString& programFolder = {})
        : CaptureFixture(programFolder) {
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

// A row or a table the import itself cannot take is told in Portuguese; the conversion's or the
// database's own words come only on the detail line under it.
TEST(TImportBil, AFaultOfTheImportItselfIsToldInPortugueseWithTheEnginesWordsAsDetail) {
    const struct {
        const char* name;
        std::function<void(FakeOlderDatabaseReader&)> damage;
        const char* text;
        const char* detail;
    } cases[] = {
        {"flag not a number",
         [](FakeOlderDatabaseReader& r) {
             r.files[QStringLiteral("Bil2009.mdb")][1].rows[1] =
                 OlderRow(QStringLiteral("abc"), "204", "2", 5);
         },
         "A importação parou em Bil2009.mdb, tabela fevereiro, registro 2: o campo FLAG do registro não é um "
         "número.",
         "abc"},
        {"extension longer than its field",
         [](FakeOlderDatabaseReader& r) {
             r.files[QStringLiteral("Bil2009.mdb")][1].rows[1] = OlderRow(0, "20455", "2", 5);
         },
         "A importação parou em Bil2009.mdb, tabela fevereiro, registro 2: o arquivo de bilhetagem não "
         "aceitou a tabela.",
         "too small"},
        {"table name of ours",
         [](FakeOlderDatabaseReader& r) {
             r.files[QStringLiteral("Bil2009.mdb")][1].name = QStringLiteral("MSysDatabase");
         },
         "A importação parou em Bil2009.mdb, tabela MSysDatabase: o nome da tabela não pode ser o de uma "
         "tabela do Rudavi.",
         "MSysDatabase"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture f;
        c.damage(f.reader);
        f.window->FormShow();
        f.prompts.answers = {true};
        f.window->Button1Click();
        ASSERT_EQ(f.prompts.Count(ScriptedPrompts::Kind::Error), 1);
        const QStringList lines = f.prompts.boxes.back().text.split(u'\n');
        ASSERT_GE(lines.size(), 2) << f.prompts.boxes.back().text.toStdString();
        EXPECT_EQ(lines[0], QString::fromUtf8(c.text));
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Detalhe: ")) &&
                    lines[1].contains(QLatin1String(c.detail)))
            << lines[1].toStdString();
        EXPECT_EQ(f.Rows("B2009.mdb", "janeiro").size(), 3u);
        if (std::string(c.name) == "flag not a number") f.Grab("importbil-fault.png");
    }
}

// The window over the reader program in a child process: here a reader that plays a damaged file, from
// the script that stands in the place of "Bil2009.mdb" (tests/billing/FakeMdbReader.cpp).
struct ChildWindowFixture : CaptureFixture {
    ScriptedPrompts prompts;
    LangText lang{ProgramFolder(QStringLiteral(RUDAVI_SOURCE_DIR "/data")), 0};
    ManualIntervalTimer* silence = nullptr;
    ChildOlderDatabaseReader reader{OlderReaderProgram{QStringLiteral(FAKE_MDB_READER),
                                                       {},
                                                       [this] {
                                                           auto timer =
                                                               std::make_unique<ManualIntervalTimer>();
                                                           silence = timer.get();
                                                           return timer;
                                                       }},
                                    lang};
    // The import's own database and table, beside the capture's.
    TDaoDatabase importDatabase;
    TDaoTable importTable;
    std::unique_ptr<TImportBil> window;

    explicit ChildWindowFixture(const QByteArray& script, bool build = true) {
        importTable.SetDatabase(&importDatabase);
        EXPECT_TRUE(WriteReaderScript(Path(QStringLiteral("Bil2009.mdb")), script));
        window = std::make_unique<TImportBil>(
            ImportBilContext{reader, folder, importDatabase, importTable, lang, prompts});
        if (build) window->FormShow();
    }
    // `act` runs as an event of its own once the gauge has reached `rows`, while the import reads.
    void AtRow(int rows, std::function<void()> act) {
        QObject::connect(window->CGauge1, &QProgressBar::valueChanged, window.get(),
                         [this, rows, act = std::move(act), done = false](int value) mutable {
                             if (done || value < rows) return;
                             done = true;
                             QTimer::singleShot(0, window.get(), act);
                         });
    }
    void Grab(const char* name) {
        const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
        if (dir.isEmpty()) return;
        window->show();
        window->grab().save(dir + QLatin1Char('/') + QLatin1String(name));
    }
    bool HasTable(const QString& file, const QString& table) {
        auto db = SqliteConnection::Open(Path(file), SqliteConnection::OpenMode::ReadOnly);
        SqliteStatement select(
            db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'").arg(table));
        return select.Step() && select.Text(0) != QStringLiteral("0");
    }
};

// A reader that crashes, or stalls, in the second table while the exchange sends a call record: the
// record is stored by the capture during the import, the box names the file, the table and the reason,
// the first table is there whole and the second not at all, and the window stays usable.
TEST(TImportBil, ADamagedFileEndsTheImportWithTheBoxWhileTheCaptureGoesOn) {
    const struct {
        const char* then;
        const char* reason;
    } cases[] = {
        {"crash", "o arquivo está danificado: o leitor parou"},
        {"stall", "o arquivo está danificado: o leitor ficou 10 s sem responder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.then);
        ChildWindowFixture f(QByteArray("janeiro 3\nfevereiro 10 ") + c.then + " 4 wait\n");
        ASSERT_EQ(f.window->TreeView1->topLevelItemCount(), 1);
        bool takenDuringTheImport = false;
        QString lineDuringTheImport;
        f.AtRow(3 + 4, [&] {
            // The exchange's record, stored while the reader has the second table in hand.
            takenDuringTheImport = f.Take(Payload("00 01 03 FF 05 03 09 0E 07 00 02 09 00", "21 03"));
            lineDuringTheImport = f.window->Label1->text().section(u'\n', -1);
            if (c.then == std::string("crash")) f.Grab("importbil-reading.png");
            // The reader goes on to misbehave; a stalled one is told once the silence has lasted.
            QFile go(f.Path(QStringLiteral("go")));
            EXPECT_TRUE(go.open(QIODevice::WriteOnly));
            go.close();
            if (c.then == std::string("stall")) f.silence->Fire();
        });
        f.prompts.answers = {true};
        f.window->Button1Click();

        EXPECT_TRUE(takenDuringTheImport);
        EXPECT_EQ(lineDuringTheImport, QStringLiteral("Lendo Bil2009.mdb, tabela fevereiro..."));
        // The window stays: its line no longer names a table.
        EXPECT_EQ(f.window->Label1->text().count(u'\n'), 1) << f.window->Label1->text().toStdString();
        EXPECT_EQ(f.Rows("B2009.mdb", "Marco").size(), 1u) << "the record taken during the import";
        EXPECT_TRUE(f.failures.empty());
        ASSERT_EQ(f.prompts.Count(ScriptedPrompts::Kind::Error), 1)
            << f.prompts.boxes.back().text.toStdString();
        EXPECT_EQ(f.prompts.boxes.back().text,
                  QStringLiteral("A importação parou em Bil2009.mdb, tabela fevereiro: %1.\n\n"
                                 "Importado: 1 tabela(s), 3 registro(s).\n"
                                 "  Bil2009.mdb, tabela janeiro: 3 registro(s)\n\n"
                                 "Ficaram de fora:\n"
                                 "  Bil2009.mdb, tabela fevereiro: não foi importada")
                      .arg(QString::fromUtf8(c.reason)));
        EXPECT_EQ(f.Rows("B2009.mdb", "janeiro").size(), 3u);
        EXPECT_FALSE(f.HasTable("B2009.mdb", "fevereiro"));
        EXPECT_FALSE(f.reader.Running());
        EXPECT_EQ(f.window->result(), 0);
        EXPECT_TRUE(f.window->Button1->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// Cancel while a long table comes: the reader is stopped, that table is left out whole, the one before
// stays, the box says so, and the window closes.
TEST(TImportBil, CancelDuringALongImportLeavesTheTableInHandOut) {
    ChildWindowFixture f("janeiro 3\nfevereiro 100000 endless 5\n");
    f.AtRow(3 + 20, [&] {
        EXPECT_TRUE(f.reader.Running());
        EXPECT_TRUE(f.window->Button2->isEnabled());
        f.window->Button2->click();
    });
    f.prompts.answers = {true};
    f.window->Button1Click();
    EXPECT_EQ(f.window->result(), QDialog::Rejected);
    EXPECT_FALSE(f.reader.Running());
    EXPECT_EQ(f.Rows("B2009.mdb", "janeiro").size(), 3u);
    EXPECT_FALSE(f.HasTable("B2009.mdb", "fevereiro"));
    EXPECT_EQ(f.prompts.Count(ScriptedPrompts::Kind::Error), 0);
    ASSERT_EQ(f.prompts.Count(ScriptedPrompts::Kind::Information), 1);
    EXPECT_EQ(f.prompts.boxes.back().text,
              QStringLiteral("A importação foi cancelada.\n\n"
                             "Importado: 1 tabela(s), 3 registro(s).\n"
                             "  Bil2009.mdb, tabela janeiro: 3 registro(s)\n\n"
                             "Ficaram de fora:\n"
                             "  Bil2009.mdb, tabela fevereiro: não foi importada"));
    EXPECT_EQ(f.window->CGauge1->value(), 3) << "the rows of the table left out are taken back";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The line under the folder names the table in hand, while its rows are read and again while they are
// written (the gauge runs over them twice), here in slices of 10 rows.
TEST(TImportBil, TheLineNamesTheTableInHandWhileItIsReadAndWhileItIsWritten) {
    ChildWindowFixture f("janeiro 30\nfevereiro 40\n", false);
    f.window = std::make_unique<TImportBil>(ImportBilContext{f.reader, f.folder, f.importDatabase,
                                                             f.importTable, f.lang, f.prompts, nullptr, 10});
    f.window->FormShow();
    QStringList lines; // each line the gauge moved under, once in a row
    QObject::connect(f.window->CGauge1, &QProgressBar::valueChanged, f.window.get(), [&](int value) {
        const QString line = f.window->Label1->text().section(u'\n', 2);
        if (lines.isEmpty() || lines.back() != line) lines << line;
        // The second table's rows, read and then written.
        if (value == 35) f.Grab("importbil-copy-reading.png");
        if (value == 50 && line.startsWith(QStringLiteral("Gravando"))) f.Grab("importbil-copy-writing.png");
    });
    f.prompts.answers = {true};
    f.window->Button1Click();
    EXPECT_EQ(f.window->result(), QDialog::Accepted);
    EXPECT_EQ(lines,
              QStringList(
                  {"Lendo Bil2009.mdb, tabela janeiro...", "Gravando a tabela janeiro em B2009.mdb...",
                   "Lendo Bil2009.mdb, tabela fevereiro...", "Gravando a tabela fevereiro em B2009.mdb..."}))
        << lines.join(u'|').toStdString();
    EXPECT_EQ(f.Rows("B2009.mdb", "fevereiro").size(), 40u);
}

// The window is up before any reader runs: its listing starts from the event loop once it is shown. A
// file whose table list never comes: Cancelar, or Escape, stops the reader, nothing is told of that file,
// and the window closes from its own loop.
TEST(TImportBil, CancelWhileTheTreeIsBuiltClosesTheWindow) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancelar");
        ChildWindowFixture f("stall 0\n", false);
        EXPECT_TRUE(f.window->Label1->text().startsWith(QStringLiteral(
            "Procura na pasta do programa os arquivos Bil20aa.mdb e Mod20aa.mdb (aa: o ano):")));
        bool upWhileRead = false;
        QObject::connect(f.window.get(), &TImportBil::Reading, f.window.get(), [&] {
            QTimer::singleShot(0, f.window.get(), [&] {
                upWhileRead = f.window->isVisible() && f.reader.Running() && f.window->Busy() &&
                              !f.window->Button1->isEnabled() && f.window->Button2->isEnabled();
                if (!escape) f.Grab("importbil-listing.png");
                if (escape) {
                    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(f.window.get(), &key);
                } else {
                    f.window->Button2->click();
                }
            });
        });
        EXPECT_EQ(f.window->exec(), QDialog::Rejected);
        EXPECT_TRUE(upWhileRead);
        EXPECT_FALSE(f.reader.Running());
        EXPECT_EQ(f.window->TreeView1->topLevelItemCount(), 0);
        EXPECT_TRUE(f.prompts.boxes.empty());
        EXPECT_FALSE(f.window->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// The box at the end tells how the import ended, what was copied (tables and rows), and what was left
// out and why; never that tables were copied when none were.
TEST(TImportBil, TheBoxAtTheEndTellsWhatWasDone) {
    const struct {
        const char* name;
        std::function<void(WindowFixture&)> before; // after the tree is built
        ScriptedPrompts::Kind kind;
        const char* text;
    } cases[] = {
        {"all done", [](WindowFixture&) {}, ScriptedPrompts::Kind::Information,
         "A importação terminou.\n\n"
         "Importado: 3 tabela(s), 6 registro(s).\n"
         "  Bil2009.mdb, tabela janeiro: 3 registro(s)\n"
         "  Bil2009.mdb, tabela fevereiro: 2 registro(s)\n"
         "  Mod2009.mdb, tabela M255D01: 1 registro(s)"},
        // A later file's table cannot be counted: the counts come before any copy, so nothing was copied.
        {"a later file refused at its count",
         [](WindowFixture& f) {
             f.reader.files[QStringLiteral("Mod2009.mdb")][0].name = QStringLiteral("gone");
         },
         ScriptedPrompts::Kind::Error,
         "A importação parou em Mod2009.mdb, tabela M255D01: M255D01: no such table.\n\n"
         "Nenhuma tabela foi importada.\n\n"
         "Ficaram de fora:\n"
         "  Bil2009.mdb, tabela janeiro: não foi importada\n"
         "  Bil2009.mdb, tabela fevereiro: não foi importada\n"
         "  Mod2009.mdb, tabela M255D01: não foi importada"},
        {"a table that is no billing table",
         [](WindowFixture& f) {
             f.reader.files[QStringLiteral("Mod2009.mdb")][0].columns = {"ID", "Nome", "DATA"};
         },
         ScriptedPrompts::Kind::Warning,
         "A importação terminou.\n\n"
         "Importado: 2 tabela(s), 5 registro(s).\n"
         "  Bil2009.mdb, tabela janeiro: 3 registro(s)\n"
         "  Bil2009.mdb, tabela fevereiro: 2 registro(s)\n\n"
         "Ficaram de fora:\n"
         "  Mod2009.mdb, tabela M255D01: não é uma tabela de bilhetagem (faltam os campos FLAG, RAMAL, "
         "TRONCO, DURACAO, TEMPO, NUMERO, CONTA)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture f;
        c.before(f);
        f.prompts.answers = {true};
        f.window->Button1Click();
        ASSERT_EQ(f.prompts.boxes.size(), 2u);
        EXPECT_EQ(f.prompts.boxes[1].kind, c.kind);
        EXPECT_EQ(f.prompts.boxes[1].text, QString::fromUtf8(c.text));
        EXPECT_FALSE(f.prompts.boxes[1].text.contains(QStringLiteral("as anteriores")));
        if (std::string(c.name) == "a table that is no billing table") {
            f.Grab("importbil-done.png");
            f.window->show();
            f.window->grab(); // laid out
            if (const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR"); !dir.isEmpty()) {
                QMessageBox box(QMessageBox::Warning, f.prompts.boxes[1].caption, f.prompts.boxes[1].text);
                box.show();
                box.grab().save(dir + QStringLiteral("/importbil-box.png"));
            }
        }
    }
}

// A file that could not be read while the tree was built is told then, and again in the box at the end
// among those left out: the box sums up everything the import did not bring in.
TEST(TImportBil, AFileRefusedWhileListingIsAmongThoseLeftOut) {
    WindowFixture f({"Bil2009.mdb", "Mod2009.mdb", "Bil2010.mdb"});
    ASSERT_EQ(f.prompts.boxes.size(), 1u);
    EXPECT_TRUE(
        f.prompts.boxes[0].text.startsWith(QStringLiteral("O arquivo Bil2010.mdb não pôde ser lido")));
    f.prompts.answers = {true};
    f.window->Button1Click();
    ASSERT_EQ(f.prompts.boxes.size(), 3u);
    EXPECT_EQ(f.prompts.boxes[2].kind, ScriptedPrompts::Kind::Warning);
    EXPECT_EQ(f.prompts.boxes[2].text.toStdString(),
              QStringLiteral("A importação terminou.\n\n"
                             "Importado: 3 tabela(s), 6 registro(s).\n"
                             "  Bil2009.mdb, tabela janeiro: 3 registro(s)\n"
                             "  Bil2009.mdb, tabela fevereiro: 2 registro(s)\n"
                             "  Mod2009.mdb, tabela M255D01: 1 registro(s)\n\n"
                             "Ficaram de fora:\n"
                             "  Bil2010.mdb: o arquivo não pôde ser lido (%1: not an Access database)")
                  .arg(f.Path("Bil2010.mdb"))
                  .toStdString());
}

// The disk of the program folder fills while the rows of a table wait in the import's staging file: the
// box names the staging file and the full disk, not the billing file (which is not touched: nothing of
// the table is copied), and the staging file goes.
TEST(TImportBil, AFullDiskMetByTheStagingFileIsToldAsSuch) {
    SmallDisk disk(512);
    if (!disk.Mounted()) GTEST_SKIP() << "no disk of its own to fill here (mounting one needs root)";
    WindowFixture f({"Bil2009.mdb", "Mod2009.mdb"}, disk.Path());
    std::vector<QVariantList> rows;
    for (int i = 0; i < 20000; ++i) rows.push_back(OlderRow(0, "201", "33224455", 1 + i % 28));
    f.reader.files[QStringLiteral("Bil2009.mdb")] = {{QStringLiteral("marco"), OlderBillingColumns(), rows}};
    f.window->FormShow();
    ASSERT_TRUE(disk.Fill(64 * 1024));
    f.prompts.answers = {true};
    f.window->Button1Click();
    ASSERT_EQ(f.prompts.Count(ScriptedPrompts::Kind::Error), 1);
    const QString text = f.prompts.boxes.back().text;
    EXPECT_TRUE(
        text.contains(QStringLiteral("o disco da pasta %1 está cheio: o arquivo temporário da importação "
                                     "não pôde receber os registros lidos")
                          .arg(QDir::toNativeSeparators(disk.Path()))))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("o arquivo de bilhetagem não aceitou"))) << text.toStdString();
    EXPECT_FALSE(QFile::exists(f.Path("B2009.mdb")));
    EXPECT_EQ(QDir(disk.Path()).entryList({QStringLiteral("rudavi-importacao-*")}, QDir::Files),
              QStringList());
}

// The billing file a table goes to is one the program has called damaged: the import stops before it and
// the box names it and what to do; nothing is written into it.
TEST(TImportBil, ABillingFileCalledDamagedStopsTheImportWithItsName) {
    WindowFixture f;
    ASSERT_TRUE(WriteDamagedYearFile(f.Path("B2009.mdb"), YearFileDamage::Page));
    const QByteArray damaged = f.FileBytes("B2009.mdb");
    f.capture->CallDamaged(QStringLiteral("B2009.mdb"));
    f.window = std::make_unique<TImportBil>(
        ImportBilContext{f.reader, f.folder, f.dbBilhete, f.bilheteT, f.lang, f.prompts, f.capture.get()});
    f.window->FormShow();
    f.prompts.answers = {true};
    f.window->Button1Click();
    ASSERT_EQ(f.prompts.Count(ScriptedPrompts::Kind::Error), 1);
    EXPECT_EQ(
        f.prompts.boxes.back().text.split(u'\n').value(0).toStdString(),
        QStringLiteral("A importação parou em Bil2009.mdb, tabela janeiro: o arquivo de bilhetagem %1 está "
                       "danificado, e nada é gravado nele. Restaure-o de uma cópia de segurança, ou retire-o "
                       "da pasta para que um novo seja criado, e importe de novo.")
            .arg(QDir::toNativeSeparators(f.Path("B2009.mdb")))
            .toStdString());
    EXPECT_EQ(f.FileBytes("B2009.mdb"), damaged);
}

// While the rows come the focus falls on Cancelar, Importar being off: Enter does not press it.
TEST(TImportBil, EnterNeverCancels) {
    WindowFixture f;
    EXPECT_TRUE(f.window->Button1->isDefault());
    EXPECT_FALSE(f.window->Button2->isDefault());
    EXPECT_FALSE(f.window->Button2->autoDefault());
}

// The window says where it looks, and why its list is empty.
TEST(TImportBil, EmptyFolder) {
    WindowFixture f(QStringList{});
    EXPECT_EQ(f.window->TreeView1->topLevelItemCount(), 0);
    const QStringList lines = f.window->Label1->text().split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(
        lines[0],
        QStringLiteral("Procura na pasta do programa os arquivos Bil20aa.mdb e Mod20aa.mdb (aa: o ano):"));
    EXPECT_TRUE(f.folder.startsWith(lines[1].section(QChar(0x2026), 0, 0))) << lines[1].toStdString();
    EXPECT_EQ(lines[2],
              QStringLiteral("Nenhum desses arquivos está nessa pasta: copie para ela os da instalação "
                             "anterior e abra esta janela de novo."));
    f.Grab("importbil-empty.png");
}

} // namespace
} // namespace rudavi::test
