// The billing queries from the main window's menu: the chooser over the program folder's billing files,
// the working copy made and removed, the filter dialog and the view it opens, Cancel, and a client
// station's requests to its server station.
#include "FakeWindows.h"
#include "MainWindowFixture.h"
#include "support/DamagedYearFile.h"
#include "support/GrabbedBoxes.h"

#include "billing/BillingFileCheck.h"
#include "billing/BillingFiles.h"
#include "billing/CallAccountingService.h"
#include "billing/TBilhetagem.h"
#include "billing/TChBilhet.h"
#include "billing/TFiltroBilhet.h"
#include "billing/TFiltroData.h"
#include "billing/TLigacoes.h"
#include "link/NetMessageTypes.h"
#include "link/PabxLink.h"
#include "network/ServerWaitWindow.h"
#include "support/BillingTable.h"
#include "support/NullLinkHost.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <atomic>
#include <condition_variable>
#include <gmock/gmock.h>
#include <mutex>

using namespace rudavi;
using namespace rudavi::test;

namespace {

class MainWindowBillingQueryTest : public MainWindowFixture {
protected:
    // A yearly billing file of the program folder with its months, each holding two calls of March
    // 2009 (extension 201 and 202).
    void BillingFile(const char* name, const QStringList& months) {
        TDaoDatabase db;
        db.CreateMdbFile(Path(name));
        db.SetDatabase(Path(name));
        db.SetConnected(true);
        for (const QString& month : months) {
            CreateBillingTable(db, month);
            for (const char* ramal : {"201", "202"})
                db.Execute(
                    QStringLiteral("insert into [%1] (FLAG, RAMAL, TRONCO, DATA, DURACAO, TEMPO, NUMERO, "
                                   "CONTA) values ('--------', :r, '1', :d, :t, 6, '3214', '---')")
                        .arg(month),
                    {{QStringLiteral("r"), QString::fromLatin1(ramal)},
                     {QStringLiteral("d"), QDateTime(QDate(2009, 3, 5), QTime(10, ramal[2] - '0'))},
                     {QStringLiteral("t"), QDateTime(QDate(1899, 12, 30), QTime(0, 2))}});
        }
        db.SetConnected(false);
    }
    void ThreeFiles() {
        BillingFile("B2008.mdb", {QStringLiteral("dezembro")});
        BillingFile("B2009.mdb", {QStringLiteral("fevereiro"), QStringLiteral("março")});
        BillingFile("M2009.mdb", {QStringLiteral("M01D03")});
    }
    // The modal windows run by the script: shown, handed to `step`, and their own result returned.
    TMainForm& StartWithScript(const QByteArray& settings = "[CFG]\nPabx=130\nLanguage=0\nrede=0\n",
                               TMainForm::Replacements replacements = {}) {
        SetUpStation(settings);
        return StartScripted(std::move(replacements));
    }
    // The same on a station already set up.
    TMainForm& StartScripted(TMainForm::Replacements replacements = {}) {
        TMainForm& form = Start(std::move(replacements));
        form.RunModal = [this](QDialog& dialog) {
            dialog.setResult(QDialog::Rejected);
            dialog.show();
            shown << dialog.metaObject()->className();
            if (step) step(dialog);
            const int result = dialog.result();
            dialog.hide();
            return result;
        };
        return form;
    }
    // Picks `file` and its `table` in the chooser and presses Ok.
    static void Choose(QDialog& dialog, const QString& file, const QString& table) {
        auto& chooser = dynamic_cast<TChBilhet&>(dialog);
        chooser.ComboBox1->setCurrentText(file);
        const auto items = chooser.ListBox1->findItems(table, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        chooser.ListBox1->setCurrentItem(items[0]);
        chooser.Button1->click();
    }

    QStringList shown;
    std::function<void(QDialog&)> step;
    // The console network of a client station's window: its requests to the server station, recorded.
    RecordedNetwork network;
};

TEST_F(MainWindowBillingQueryTest, TheBillingViewCopiesTheMonthFiltersItAndRemovesTheCopy) {
    ThreeFiles();
    TMainForm& form = StartWithScript();
    // The files as the chooser lists them once their pages are read (while they are, it marks them:
    // TheChooserOpensWhileTheFilesPagesAreStillBeingRead).
    form.WaitForStartChecks();
    QCoreApplication::sendPostedEvents();
    // A stale working copy of an earlier run is replaced, never appended to.
    {
        TDaoDatabase stale;
        stale.CreateMdbFile(Path("TMPBIL.MDB"));
        stale.SetDatabase(Path("TMPBIL.MDB"));
        stale.SetConnected(true);
        CreateBillingTable(stale, QStringLiteral("TBL"));
        stale.Execute(QStringLiteral("insert into TBL (RAMAL, DATA) values ('999', '2009-03-05 10:00:00')"));
    }
    QAction* item = form.MenuItem("consulta1");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    QStringList files;
    QString preselected;
    int access = -1;
    QStringList lines;
    step = [&](QDialog& dialog) {
        if (auto* chooser = dynamic_cast<TChBilhet*>(&dialog)) {
            access = form.Accounting().FullBillingAccess();
            for (int i = 0; i < chooser->ComboBox1->count(); ++i) files << chooser->ComboBox1->itemText(i);
            preselected = chooser->ComboBox1->currentText();
            Choose(dialog, QStringLiteral("B2009.mdb"), QStringLiteral("março"));
            return;
        }
        if (auto* filter = dynamic_cast<TFiltroBilhet*>(&dialog)) {
            EXPECT_TRUE(QFile::exists(Path("TMPBIL.MDB")));
            EXPECT_EQ(filter->Edit1->displayText(), "05/03/09");
            EXPECT_EQ(filter->Edit2->displayText(), "10:01");
            EXPECT_EQ(filter->Edit4->displayText(), "10:02");
            filter->Button1->click();
            return;
        }
        if (auto* list = dynamic_cast<TBilhetagem*>(&dialog)) {
            lines = list->Lines();
            list->Button3->click(); // Ok closes the chain up to the menu
        }
    };
    item->trigger();
    EXPECT_THAT(shown,
                ::testing::ElementsAre("rudavi::TChBilhet", "rudavi::TFiltroBilhet", "rudavi::TBilhetagem"));
    EXPECT_EQ(access, 1);
    EXPECT_EQ(files, (QStringList{"B2008.mdb", "B2009.mdb", "M2009.mdb"}));
    EXPECT_EQ(preselected, "M2009.mdb");
    ASSERT_EQ(lines.size(), 2) << "the month's two calls, not the stale copy's";
    EXPECT_TRUE(lines[0].contains(QStringLiteral("201")));
    EXPECT_FALSE(QFile::exists(Path("TMPBIL.MDB")));
    EXPECT_FALSE(form.Accounting().CDatabase().Connected());
    EXPECT_EQ(form.Accounting().FullBillingAccess(), false);
    EXPECT_TRUE(prompts_.boxes.empty());
}

// The chooser is drawn at once, whatever the checks of the billing files are doing: here every file was
// changed by another program after the start, and the checks' reading of its pages (given them as
// their service) reads nothing until the test lets it.
// The files are listed as being checked, with their months; once let go, each file's outcome shows in
// the open chooser, and the month is copied, filtered and listed.
TEST_F(MainWindowBillingQueryTest, TheChooserOpensWhileTheFilesPagesAreStillBeingRead) {
    ThreeFiles();
    std::mutex mutex;
    std::condition_variable letGo;
    bool released = false;
    QStringList held;
    std::atomic<bool> holding{false};
    // Once `holding`, each file's pages are read only when the test lets go.
    TMainForm& form = StartWithScript(
        "[CFG]\nPabx=130\nLanguage=0\nrede=0\n",
        {.pageReader = [&](const QString& path, BillingPageCheck depth, const ReadingConnection& reading,
                           bool* interrupted) {
            if (holding) {
                std::unique_lock lock(mutex);
                held << QFileInfo(path).fileName();
                // Bounded, so that a test that never lets go still ends.
                letGo.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
            }
            return ReadBillingFilePages(path, kBillingFileCheckWaitMs, reading, interrupted, depth);
        }});
    form.WaitForStartChecks();
    // From now on the pages are held; and another program changes every file (not its months), so that
    // each is to be read again when the chooser opens.
    holding = true;
    for (const char* name : {"B2008.mdb", "B2009.mdb", "M2009.mdb"})
        SqliteConnection::Open(Path(name), SqliteConnection::OpenMode::ReadWrite)
            ->Exec(QStringLiteral("PRAGMA user_version = 7"));
    QStringList listed, afterTheChecks, months;
    QElapsedTimer clock;
    qint64 chooserMs = -1;
    QStringList lines;
    step = [&](QDialog& dialog) {
        if (auto* chooser = dynamic_cast<TChBilhet*>(&dialog)) {
            chooserMs = clock.elapsed();
            for (int i = 0; i < chooser->ComboBox1->count(); ++i) listed << chooser->ComboBox1->itemText(i);
            chooser->ComboBox1->setCurrentIndex(1);
            for (int i = 0; i < chooser->ListBox1->count(); ++i) months << chooser->ListBox1->item(i)->text();
            if (qEnvironmentVariableIsSet("RUDAVI_GRAB_DIR"))
                chooser->grab().save(qEnvironmentVariable("RUDAVI_GRAB_DIR") + "/chooser-checking.png");
            {
                const std::lock_guard lock(mutex);
                released = true;
            }
            letGo.notify_all();
            form.Accounting().WaitForBillingFileChecks();
            QCoreApplication::sendPostedEvents();
            for (int i = 0; i < chooser->ComboBox1->count(); ++i)
                afterTheChecks << chooser->ComboBox1->itemText(i);
            Choose(dialog, QStringLiteral("B2009.mdb"), QStringLiteral("março"));
            return;
        }
        if (auto* filter = dynamic_cast<TFiltroBilhet*>(&dialog)) return filter->Button1->click();
        if (auto* list = dynamic_cast<TBilhetagem*>(&dialog)) {
            lines = list->Lines();
            list->Button3->click();
        }
    };
    clock.start();
    form.MenuItem("consulta1")->trigger();
    {
        const std::lock_guard lock(mutex);
        EXPECT_FALSE(held.isEmpty()) << "a check was running when the chooser opened";
    }
    RecordProperty("chooserMs", static_cast<int>(chooserMs));
    EXPECT_THAT(listed, ::testing::ElementsAre("B2008.mdb (em verificação)", "B2009.mdb (em verificação)",
                                               "M2009.mdb (em verificação)"));
    EXPECT_THAT(months, ::testing::ElementsAre("fevereiro", "março"));
    EXPECT_THAT(afterTheChecks, ::testing::ElementsAre("B2008.mdb", "B2009.mdb", "M2009.mdb"));
    EXPECT_THAT(shown,
                ::testing::ElementsAre("rudavi::TChBilhet", "rudavi::TFiltroBilhet", "rudavi::TBilhetagem"));
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(MainWindowBillingQueryTest, TheCallsViewReachesTheCallList) {
    ThreeFiles();
    TMainForm& form = StartWithScript();
    QStringList rows;
    step = [&](QDialog& dialog) {
        if (dynamic_cast<TChBilhet*>(&dialog))
            return Choose(dialog, QStringLiteral("B2009.mdb"), QStringLiteral("março"));
        if (auto* filter = dynamic_cast<TFiltroData*>(&dialog)) return filter->Button1->click();
        if (auto* calls = dynamic_cast<TLigacoes*>(&dialog)) {
            for (int row = 1; row < calls->GridRowCount(); ++row) rows << calls->Cell(0, row);
            calls->Button2->click();
        }
    };
    form.MenuItem("Ligaes1")->trigger();
    EXPECT_THAT(shown,
                ::testing::ElementsAre("rudavi::TChBilhet", "rudavi::TFiltroData", "rudavi::TLigacoes"));
    EXPECT_EQ(rows.size(), 2);
    EXPECT_FALSE(QFile::exists(Path("TMPBIL.MDB")));
    EXPECT_EQ(form.Accounting().FullBillingAccess(), false);
    // The empty handler of the chart item changes nothing.
    form.Accounting().Histograma1Click();
    EXPECT_EQ(shown.size(), 3);
}

TEST_F(MainWindowBillingQueryTest, CancellingTheChooserOpensNothing) {
    ThreeFiles();
    TMainForm& form = StartWithScript();
    step = [&](QDialog& dialog) {
        if (auto* chooser = dynamic_cast<TChBilhet*>(&dialog)) chooser->Button2->click();
    };
    form.MenuItem("consulta1")->trigger();
    EXPECT_EQ(shown, QStringList{"rudavi::TChBilhet"});
    EXPECT_EQ(form.Accounting().FullBillingAccess(), false);
    EXPECT_FALSE(QFile::exists(Path("TMPBIL.MDB")));
}

// A menu item as the user finds it: the captions of its menus and its own, without their access-key
// marks, each item checked to be in the menu before it.
QString MenuPath(TMainForm& form, std::initializer_list<const char*> items) {
    QStringList captions;
    QAction* menu = nullptr;
    for (const char* name : items) {
        QAction* item = form.MenuItem(QString::fromLatin1(name));
        if (!item) return QStringLiteral("(no item %1)").arg(QString::fromLatin1(name));
        if (menu && (!menu->menu() || !menu->menu()->actions().contains(item)))
            return QStringLiteral("(%1 is not in %2)").arg(QString::fromLatin1(name), menu->objectName());
        captions << item->text().remove(u'&');
        menu = item;
    }
    return captions.join(QStringLiteral(" > "));
}

// Without any billing file there is nothing to choose: instead of an empty chooser whose Ok does
// nothing, a box says that there is no billing file yet and how one comes: where the import of an
// older installation's billing is in the menus, and that it is there only while the link is closed.
TEST_F(MainWindowBillingQueryTest, WithoutAnyBillingFileABoxSaysSoAndNothingOpens) {
    TMainForm& form = StartWithScript();
    const QString importPath = MenuPath(form, {"arquivo1", "Import1", "BilOld1"});
    const QString closePath = MenuPath(form, {"opera1", "Fecha1"});
    EXPECT_EQ(importPath, "Arquivo > Importar > Importa bilhetagem antiga");
    EXPECT_EQ(closePath, "Opera > Fecha Comunicação");
    step = [&](QDialog& dialog) {
        if (auto* chooser = dynamic_cast<TChBilhet*>(&dialog)) chooser->Button1->click();
    };
    for (const char* item : {"consulta1", "Ligaes1"}) {
        SCOPED_TRACE(item);
        shown.clear();
        prompts_.boxes.clear();
        form.MenuItem(item)->trigger();
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u' ').toStdString();
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].kind, ScriptedPrompts::Kind::Information);
        const QString text = prompts_.boxes[0].text;
        EXPECT_TRUE(text.contains(form.Shell().GetLangText(145, int(LangSection::GMss)).section(u'%', 0, 0)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(importPath + QStringLiteral(", que só fica disponível com a comunicação "
                                                              "com o PABX fechada")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(closePath)) << text.toStdString();
        EXPECT_FALSE(text.contains(u'%')) << text.toStdString();
        BoxGrabber("BillingQuery").Grab(prompts_.boxes[0], "no billing file");
        EXPECT_EQ(form.Accounting().FullBillingAccess(), false);
        EXPECT_FALSE(QFile::exists(Path("TMPBIL.MDB")));
    }
}

TEST_F(MainWindowBillingQueryTest, AClientStationAsksItsServerStation) {
    TMainForm& form =
        StartWithScript("[CFG]\nPabx=130\nLanguage=0\nrede=1\nServer=0\n", {.network = &network});
    SinkPort port;
    form.LinkControl().SetLink(form.LinkControl().NewLink(&port, kClientStationAddress));
    form.LinkControl().Link()->GoOnLine();
    form.Accounting().consulta1Click();
    EXPECT_TRUE(form.NetworkPart().ServerWait().Waiting());
    EXPECT_TRUE(shown.isEmpty()) << "the chooser waits for the server station's list";
    // The list as the server station's answers bring it; then the chooser.
    for (const char* entry : {"DB2009.mdb", "Tfevereiro", "Tmarço"})
        form.Accounting().ParseBillingChoice(QString::fromUtf8(entry));
    form.NetworkPart().ServerWait().CloseWaiting();
    step = [&](QDialog& dialog) {
        if (dynamic_cast<TChBilhet*>(&dialog))
            Choose(dialog, QStringLiteral("B2009.mdb"), QStringLiteral("março"));
    };
    form.Accounting().OpenBillingQuery();
    EXPECT_EQ(shown, QStringList{"rudavi::TChBilhet"});
    EXPECT_TRUE(form.NetworkPart().ServerWait().Waiting());
    EXPECT_EQ(network.sent, (std::vector<RecordedNetwork::Message>{
                                {"A", kNetMsgBilling, kServerStationAddress},
                                {"T1B2009.mdb", kNetMsgBilling, kServerStationAddress},
                                {"T2mar\xc3\xa7o", kNetMsgBilling, kServerStationAddress},
                                {"T3", kNetMsgBilling, kServerStationAddress},
                            }));
    EXPECT_FALSE(QFile::exists(Path("TMPBIL.MDB")));
    form.NetworkPart().ServerWait().CloseWaiting();
}

// The year's billing file damaged: named at start with what to do and where the records wait meanwhile;
// the chooser shows it as damaged, without months, and names it again before it opens.
TEST_F(MainWindowBillingQueryTest, ADamagedYearFileIsNamedAtStartAndShownAsDamagedInTheChooser) {
    const QString name = BillingFileName(QDate::currentDate(), false);
    SetUpStation();
    for (const YearFileDamage damage : {YearFileDamage::Header, YearFileDamage::Page, YearFileDamage::Cut}) {
        SCOPED_TRACE(YearFileDamageName(damage));
        ASSERT_TRUE(WriteDamagedYearFile(Path(name), damage));
        prompts_.boxes.clear();
        TMainForm& form = StartScripted();
        // A page of other bytes is found by the thread that reads the pages after the start.
        form.WaitForStartChecks();
        EXPECT_TRUE(form.DamageReported());
        const QString box =
            QStringLiteral(
                "O arquivo de bilhetagem %1 está danificado: as ligações gravadas nele não podem ser "
                "lidas. Guarde uma cópia dele e restaure-o de uma cópia de segurança, ou retire-o da "
                "pasta para que um novo seja criado.\n\nNada é gravado nele enquanto isso: os bilhetes que "
                "chegarem da central ficam retidos em bilhetes.pend, na mesma pasta, e a barra de estado "
                "mostra "
                "quantos são. Eles são gravados na bilhetagem assim que houver ali um arquivo sadio, "
                "restaurado "
                "da cópia de segurança ou criado pelo programa depois que o danificado for retirado.")
                .arg(QDir::toNativeSeparators(Path(name)));
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].kind, ScriptedPrompts::Kind::Warning);
        EXPECT_EQ(prompts_.boxes[0].text, box);
        QStringList files;
        int months = -1;
        step = [&](QDialog& dialog) {
            if (auto* chooser = dynamic_cast<TChBilhet*>(&dialog)) {
                for (int i = 0; i < chooser->ComboBox1->count(); ++i)
                    files << chooser->ComboBox1->itemText(i);
                months = chooser->ListBox1->count();
            }
        };
        form.Accounting().consulta1Click();
        EXPECT_EQ(files, QStringList{name + " (danificado)"});
        EXPECT_EQ(months, 0);
        ASSERT_EQ(prompts_.boxes.size(), 2u);
        EXPECT_EQ(prompts_.boxes[1].text, box);
        form_.reset();
        ASSERT_TRUE(QFile::remove(Path(name)));
    }
}

