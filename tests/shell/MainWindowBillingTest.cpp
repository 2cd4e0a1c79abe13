// The main window's side of call capture: the operator's indication of records that could not be
// stored, the held records at close and at the next start.
#include "GrabPictures.h"
#include "MainWindowFixture.h"

#include "billing/BillingFiles.h"
#include "billing/BillingQuery.h"
#include "billing/CallAccountingService.h"
#include "billing/StorageFault.h"
#include "billing/TBilhetagem.h"
#include "billing/TFiltroNum.h"
#include "billing/TImportBil.h"
#include "billing/TLigacoes.h"
#include "link/PabxDispatcher.h"
#include "settings/TIniFile.h"
#include "support/BillingTable.h"
#include "support/ScriptedFileDialogs.h"
#include "support/Unwritable.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <unistd.h>

using namespace rudavi;
using namespace rudavi::test;

namespace {

class MainWindowBillingTest : public MainWindowFixture {};

// 23 bytes of a call of extension slot 1 on 05/03/2009.
QByteArray Record(char minute) {
    QByteArray p(23, '\0');
    const char head[] = {0x00, 0x01, 0x03, char(0xFF), 5, 3, 9, 14, minute, 0, 2, 9, 0};
    std::copy(std::begin(head), std::end(head), p.begin());
    return p;
}

// What a call writes on the error output.
class ErrorOutput {
public:
    ErrorOutput() {
        file_.open();
        saved_ = ::dup(2);
        ::fflush(stderr);
        ::dup2(file_.handle(), 2);
    }
    ~ErrorOutput() { Restore(); }
    QByteArray Text() {
        Restore();
        file_.seek(0);
        return file_.readAll();
    }

private:
    void Restore() {
        if (saved_ < 0) return;
        ::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

TEST_F(MainWindowBillingTest, ARecordNotStoredIsShownInTheStatusBarAndItsBytesGoToTheErrorOutput) {
    SetUpStation("[CFG]\nPabx=130\nLanguage=0\nrede=0\nbilhet=1\n");
    TMainForm& form = Start();
    EXPECT_EQ(form.CallRecordFailureIndication(), nullptr);
    // A record that cannot be decoded (month 13), and a log that cannot be written.
    const QString billingFile = BillingFileName(QDate::currentDate(), false);
    ASSERT_TRUE(QDir(root_).mkdir(QStringLiteral("log.txt")));
    QByteArray last;
    QByteArray errors;
    QByteArray bad = Record(7);
    bad[5] = 13;
    {
        ErrorOutput output;
        EXPECT_EQ(form.Accounting().CallCapture().OnCallRecord(last, bad), CallRecordOutcome::Refused);
        errors = output.Text();
    }
    EXPECT_TRUE(errors.contains("Bilhete : 00 01 03 FF 05 0D 09 0E 07 00 02 09 00 00"))
        << errors.toStdString();
    // Drawn from the event loop, not from the receive path.
    EXPECT_EQ(form.CallRecordFailureIndication(), nullptr);
    QCoreApplication::processEvents();
    QLabel* indication = form.CallRecordFailureIndication();
    ASSERT_NE(indication, nullptr);
    EXPECT_FALSE(indication->isHidden());
    EXPECT_EQ(indication->text(),
              QStringLiteral("Bilhetes não gravados: 1 - log.txt inacessível, ver a saída de erro"));

    // Mended: the next record is stored; the count since the start stays on view.
    ASSERT_TRUE(QDir(root_).rmdir(QStringLiteral("log.txt")));
    EXPECT_EQ(form.Accounting().CallCapture().OnCallRecord(last, Record(7)), CallRecordOutcome::Taken);
    EXPECT_TRUE(QFileInfo(Path(billingFile)).isFile());
    // A record that fails once the log can be written again is counted too.
    EXPECT_EQ(form.Accounting().CallCapture().OnCallRecord(last, Record(7).left(22)),
              CallRecordOutcome::Taken);
    QCoreApplication::processEvents();
    EXPECT_TRUE(indication->text().startsWith(QStringLiteral("Bilhetes não gravados: 2")));
    QFile log(Path("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(),
              "Bilhete : 00 01 03 FF 05 03 09 0E 07 00 02 09 00 00 00 00 00 00 00 00 00 00 \r\n");
}

// Held records stay in the spool whatever ends the run: a normal close, or a start that ends early (the
// network database missing or damaged); the log says how many, and the next start holds them again.
TEST_F(MainWindowBillingTest, HeldRecordsStayHeldForTheNextStartWhateverEndsTheRun) {
    const QByteArray spool = "D 00 01\nH 01 2A FF\nH 02\n";
    const QByteArray logLine = "Bilhetes retidos: 2, mantidos em bilhetes.pend para a próxima partida\r\n";
    struct Case {
        const char* name;
        QByteArray netMdb; // empty: a sound one
    };
    for (const Case& c :
         {Case{"a normal close", {}}, Case{"a start ended by a damaged Net.mdb", "NetCfg\n"}}) {
        SCOPED_TRACE(c.name);
        QFile::remove(Path("Net.mdb"));
        SetUpStation();
        if (!c.netMdb.isEmpty()) WriteFile(QStringLiteral("Net.mdb"), c.netMdb);
        QFile::remove(Path("log.txt"));
        WriteFile(QStringLiteral("bilhetes.pend"), spool);
        TMainForm& form = Start();
        ASSERT_EQ(form.Dispatcher().PendingBilhetes().size(), 2u);
        EXPECT_EQ(form.Dispatcher().PendingBilhetes()[0], QByteArray::fromHex("012AFF"));
        form.show();
        QCoreApplication::processEvents();
        if (c.netMdb.isEmpty()) form.close();
        ASSERT_TRUE(form.FormClosed());
        QFile log(Path("log.txt"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_EQ(log.readAll(), logLine);
        QFile held(Path("bilhetes.pend"));
        ASSERT_TRUE(held.open(QIODevice::ReadOnly));
        EXPECT_EQ(held.readAll(), spool);
        form_.reset();

        // The next start holds them again, for the replay after its configuration read.
        QFile::remove(Path("Net.mdb"));
        SetUpStation();
        TMainForm& next = Start();
        ASSERT_EQ(next.Dispatcher().PendingBilhetes().size(), 2u);
        EXPECT_EQ(next.Dispatcher().PendingBilhetes()[1], QByteArray::fromHex("02"));
        // On view while they wait.
        ASSERT_NE(next.CallRecordWaitingIndication(), nullptr);
        EXPECT_EQ(next.CallRecordWaitingIndication()->text(), QStringLiteral("Bilhetes retidos: 2"));
        EXPECT_FALSE(next.CallRecordWaitingIndication()->isHidden());
        form_.reset();
    }
}

TEST_F(MainWindowBillingTest, ADamagedSpoolIsKeptAsideAndTheOperatorIsToldWhere) {
    SetUpStation();
    const QByteArray damaged = "H 01 2A FF\nH 0?\nH 03\n";
    WriteFile(QStringLiteral("bilhetes.pend"), damaged);
    TMainForm& form = Start();
    ASSERT_EQ(form.Dispatcher().PendingBilhetes().size(), 2u);
    EXPECT_EQ(form.Dispatcher().PendingBilhetes()[1], QByteArray::fromHex("03"));
    const QStringList copies = QDir(root_).entryList({QStringLiteral("bilhetes.pend.damaged-*")});
    ASSERT_EQ(copies.size(), 1);
    QFile copy(Path(copies[0]));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);
    EXPECT_TRUE(form.DamageReported());
    // The box waits until the window is up and the link open (none here): it holds neither.
    EXPECT_TRUE(prompts_.boxes.empty());
    form.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, ScriptedPrompts::Kind::Warning);
    EXPECT_EQ(prompts_.boxes[0].caption, "Rudavi");
    EXPECT_EQ(
        prompts_.boxes[0].text,
        QStringLiteral("O arquivo dos bilhetes retidos (bilhetes.pend) estava danificado e foi guardado "
                       "como %1. Os bilhetes que puderam ser lidos serão gravados depois da leitura da "
                       "configuração; confira os demais nesse arquivo.")
            .arg(Path(copies[0])));
}

// The spool an earlier run left that this run cannot write (a run under sudo left it root's, or it was
// made read-only): named with its owner and permissions and what to do, once the window is up; its
// records held, shown in the status bar, and the file kept as it was until they are stored.
TEST_F(MainWindowBillingTest, AHeldRecordsFileThisRunCannotWriteIsNamedWithItsOwnerAndKept) {
    SetUpStation();
    const QByteArray spool = "H 01 2A FF\nD 00\nH 02\nH 03\n";
    WriteFile(QStringLiteral("bilhetes.pend"), spool);
    const QString path = Path("bilhetes.pend");
    if (!MakeUnwritable(path)) GTEST_SKIP() << "no immutable mark on this file system";
    const FileAccess access = AccessOf(path);
    TMainForm& form = Start();
    EXPECT_EQ(form.Dispatcher().PendingBilhetes().size(), 3u);
    EXPECT_TRUE(form.DamageReported());
    EXPECT_TRUE(prompts_.boxes.empty()) << "the box waits until the window is up";
    form.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, ScriptedPrompts::Kind::Warning);
    EXPECT_EQ(
        prompts_.boxes[0].text.toStdString(),
        QStringLiteral("O arquivo dos bilhetes retidos %1 (dono %2, permissões %3) não pode ser gravado pelo "
                       "programa, que roda como o usuário %4. Os 3 bilhetes guardados nele foram lidos e "
                       "serão gravados na bilhetagem depois da leitura da configuração; o arquivo fica como "
                       "está até lá. Para que o programa possa continuar retendo bilhetes nele, dê ao "
                       "usuário %4 permissão de gravação no arquivo e na sua pasta, por exemplo com o "
                       "comando %5.")
            .arg(QDir::toNativeSeparators(path), access.owner, access.mode, ProgramUserName())
            // What blocks it is the file's immutable mark, not its owner.
            .arg(QStringLiteral("chattr -i ") + QDir::toNativeSeparators(path))
            .toStdString());
    QLabel* mark = form.CallRecordWaitingIndication();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->text().toStdString(), "Bilhetes retidos: 3");
    GrabMainWindow(form, "spool-read-only");
    GrabBox(prompts_.boxes[0], "spool-read-only-box");
    form.close();
    MakeWritable(path);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), spool);
}

} // namespace