// The start does not wait for every page of the billing files to be read: a page of other bytes is
// found afterwards, and the file named from the event loop with the same box, once; the chooser then
// lists it as damaged.
TEST_F(MainWindowBillingQueryTest, APageFoundDamagedAfterTheStartIsNamedFromTheEventLoop) {
    const QString name = BillingFileName(QDate::currentDate(), false);
    SetUpStation();
    ASSERT_TRUE(WriteDamagedYearFile(Path(name), YearFileDamage::Page));
    BillingFile("B2009.mdb", {QStringLiteral("março")});
    TMainForm& form = StartScripted();
    // The start itself named nothing: it read no page, and the event loop has not turned yet.
    EXPECT_TRUE(prompts_.boxes.empty());
    form.show();
    // Until the box is shown (the bound only ends a broken test).
    QElapsedTimer bound;
    bound.start();
    while (prompts_.boxes.empty() && bound.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, ScriptedPrompts::Kind::Warning);
    EXPECT_TRUE(prompts_.boxes[0].text.startsWith(QStringLiteral("O arquivo de bilhetagem %1 está danificado")
                                                      .arg(QDir::toNativeSeparators(Path(name)))))
        << prompts_.boxes[0].text.toStdString();
    EXPECT_TRUE(form.DamageReported());
    // Named once: what the thread found is not named again when a start-up check waits for it.
    form.WaitForStartChecks();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts_.boxes.size(), 1u);
    QStringList files;
    step = [&](QDialog& dialog) {
        if (auto* chooser = dynamic_cast<TChBilhet*>(&dialog))
            for (int i = 0; i < chooser->ComboBox1->count(); ++i) files << chooser->ComboBox1->itemText(i);
    };
    form.Accounting().consulta1Click();
    EXPECT_EQ(files, (QStringList{QStringLiteral("B2009.mdb"), name + " (danificado)"}));
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[1].text, prompts_.boxes[0].text);
}

// Closing the window while the pages are read ends the reading, and names nothing after the close.
TEST_F(MainWindowBillingQueryTest, ClosingWhileTheBillingFilesAreReadEndsTheReading) {
    SetUpStation();
    ASSERT_TRUE(WriteDamagedYearFile(Path("B2008.mdb"), YearFileDamage::Page));
    for (const char* name : {"B2001.mdb", "B2002.mdb", "B2003.mdb", "B2004.mdb"})
        BillingFile(name, {QStringLiteral("março")});
    TMainForm& form = StartScripted();
    const size_t named = prompts_.boxes.size();
    form.close();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts_.boxes.size(), named);
    form_.reset();
}

// A year file another program holds for itself when the chooser opens: listed as in use, and its month
// list says so and what to do, rather than showing a year without months.
TEST_F(MainWindowBillingQueryTest, AYearFileAnotherProgramHoldsIsShownInUseInTheChooser) {
    SetUpStation();
    BillingFile("B2009.mdb", {QStringLiteral("março")});
    TMainForm& form = StartScripted();
    auto other = SqliteConnection::Open(Path("B2009.mdb"), SqliteConnection::OpenMode::ReadWrite);
    other->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
    QStringList files, months;
    bool monthChosen = true;
    step = [&](QDialog& dialog) {
        auto* chooser = dynamic_cast<TChBilhet*>(&dialog);
        if (!chooser) return;
        for (int i = 0; i < chooser->ComboBox1->count(); ++i) files << chooser->ComboBox1->itemText(i);
        for (int i = 0; i < chooser->ListBox1->count(); ++i) {
            months << chooser->ListBox1->item(i)->text();
            monthChosen = monthChosen && (chooser->ListBox1->item(i)->flags() & Qt::ItemIsSelectable);
        }
        if (qEnvironmentVariableIsSet("RUDAVI_GRAB_DIR"))
            chooser->grab().save(qEnvironmentVariable("RUDAVI_GRAB_DIR") + "/chooser-held.png");
    };
    form.Accounting().consulta1Click();
    other->Exec(QStringLiteral("COMMIT"));
    EXPECT_EQ(files, QStringList{"B2009.mdb (em uso)"});
    EXPECT_EQ(months, QStringList{"Em uso por outro programa: feche-o e abra esta janela de novo."});
    EXPECT_FALSE(monthChosen) << "the line cannot be chosen as a month";
    EXPECT_TRUE(prompts_.boxes.empty());
}

} // namespace