// ---- the billing list over the main window's billing query ------------------------------------------

namespace {

// The working copy as the billing command leaves it: "TMPBIL.MDB" with TBL, two calls of March 2009,
// the query set to the month.
void PrepareWorkingCopy(TMainForm& form, const QString& path) {
    TDaoDatabase& copy = form.Accounting().CDatabase();
    copy.CreateMdbFile(path);
    copy.SetDatabase(path);
    copy.SetConnected(true);
    CreateBillingTable(copy, QStringLiteral("TBL"));
    for (const char* numero : {"32145566", "0800123"})
        copy.Execute(
            QStringLiteral("insert into TBL (FLAG, RAMAL, TRONCO, DATA, DURACAO, TEMPO, NUMERO, CONTA) "
                           "values ('--------', '201', '1', :d, :t, 0, :n, '---')"),
            {{QStringLiteral("d"), QDateTime(QDate(2009, 3, 5), QTime(10, 0))},
             {QStringLiteral("t"), QDateTime(QDate(1899, 12, 30), QTime(0, 1, 30))},
             {QStringLiteral("n"), QString::fromLatin1(numero)}});
    copy.SetConnected(false);
    SetBillingQuery(form.Accounting().CQuery(), QStringLiteral("TBL"), QString(),
                    QDateTime(QDate(2009, 3, 1), QTime(0, 0)),
                    QDateTime(QDate(2009, 3, 31), QTime(23, 59, 59)));
}

} // namespace

TEST_F(MainWindowBillingTest, TheBillingListShowsTheQueryAndSavesThroughTheMainWindowsDialogs) {
    SetUpStation();
    TMainForm& form = Start();
    PrepareWorkingCopy(form, Path("TMPBIL.MDB"));
    ScriptedFileDialogs files;
    files.Answer(Path("lista.txt"));
    form.SetFileDialogs(&files);
    QStringList lines;
    QString count;
    onModal_ = [&](QDialog& dialog) {
        auto* list = dynamic_cast<TBilhetagem*>(&dialog);
        if (!list) return;
        list->show(); // the modal loop's show
        lines = list->Lines();
        count = list->LigTot->text();
        list->Button4->click();
    };
    EXPECT_EQ(form.Accounting().ShowBillingList(QString(), QString()), QDialog::Accepted);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("32145566"));
    EXPECT_EQ(count, "Ligações: 2");
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_TRUE(files.asked[0].save);
    EXPECT_TRUE(files.asked[0].askOverwrite);
    EXPECT_EQ(files.asked[0].folder, root_);
    EXPECT_EQ(files.asked[0].proposed, "Bilhetagem.txt");
    QFile saved(Path("lista.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("Bilhetagem\r\n"));
    EXPECT_FALSE(form.Accounting().CDatabase().Connected());
    EXPECT_TRUE(prompts_.boxes.empty());
    form.SetFileDialogs(nullptr);
}

TEST_F(MainWindowBillingTest, TheNumberFilterRemembersItsChoicesInTheSettingsFile) {
    SetUpStation();
    TMainForm& form = Start();
    PrepareWorkingCopy(form, Path("TMPBIL.MDB"));
    int listed = -1;
    onModal_ = [&](QDialog& dialog) {
        if (auto* filter = dynamic_cast<TFiltroNum*>(&dialog)) {
            filter->show();
            filter->CheckBox1->click();
            filter->Edit1->setText(QStringLiteral("0800*"));
            filter->BitBtn1->click();
            filter->Button1->click();
            return;
        }
        if (auto* list = dynamic_cast<TBilhetagem*>(&dialog)) {
            list->show();
            list->Filtro->click(); // through the main window's RunModal: Ok
            listed = static_cast<int>(list->Lines().size());
        }
    };
    form.Accounting().ShowBillingList(QString(), QString());
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(form.Accounting().CQuery().SQL().value(3), "and (NUMERO like '0800*' ) ");
    const TIniFile ini(Path("ini/rudavi.ini"));
    EXPECT_EQ(ini.ReadString("Filtro", "Fil0", ""), "0800*");
    EXPECT_EQ(ini.ReadString("Filtro", "Op1", ""), "1");
    EXPECT_EQ(ini.ReadString("CFG", "Pabx", ""), "130") << "the rest of the file stays";
}

TEST_F(MainWindowBillingTest, TheCallListTotalsTheQueryAndItsDrillDownShowsTheBillingList) {
    SetUpStation();
    TMainForm& form = Start();
    PrepareWorkingCopy(form, Path("TMPBIL.MDB"));
    const QStringList sql = form.Accounting().CQuery().SQL();
    QStringList rows;
    QString total;
    int listed = -1;
    onModal_ = [&](QDialog& dialog) {
        if (auto* list = dynamic_cast<TBilhetagem*>(&dialog)) {
            list->show();
            listed = static_cast<int>(list->Lines().size());
            list->Button3->click(); // Ok: the call list closes too
            return;
        }
        if (auto* calls = dynamic_cast<TLigacoes*>(&dialog)) {
            calls->show(); // the modal loop's show
            for (int row = 0; row < calls->GridRowCount(); ++row)
                rows << calls->Cell(0, row) + u'|' + calls->Cell(1, row);
            total = calls->Edit1->text();
            calls->StringGrid1->setCurrentCell(0, 0);
            calls->StringGrid1DblClick();
        }
    };
    EXPECT_EQ(form.Accounting().ShowCallList(), QDialog::Accepted);
    EXPECT_EQ(rows, (QStringList{"Ramal / Conta|Duração", "201|00:03:00"}));
    EXPECT_EQ(total, "00:03:00");
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(form.Accounting().CQuery().SQL(), sql);
    EXPECT_FALSE(form.Accounting().CDatabase().Connected());
    EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(MainWindowBillingTest, TheOlderBillingImportIsBuiltAndOpensOverTheProgramFolder) {
    SetUpStation();
    // An older installation's billing file beside the program's files.
    ASSERT_TRUE(QFile::copy(QStringLiteral(RUDAVI_SOURCE_DIR "/tests/data/access/DateTestDatabase.mdb"),
                            Path("Bil2009.mdb")));
    TMainForm& form = Start();
    // The reader program lies beside the program; the tests' executables lie elsewhere.
    form.Accounting().OlderReader.program = QStringLiteral(RUDAVI_BIN_DIR "/rudavi-mdb-reader");
    QAction* item = form.MenuItem("BilOld1");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->property("built").toBool());
    EXPECT_TRUE(item->isEnabled());
    QStringList tree;
    bool wasModal = false;
    onModal_ = [&](QDialog& dialog) {
        auto* window = dynamic_cast<TImportBil*>(&dialog);
        if (!window) return;
        wasModal = true;
        // The tree is built from the modal loop once the window is up.
        QObject::connect(window, &TImportBil::Listed, window, [&, window] {
            for (int i = 0; i < window->TreeView1->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* file = window->TreeView1->topLevelItem(i);
                tree << file->text(0);
                for (int t = 0; t < file->childCount(); ++t) tree << file->child(t)->text(0);
            }
            QTimer::singleShot(0, window, [window] { window->Button2->click(); });
        });
        window->exec();
    };
    item->trigger();
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(tree, (QStringList{"Bil2009.mdb", "DateTest"}));
    EXPECT_TRUE(prompts_.boxes.empty());
}
