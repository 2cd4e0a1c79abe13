// The billing file chooser's logic and the filters' logic without windows: the files listed with their
// months, the chooser entries, the working copy made and replaced, the selection lines each kind writes,
// the period read from the boxes and preset from the working table, and the selections run on a small
// working table.
#include "billing/BillingChooser.h"
#include "billing/BillingFileCheck.h"
#include "billing/BillingFiles.h"
#include "billing/BillingFilter.h"
#include "billing/BillingQuery.h"
#include "billing/WorkingTableFixture.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/SqliteTransaction.h"
#include "support/DamagedYearFile.h"

#include <QFile>
#include <atomic>
#include <condition_variable>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <vector>

namespace rudavi::test {
namespace {

using ::testing::ElementsAre;

// A yearly billing file in `folder` with the given month tables, each holding `rows` calls.
void BillingFile(const QString& folder, const QString& name, const QStringList& months, int rows = 0) {
    TDaoDatabase db;
    const QString path = QDir(folder).filePath(name);
    db.CreateMdbFile(path);
    db.SetDatabase(path);
    db.SetConnected(true);
    for (const QString& month : months) {
        CreateBillingTable(db, month);
        for (int i = 0; i < rows; ++i)
            db.Execute(
                QStringLiteral("insert into [%1] (FLAG, RAMAL, TRONCO, DATA, DURACAO, TEMPO, NUMERO, CONTA) "
                               "values ('--------', :r, '1', :d, :t, 6, '3214', '---')")
                    .arg(month),
                {{QStringLiteral("r"), QString::number(201 + i)},
                 {QStringLiteral("d"), QDateTime(QDate(2009, 3, 1 + i), QTime(9, i))},
                 {QStringLiteral("t"), QDateTime(QDate(1899, 12, 30), QTime(0, 1, i))}});
    }
    db.SetConnected(false);
}

// The pages of a file read now, by a fresh set of checks that waits for them.
BillingFileCheck CheckedNow(const QString& path) {
    BillingFileChecks checks;
    BillingFileCheck found;
    QObject::connect(&checks, &BillingFileChecks::Checked,
                     [&](const QString&, const BillingFileCheck& check) { found = check; });
    const BillingFileCheck look = checks.Look(path);
    if (look.state != BillingFileState::Checking) return look;
    checks.Wait();
    QCoreApplication::sendPostedEvents();
    return found;
}

TEST(BillingChooserTest, ListsTheYearsSerialFileBeforeItsModemFileWithTheirMonths) {
    QTemporaryDir dir;
    BillingFileChecks checks;
    BillingFile(dir.path(), QStringLiteral("M2009.mdb"), {QStringLiteral("M01D03")});
    BillingFile(dir.path(), QStringLiteral("B2009.mdb"),
                {QStringLiteral("fevereiro"), QStringLiteral("março")});
    BillingFile(dir.path(), QStringLiteral("B2008.mdb"), {QStringLiteral("dezembro")});
    // Neither a billing file's name nor one of this century.
    BillingFile(dir.path(), QStringLiteral("X2009.mdb"), {QStringLiteral("março")});
    BillingFile(dir.path(), QStringLiteral("B1999.mdb"), {QStringLiteral("março")});
    EXPECT_THAT(ListBillingFiles(dir.path(), checks),
                ElementsAre("DB2008.mdb", "Tdezembro", "DB2009.mdb", "Tfevereiro", "Tmarço", "DM2009.mdb",
                            "TM01D03"));
    EXPECT_TRUE(ListBillingFiles(QDir(dir.path()).filePath(QStringLiteral("none")), checks).isEmpty());
}

TEST(BillingChooserTest, AFileThatCannotBeOpenedIsLeftOutAndHidesNoOther) {
    QTemporaryDir dir;
    // An older installation's Access file under a billing file's name.
    QFile access(QDir(dir.path()).filePath(QStringLiteral("B2008.mdb")));
    ASSERT_TRUE(access.open(QIODevice::WriteOnly));
    access.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 19) + QByteArray(4096, '\x55'));
    access.close();
    BillingFile(dir.path(), QStringLiteral("B2009.mdb"), {QStringLiteral("março")});
    BillingFileChecks checks;
    EXPECT_THAT(ListBillingFiles(dir.path(), checks), ElementsAre("DB2009.mdb", "Tmarço"));
}

// A damaged file is listed as damaged, without months, and hides no other. Its kind, header and size are
// read at once; its pages are read on the checks' thread, and meanwhile the file is listed as being
// checked, with its months.
TEST(BillingChooserTest, ADamagedFileIsListedAsDamaged) {
    for (const YearFileDamage damage : {YearFileDamage::Header, YearFileDamage::Page, YearFileDamage::Cut}) {
        SCOPED_TRACE(YearFileDamageName(damage));
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("B2009.mdb"));
        ASSERT_TRUE(WriteDamagedYearFile(path, damage));
        BillingFile(dir.path(), QStringLiteral("M2009.mdb"), {QStringLiteral("M03D05")});
        BillingFileChecks checks;
        QStringList checking;
        const QStringList first = ListBillingFiles(dir.path(), checks, &checking);
        if (damage == YearFileDamage::Page) {
            EXPECT_THAT(first, ElementsAre("DB2009.mdb", "Tmarço", "DM2009.mdb", "TM03D05"));
            EXPECT_THAT(checking, ElementsAre("B2009.mdb", "M2009.mdb"));
        } else {
            EXPECT_THAT(first, ElementsAre("EB2009.mdb", "DM2009.mdb", "TM03D05"));
            EXPECT_THAT(checking, ElementsAre("M2009.mdb"));
            EXPECT_TRUE(checks.KnownDamaged(path));
        }
        checks.Wait();
        EXPECT_TRUE(checks.KnownDamaged(path));
        EXPECT_EQ(CheckedNow(path).state, BillingFileState::Damaged);
        checking.clear();
        EXPECT_THAT(ListBillingFiles(dir.path(), checks, &checking),
                    ElementsAre("EB2009.mdb", "DM2009.mdb", "TM03D05"));
        EXPECT_TRUE(checking.isEmpty());
        EXPECT_THAT(checks.TakeDamaged(),
                    damage == YearFileDamage::Page ? QStringList{"B2009.mdb"} : QStringList{});
        BillingChoices choices;
        for (const QString& entry : ListBillingFiles(dir.path(), checks)) choices.ParseBillingChoice(entry);
        ASSERT_EQ(choices.Files().size(), 2u);
        EXPECT_TRUE(choices.Files()[0].damaged);
        EXPECT_TRUE(choices.Files()[0].tables.isEmpty());
        EXPECT_THAT(choices.DamagedFiles(), ElementsAre("B2009.mdb"));
    }
}

// At start the kind, the header and the size name a damaged file at once; the pages are read on a
// thread of their own, which finds the page of other bytes, keeps it for the window to name, and leaves
// what it found for the chooser, which lists the file as damaged.
TEST(BillingFileCheckTest, TheStartNamesWhatTheHeaderAndSizeSayAndLeavesThePagesToTheThread) {
    struct Case {
        YearFileDamage damage;
        QStringList atStart;
        QStringList byTheThread;
    };
    const Case cases[] = {
        {YearFileDamage::Header, {QStringLiteral("B2009.mdb")}, {}},
        {YearFileDamage::Page, {}, {QStringLiteral("B2009.mdb")}},
        {YearFileDamage::Cut, {QStringLiteral("B2009.mdb")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(YearFileDamageName(c.damage));
        QTemporaryDir dir;
        const QString damaged = QDir(dir.path()).filePath(QStringLiteral("B2009.mdb"));
        const QString sound = QDir(dir.path()).filePath(QStringLiteral("M2009.mdb"));
        ASSERT_TRUE(WriteDamagedYearFile(damaged, c.damage));
        BillingFile(dir.path(), QStringLiteral("M2009.mdb"), {QStringLiteral("M03D05")});
        std::mutex mutex;
        QStringList read;
        std::map<QString, BillingFileState> checked;
        BillingFileChecks checks([&](const QString& path, BillingPageCheck depth,
                                     const ReadingConnection& reading, bool* interrupted) {
            const std::lock_guard lock(mutex);
            // The quick readings; a file found sound is read thoroughly after them.
            if (depth == BillingPageCheck::Quick) read << path;
            return ReadBillingFilePages(path, kBillingFileCheckWaitMs, reading, interrupted, depth);
        });
        QObject::connect(
            &checks, &BillingFileChecks::Checked,
            [&](const QString& path, const BillingFileCheck& check) { checked[path] = check.state; });
        EXPECT_EQ(checks.LookAtFolder(dir.path()), c.atStart);
        checks.Wait();
        QCoreApplication::sendPostedEvents();
        const QStringList expectedRead =
            c.atStart.isEmpty() ? QStringList{damaged, sound} : QStringList{sound};
        EXPECT_EQ(read, expectedRead);
        EXPECT_EQ(checks.TakeDamaged(), c.byTheThread);
        EXPECT_TRUE(checks.TakeDamaged().isEmpty());
        EXPECT_EQ(checked[sound], BillingFileState::Sound);
        if (!c.byTheThread.isEmpty()) EXPECT_EQ(checked[damaged], BillingFileState::Damaged);
        EXPECT_THAT(ListBillingFiles(dir.path(), checks), ElementsAre("EB2009.mdb", "DM2009.mdb", "TM03D05"));
        EXPECT_EQ(read, expectedRead) << "what was found is not read again";
    }
}

// Closing the program while the pages are read ends the reading: the thread stops between two files
// and breaks off the file it reads, and a file broken off is neither called sound nor damaged - the
// files reported are those read to the end, and what is kept of them is true.
TEST(BillingFileCheckTest, StoppingEndsTheReadingAndReportsNothingUnfinished) {
    QTemporaryDir dir;
    const QString first = QDir(dir.path()).filePath(QStringLiteral("B2001.mdb"));
    {
        auto db = SqliteConnection::Open(first, SqliteConnection::OpenMode::Create);
        db->Exec(QStringLiteral("CREATE TABLE t (a INTEGER, b BLOB); CREATE INDEX ib ON t (b);"
                                "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE "
                                "x < 60000) INSERT INTO t SELECT x, randomblob(100) FROM c;"));
    }
    QStringList paths{first};
    for (int year = 2002; year <= 2008; ++year) {
        paths << QDir(dir.path()).filePath(QStringLiteral("B%1.mdb").arg(year));
        ASSERT_TRUE(QFile::copy(first, paths.back()));
    }
    enum class When { AtOnce, AfterTheFirst, InAThoroughReading };
    for (const When when : {When::AtOnce, When::AfterTheFirst, When::InAThoroughReading}) {
        SCOPED_TRACE(when == When::AtOnce          ? "stopped at once"
                     : when == When::AfterTheFirst ? "stopped after the first file"
                                                   : "stopped in the first thorough reading");
        std::mutex mutex;
        std::condition_variable oneRead;
        // The quick readings read to their end, in their order; the thorough ones read to their end.
        std::vector<std::pair<QString, BillingFileState>> checked;
        QStringList thorough;
        bool thoroughBegun = false;
        BillingFileChecks checks([&](const QString& path, BillingPageCheck depth,
                                     const ReadingConnection& reading, bool* interrupted) {
            if (depth == BillingPageCheck::Thorough) {
                const std::lock_guard lock(mutex);
                thoroughBegun = true;
                oneRead.notify_all();
            }
            const BillingFileCheck check =
                ReadBillingFilePages(path, kBillingFileCheckWaitMs, reading, interrupted, depth);
            const std::lock_guard lock(mutex);
            if (!*interrupted && depth == BillingPageCheck::Quick) checked.emplace_back(path, check.state);
            if (!*interrupted && depth == BillingPageCheck::Thorough) thorough << path;
            oneRead.notify_all();
            return check;
        });
        for (const QString& path : paths) EXPECT_EQ(checks.Look(path).state, BillingFileState::Checking);
        if (when != When::AtOnce) {
            std::unique_lock lock(mutex);
            oneRead.wait(lock,
                         [&] { return when == When::AfterTheFirst ? !checked.empty() : thoroughBegun; });
        }
        checks.Stop();
        checks.Stop();
        {
            const std::lock_guard lock(mutex);
            RecordProperty(
                when == When::AtOnce          ? "readAtOnce"
                : when == When::AfterTheFirst ? "readAfterTheFirst"
                                              : "thoroughInTheThoroughReading",
                static_cast<int>(when == When::InAThoroughReading ? thorough.size() : checked.size()));
            EXPECT_LE(checked.size(), static_cast<size_t>(paths.size()));
            for (size_t i = 0; i < checked.size(); ++i) {
                EXPECT_EQ(checked[i].first, paths[static_cast<qsizetype>(i)]);
                EXPECT_EQ(checked[i].second, BillingFileState::Sound);
            }
            // The thorough readings follow every quick one.
            if (when == When::InAThoroughReading)
                EXPECT_EQ(checked.size(), static_cast<size_t>(paths.size()));
        }
        EXPECT_TRUE(checks.TakeDamaged().isEmpty());
        // What was read to the end is known; what was broken off is read again when looked at. A file
        // found sound by the quick reading stays sound while its thorough reading waits again.
        for (const QString& path : paths) {
            const BillingFileState state = checks.Look(path).state;
            EXPECT_TRUE(state == BillingFileState::Sound || state == BillingFileState::Checking);
        }
        checks.Wait();
        for (const QString& path : paths) EXPECT_EQ(checks.Look(path).state, BillingFileState::Sound);
        // Each file read thoroughly to its end once: none read again for having been read before the stop.
        const std::lock_guard lock(mutex);
        QStringList each = thorough;
        each.sort();
        EXPECT_EQ(each, paths);
    }
}

// The check leaves the tables' own rules (a date's form, a text's length) to the writes, and still finds
// every page that is not what the file's trees say it is: each page of a month with its index by date -
// the trees' roots, their inner pages and their leaves, the first page past the file's header - replaced
// in turn by other bytes or by zeros, is found damaged.
TEST(BillingFileCheckTest, TheCheckFindsEveryDamagedPage) {
    QTemporaryDir dir;
    const QString sound = QDir(dir.path()).filePath(QStringLiteral("sound.mdb"));
    {
        TDaoDatabase db;
        db.CreateMdbFile(sound);
        db.SetDatabase(sound);
        db.SetConnected(true);
        TDaoTable table;
        table.SetDatabase(&db);
        OpenBillingTableForAppend(db, table, QStringLiteral("março"));
        table.Close();
        SqliteTransaction transaction(db.CoreDatabase());
        SqliteStatement insert(db.CoreDatabase(),
                               QStringLiteral("INSERT INTO \"março\" VALUES ('--------', ?1, '1', ?2, "
                                              "'1899-12-30 00:01:00', 6, ?3, '---')"));
        for (int i = 0; i < 600; ++i) {
            insert.Bind(0, QString::number(200 + i % 64));
            insert.Bind(1, QDateTime(QDate(2009, 3, 1 + i % 28), QTime(i % 24, i % 60)));
            insert.Bind(2, QStringLiteral("0%1").arg(1130000000 + i * 7919));
            insert.Execute();
            insert.Reset();
        }
        transaction.Commit();
        db.SetConnected(false);
    }
    bool interrupted = false;
    ASSERT_EQ(ReadBillingFilePages(sound, 0, {}, &interrupted).state, BillingFileState::Sound);
    QFile file(sound);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const int pageSize = (uint8_t(bytes[16]) << 8) | uint8_t(bytes[17]);
    const int pages = static_cast<int>(bytes.size() / pageSize);
    ASSERT_GE(pages, 12) << "roots, inner pages and leaves of both trees";
    QByteArray other(pageSize, '\0');
    uint32_t x = 0x2545F491u;
    for (char& byte : other) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        byte = static_cast<char>(x >> 24);
    }
    const QString damaged = QDir(dir.path()).filePath(QStringLiteral("damaged.mdb"));
    QStringList missed;
    for (const bool zeros : {false, true}) {
        for (int page = 1; page <= pages; ++page) {
            QByteArray copy = bytes;
            // The first page begins with the file's header, which the header's own check reads.
            const int from = page == 1 ? 100 : 0;
            copy.replace((page - 1) * pageSize + from, pageSize - from,
                         zeros ? QByteArray(pageSize - from, '\0') : other.mid(from));
            QFile out(damaged);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(copy);
            out.close();
            if (ReadBillingFilePages(damaged, 0, {}, &interrupted).state != BillingFileState::Damaged)
                missed << QStringLiteral("page %1 %2").arg(page).arg(zeros ? "zeroed" : "of other bytes");
        }
    }
    EXPECT_TRUE(missed.isEmpty()) << missed.join(QStringLiteral(", ")).toStdString();
}

// The pages of a file are read once for each state of it that the program did not make itself (quickly,
// then thoroughly): a record the program stores (its own write, told to the checks) leaves what was known
// of the file as it was, the thorough reading done included, and a file the program made is known sound;
// a change by anybody else is read again.
TEST(BillingFileCheckTest, AFileChangedOnlyByTheProgramsOwnRecordsIsNotReadAgain) {
    QTemporaryDir dir;
    BillingFile(dir.path(), QStringLiteral("B2009.mdb"), {QStringLiteral("março")}, 3);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("B2009.mdb"));
    std::atomic<int> reads{0};
    BillingFileChecks checks([&](const QString& file, BillingPageCheck depth,
                                 const ReadingConnection& reading, bool* interrupted) {
        ++reads;
        return ReadBillingFilePages(file, kBillingFileCheckWaitMs, reading, interrupted, depth);
    });
    EXPECT_EQ(checks.Look(path).state, BillingFileState::Checking);
    checks.Wait();
    EXPECT_EQ(checks.Look(path).state, BillingFileState::Sound);
    EXPECT_EQ(reads, 2);
    const auto store = [&](int day) {
        TDaoDatabase db;
        db.SetDatabase(path);
        db.SetConnected(true);
        db.Execute(QStringLiteral("insert into [março] (RAMAL, DATA) values ('201', :d)"),
                   {{QStringLiteral("d"), QDateTime(QDate(2009, 3, day), QTime(9, 0))}});
        db.SetConnected(false);
    };
    for (int day = 10; day < 13; ++day) {
        const std::optional<BillingFileIdentity> before = BillingFileIdentity::Of(path);
        store(day);
        checks.NoteOwnWrite(path, before);
        EXPECT_EQ(checks.Look(path).state, BillingFileState::Sound);
    }
    checks.Wait();
    EXPECT_EQ(reads, 2) << "the program's own records";
    // Another program's row: the file is read again, and the program's next record waits for that.
    store(20);
    const std::optional<BillingFileIdentity> before = BillingFileIdentity::Of(path);
    store(21);
    checks.NoteOwnWrite(path, before);
    EXPECT_EQ(checks.Look(path).state, BillingFileState::Checking);
    checks.Wait();
    EXPECT_EQ(checks.Look(path).state, BillingFileState::Sound);
    EXPECT_EQ(reads, 4);
    // A year's file the program makes for its first record is its own.
    const QString made = QDir(dir.path()).filePath(QStringLiteral("B2010.mdb"));
    const std::optional<BillingFileIdentity> none = BillingFileIdentity::Of(made);
    ASSERT_FALSE(none);
    BillingFile(dir.path(), QStringLiteral("B2010.mdb"), {QStringLiteral("janeiro")}, 1);
    checks.NoteOwnWrite(made, none);
    EXPECT_EQ(checks.Look(made).state, BillingFileState::Sound);
    checks.Wait();
    EXPECT_EQ(reads, 4);
}

// A file another program holds for itself is listed as held, without its months and without the engine's
// usual wait - whether the hold came before its check or after it - and it is not called damaged, since
// nothing is known of it now; it is read again once let go.
TEST(BillingChooserTest, AFileAnotherProgramHoldsIsListedWithoutItsMonths) {
    QTemporaryDir dir;
    BillingFile(dir.path(), QStringLiteral("B2009.mdb"), {QStringLiteral("março")});
    BillingFile(dir.path(), QStringLiteral("M2009.mdb"), {QStringLiteral("M03D05")});
    const QString path = QDir(dir.path()).filePath(QStringLiteral("B2009.mdb"));
    auto other = SqliteConnection::Open(path, SqliteConnection::OpenMode::ReadWrite);
    other->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
    EXPECT_EQ(CheckedNow(path).state, BillingFileState::Held);
    BillingFileChecks checks;
    EXPECT_THAT(ListBillingFiles(dir.path(), checks), ElementsAre("UB2009.mdb", "DM2009.mdb", "TM03D05"));
    checks.Wait();
    EXPECT_TRUE(checks.TakeDamaged().isEmpty());
    EXPECT_FALSE(checks.KnownDamaged(path));
    other->Exec(QStringLiteral("COMMIT"));
    EXPECT_THAT(ListBillingFiles(dir.path(), checks),
                ElementsAre("DB2009.mdb", "Tmarço", "DM2009.mdb", "TM03D05"));
    checks.Wait();
    EXPECT_EQ(checks.Look(path).state, BillingFileState::Sound);
    // Known sound since, and held again.
    other->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
    EXPECT_THAT(ListBillingFiles(dir.path(), checks), ElementsAre("UB2009.mdb", "DM2009.mdb", "TM03D05"));
    other->Exec(QStringLiteral("COMMIT"));
}

TEST(BillingChooserTest, ChooserEntries) {
    struct Case {
        const char* name;
        QStringList entries;
        std::vector<std::pair<QString, QStringList>> files;
    };
    const Case cases[] = {
        {"a table before any file is dropped", {"Tx", "DB2009.mdb", "Tmarço"}, {{"B2009.mdb", {"março"}}}},
        {"D alone opens a file without a name", {"D", "Ta"}, {{"", {"a"}}}},
        {"other kinds and empty entries are ignored",
         {"Xq", "", "DB2009.mdb", "Xq", ""},
         {{"B2009.mdb", {}}}},
        {"a damaged file takes no table", {"EB2009.mdb", "Tmarço"}, {{"B2009.mdb", {}}}},
        {"a held file takes no table", {"UB2009.mdb", "Tmarço"}, {{"B2009.mdb", {}}}},
        {"tables go to the file opened last",
         {"DB2008.mdb", "Tdezembro", "DB2009.mdb", "Tmarço", "Tabril"},
         {{"B2008.mdb", {"dezembro"}}, {"B2009.mdb", {"março", "abril"}}}},
    };
    for (const Case& c : cases) {
        BillingChoices choices;
        QStringList listed;
        for (const QString& entry : c.entries) {
            const QString file = choices.ParseBillingChoice(entry);
            if (!file.isNull()) listed << file;
        }
        ASSERT_EQ(choices.Files().size(), c.files.size()) << c.name;
        QStringList names;
        for (size_t i = 0; i < c.files.size(); ++i) {
            EXPECT_EQ(choices.Files()[i].name, c.files[i].first) << c.name;
            EXPECT_EQ(choices.Files()[i].tables, c.files[i].second) << c.name;
            names << c.files[i].first;
        }
        EXPECT_EQ(listed, names) << c.name;
        if (!c.files.empty()) {
            EXPECT_EQ(choices.FirstDb()->name, c.files.front().first) << c.name;
            EXPECT_EQ(choices.LastDb()->name, c.files.back().first) << c.name;
        }
        choices.FreeEntries();
        EXPECT_EQ(choices.FirstDb(), nullptr);
        EXPECT_EQ(choices.LastDb(), nullptr);
    }
}

// The components of the main window that the copy uses.
struct CopyComponents {
    TDaoDatabase dbBilhete;
    TDaoTable bilheteT;
    TDaoDatabase cDatabase;
    TDaoTable cTable;
    TDaoTable cQuery;
    // The copy is written by a query, which writes only into the program folder.
    explicit CopyComponents(const QString& folder) {
        TDaoDatabase::SetProgramDir(folder);
        bilheteT.SetDatabase(&dbBilhete);
        cTable.SetDatabase(&cDatabase);
        cQuery.SetDatabase(&cDatabase);
    }
};

QStringList ColumnsOf(TDaoDatabase& db, const QString& table) {
    QStringList columns;
    SqliteStatement info(db.CoreDatabase(), QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (info.Step()) columns << info.Text(1) + u' ' + info.Text(2);
    return columns;
}

QStringList RowsOf(TDaoDatabase& db, const QString& table) {
    QStringList rows;
    SqliteStatement select(
        db.CoreDatabase(),
        QStringLiteral("SELECT RAMAL, DATA, DURACAO FROM \"%1\" ORDER BY DATA").arg(table));
    while (select.Step()) rows << select.Text(0) + u' ' + select.Text(1) + u' ' + select.Text(2);
    return rows;
}

TEST(BillingChooserTest, TheCopyReplacesAnOlderWorkingCopyAndKeepsRowsAndTypes) {
    QTemporaryDir dir;
    BillingFile(dir.path(), QStringLiteral("B2009.mdb"),
                {QStringLiteral("fevereiro"), QStringLiteral("março")}, 3);
    // A stale copy of another month, still open through the working components.
    CopyComponents c(dir.path());
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("TMPBIL.MDB"));
    c.cDatabase.CreateMdbFile(copy);
    c.cDatabase.SetDatabase(copy);
    c.cDatabase.SetConnected(true);
    CreateBillingTable(c.cDatabase, QStringLiteral("TBL"));
    c.cDatabase.Execute(QStringLiteral("insert into TBL (RAMAL) values ('999')"));
    c.cTable.SetTableName(QStringLiteral("TBL"));
    c.cTable.Open();

    QString error;
    ASSERT_TRUE(CopyBillingTable(dir.path(), QStringLiteral("B2009.mdb"), QStringLiteral("março"),
                                 c.cDatabase, c.cTable, c.cQuery, &error))
        << error.toStdString();
    EXPECT_FALSE(c.cTable.Active());
    EXPECT_FALSE(c.dbBilhete.Connected());
    EXPECT_EQ(c.cDatabase.Database(), copy);
    EXPECT_EQ(c.cTable.TableName(), "TBL");

    c.cDatabase.SetConnected(true);
    EXPECT_EQ(c.cDatabase.TableNames(), QStringList{"TBL"});
    c.dbBilhete.SetDatabase(QDir(dir.path()).filePath(QStringLiteral("B2009.mdb")));
    c.dbBilhete.SetConnected(true);
    EXPECT_EQ(ColumnsOf(c.cDatabase, QStringLiteral("TBL")), ColumnsOf(c.dbBilhete, QStringLiteral("março")));
    EXPECT_EQ(RowsOf(c.cDatabase, QStringLiteral("TBL")), RowsOf(c.dbBilhete, QStringLiteral("março")));
    EXPECT_THAT(RowsOf(c.cDatabase, QStringLiteral("TBL")),
                ElementsAre("201 2009-03-01 09:00:00 1899-12-30 00:01:00",
                            "202 2009-03-02 09:01:00 1899-12-30 00:01:01",
                            "203 2009-03-03 09:02:00 1899-12-30 00:01:02"));
    c.dbBilhete.SetConnected(false);

    // Removed once the view is closed, though still connected.
    EXPECT_TRUE(RemoveWorkingCopy(c.cDatabase, c.cTable, c.cQuery, copy, &error));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(c.cDatabase.Connected());
    EXPECT_TRUE(RemoveWorkingCopy(c.cDatabase, c.cTable, c.cQuery, copy, &error)) << "nothing to remove";
}

TEST(BillingChooserTest, TheCopyIsSearchedByDateThroughItsDataIndex) {
    QTemporaryDir dir;
    BillingFile(dir.path(), QStringLiteral("B2009.mdb"), {QStringLiteral("março")}, 3);
    CopyComponents c(dir.path());
    QString error;
    ASSERT_TRUE(CopyBillingTable(dir.path(), QStringLiteral("B2009.mdb"), QStringLiteral("março"),
                                 c.cDatabase, c.cTable, c.cQuery, &error))
        << error.toStdString();
    c.cDatabase.SetConnected(true);
    bool dateIndex = false;
    for (const DaoIndexInfo& index : c.cDatabase.TableIndexes(QStringLiteral("TBL")))
        dateIndex = dateIndex || index.Fields == QStringList{QStringLiteral("DATA")};
    EXPECT_TRUE(dateIndex);
    // The plan of the billing query's period, as the views run it on the copy.
    SetBillingQuery(c.cQuery, QStringLiteral("TBL"), QString(), QDateTime(QDate(2009, 3, 2), QTime(0, 0)),
                    QDateTime(QDate(2009, 3, 2), QTime(23, 59, 59)));
    const SqliteStatement query = c.cDatabase.PrepareSql(c.cQuery.SQL().join(u' '));
    SqliteStatement plan(c.cDatabase.CoreDatabase(), QStringLiteral("EXPLAIN QUERY PLAN ") + query.Sql());
    QStringList steps;
    while (plan.Step()) steps << plan.Text(3);
    EXPECT_TRUE(steps.join(u'\n').contains(QStringLiteral("USING INDEX"))) << steps.join(u'\n').toStdString();
    EXPECT_FALSE(steps.join(u'\n').contains(QStringLiteral("SCAN"))) << steps.join(u'\n').toStdString();
    // Columns and rows as before.
    c.dbBilhete.SetDatabase(QDir(dir.path()).filePath(QStringLiteral("B2009.mdb")));
    c.dbBilhete.SetConnected(true);
    EXPECT_EQ(ColumnsOf(c.cDatabase, QStringLiteral("TBL")), ColumnsOf(c.dbBilhete, QStringLiteral("março")));
    EXPECT_EQ(RowsOf(c.cDatabase, QStringLiteral("TBL")), RowsOf(c.dbBilhete, QStringLiteral("março")));
    c.dbBilhete.SetConnected(false);
    c.cDatabase.SetConnected(false);
}

TEST(BillingChooserTest, AMissingFileOrTableRaisesAndLeavesNoCopy) {
    QTemporaryDir dir;
    BillingFile(dir.path(), QStringLiteral("B2009.mdb"), {QStringLiteral("março")});
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("TMPBIL.MDB"));
    CopyComponents c(dir.path());
    QString error;
    EXPECT_THROW(CopyBillingTable(dir.path(), QStringLiteral("B2010.mdb"), QStringLiteral("março"),
                                  c.cDatabase, c.cTable, c.cQuery, &error),
                 EDatabaseError);
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("B2010.mdb"))))
        << "no empty file made";
    // A name typed into the chooser is a file of the folder, not a path out of it.
    const QString sub = QDir(dir.path()).filePath(QStringLiteral("sub"));
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    BillingFile(sub, QStringLiteral("B2009.mdb"), {QStringLiteral("março")});
    for (const char* path : {"sub/B2009.mdb", "../B2009.mdb", ".."})
        EXPECT_THROW(CopyBillingTable(dir.path(), QString::fromLatin1(path), QStringLiteral("março"),
                                      c.cDatabase, c.cTable, c.cQuery, &error),
                     EDatabaseError)
            << path;
    EXPECT_THROW(CopyBillingTable(dir.path(), QStringLiteral("B2009.mdb"), QStringLiteral("abril"),
                                  c.cDatabase, c.cTable, c.cQuery, &error),
                 std::exception);
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(c.dbBilhete.Connected());
}

TEST(BillingChooserTest, AnOlderCopyThatCannotBeRemovedStopsTheCopy) {
    QTemporaryDir dir;
    BillingFile(dir.path(), QStringLiteral("B2009.mdb"), {QStringLiteral("março")});
    // A folder under the copy's name cannot be removed as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("TMPBIL.MDB")));
    QFile(QDir(dir.path()).filePath(QStringLiteral("TMPBIL.MDB/x"))).open(QIODevice::WriteOnly);
    CopyComponents c(dir.path());
    QString error;
    EXPECT_FALSE(CopyBillingTable(dir.path(), QStringLiteral("B2009.mdb"), QStringLiteral("março"),
                                  c.cDatabase, c.cTable, c.cQuery, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(c.cDatabase.Database().isEmpty()) << "the working copy is not pointed at";
}

// ---- the filters' logic ---------------------------------------------------------------------------

TEST(BillingFilterTest, TheSelectionLineOfEachKind) {
    const std::array<QString, kFilterValueBoxes> values{"12", "3", "201", "4", "007"};
    struct Case {
        BillingFilterKind kind;
        const char* selection;
        const char* trunkGroup;
        const char* huntGroup;
    };
    const Case cases[] = {
        {BillingFilterKind::Trunk, "and TRONCO like \"12\" and UCASE(MID(FLAG, 6, 1)) = '-'", "", ""},
        {BillingFilterKind::Extension, "and RAMAL like \"201\"", "", ""},
        {BillingFilterKind::AccountCode, "and (UCASE(MID(FLAG, 5, 1)) = 'X' and CONTA like \"007\")", "", ""},
        {BillingFilterKind::NightService, "and UCASE(MID(FLAG, 6, 1)) = 'X'", "", ""},
        {BillingFilterKind::TrunkGroup, "and UCASE(MID(FLAG, 6, 1)) = '-'", "3", ""},
        {BillingFilterKind::HuntGroup, "and UCASE(MID(FLAG, 6, 1)) = '-'", "", "4"},
        {BillingFilterKind::All, "", "", ""},
    };
    for (const Case& c : cases) {
        const BillingFilterSql sql = BuildBillingFilterSql(c.kind, values);
        EXPECT_EQ(sql.selection, QString::fromUtf8(c.selection)) << int(c.kind);
        EXPECT_EQ(sql.trunkGroupFilter, QString::fromUtf8(c.trunkGroup)) << int(c.kind);
        EXPECT_EQ(sql.huntGroupFilter, QString::fromUtf8(c.huntGroup)) << int(c.kind);
    }
    // Empty boxes compare with an empty text; the group kinds then test nothing.
    const std::array<QString, kFilterValueBoxes> empty{};
    EXPECT_EQ(BuildBillingFilterSql(BillingFilterKind::Trunk, empty).selection,
              "and TRONCO like \"\" and UCASE(MID(FLAG, 6, 1)) = '-'");
    EXPECT_EQ(BuildBillingFilterSql(BillingFilterKind::Extension, empty).selection, "and RAMAL like \"\"");
    EXPECT_EQ(BuildBillingFilterSql(BillingFilterKind::TrunkGroup, empty).trunkGroupFilter, "");
    // Only digits ever reach the statement.
    const std::array<QString, kFilterValueBoxes> hostile{"", "", "2\" or \"\"=\"", "", ""};
    EXPECT_EQ(BuildBillingFilterSql(BillingFilterKind::Extension, hostile).selection, "and RAMAL like \"2\"");
}

TEST(BillingFilterTest, TheDirectionLines) {
    EXPECT_EQ(DateFilterSelection(CallDirection::All), "");
    EXPECT_EQ(DateFilterSelection(CallDirection::Outgoing), "and (UCASE(MID(FLAG, 7, 1)) = '-')");
    EXPECT_EQ(DateFilterSelection(CallDirection::Incoming), "and (UCASE(MID(FLAG, 7, 1)) = 'X')");
}

TEST(BillingFilterTest, ReadsTheDateAndTimeBoxes) {
    struct Case {
        const char* date;
        const char* time;
        PeriodFault fault;
        QDateTime value;
    };
    const Case cases[] = {
        {"05/03/09", "14:07", PeriodFault::None, QDateTime(QDate(2009, 3, 5), QTime(14, 7))},
        {"31/12/99", "23:59", PeriodFault::None, QDateTime(QDate(2099, 12, 31), QTime(23, 59))},
        {"01/01/00", "00:00", PeriodFault::None, QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
        {"31/02/09", "14:07", PeriodFault::Date, {}},
        {"05/03/0_", "14:07", PeriodFault::Date, {}},
        {"__/__/__", "14:07", PeriodFault::Date, {}},
        {"05/13/09", "14:07", PeriodFault::Date, {}},
        {"05/03/09", "24:00", PeriodFault::Time, {}},
        {"05/03/09", "12:60", PeriodFault::Time, {}},
        {"05/03/09", "1_:00", PeriodFault::Time, {}},
    };
    for (const Case& c : cases) {
        const PeriodRead read = ReadDateTimeTexts(QString::fromLatin1(c.date), QString::fromLatin1(c.time));
        EXPECT_EQ(read.fault, c.fault) << c.date << ' ' << c.time;
        EXPECT_EQ(read.value.value_or(QDateTime()), c.value) << c.date << ' ' << c.time;
    }
    EXPECT_EQ(PeriodDateText(QDateTime(QDate(2099, 3, 5), QTime(4, 7))), "05/03/99");
    EXPECT_EQ(PeriodTimeText(QDateTime(QDate(2099, 3, 5), QTime(4, 7))), "04:07");
    EXPECT_EQ(KeepDigits(QStringLiteral("3a-1 ٣")), "31") << "other scripts' digits are no digits here";
}

TEST(BillingFilterTest, ThePeriodPresetIsTheFirstAndLastCallOrNowForAnEmptyTable) {
    WorkingTableFixture f;
    const QDateTime now(QDate(2026, 12, 13), QTime(10, 30));
    BillingPeriod period = ScanBillingPeriod(f.cDatabase, QStringLiteral("TBL"), now);
    EXPECT_EQ(period.first, now);
    EXPECT_EQ(period.last, now);
    f.Add({.when = "17 08:15"});
    f.Add({.when = "02 23:40"});
    f.Add({.when = "30 07:05"});
    // A row without a date is no bound of the period.
    f.cDatabase.CoreDatabase()->Exec(QStringLiteral("INSERT INTO TBL (RAMAL) VALUES ('299')"));
    period = ScanBillingPeriod(f.cDatabase, QStringLiteral("tbl"), now);
    EXPECT_EQ(period.first, QDateTime(QDate(2009, 3, 2), QTime(23, 40)));
    EXPECT_EQ(period.last, QDateTime(QDate(2009, 3, 30), QTime(7, 5)));
    EXPECT_THROW(ScanBillingPeriod(f.cDatabase, QStringLiteral("TBL; drop table TBL"), now), EDatabaseError);
}

// The RAMAL of each call the query selects.
QStringList Selected(WorkingTableFixture& f, const QString& selection) {
    f.SelectMarch(selection);
    QStringList ramais;
    f.cDatabase.SetConnected(true);
    f.cQuery.Open();
    for (f.cQuery.First(); !f.cQuery.Eof(); f.cQuery.Next())
        ramais << f.cQuery.FieldByName(QStringLiteral("RAMAL")).AsString();
    f.cQuery.Close();
    f.cDatabase.SetConnected(false);
    return ramais;
}

TEST(BillingFilterTest, TheSelectionsOnAWorkingTable) {
    WorkingTableFixture f;
    f.Add({.flag = "--------", .ramal = "201", .tronco = "1", .when = "05 10:00", .conta = "---"});
    f.Add({.flag = "----X---", .ramal = "202", .tronco = "1", .when = "05 10:01", .conta = "007"});
    f.Add({.flag = "-----X--", .ramal = "201", .tronco = "1", .when = "05 10:02", .conta = "---"});
    f.Add({.flag = "--------", .ramal = "203", .tronco = "2", .when = "05 10:03", .conta = "007"});
    f.Add({.flag = "----x---", .ramal = "204", .tronco = "2", .when = "05 10:04", .conta = "007"});
    const auto line = [](BillingFilterKind kind, const char* value) {
        std::array<QString, kFilterValueBoxes> values;
        if (kind < BillingFilterKind::All) values[static_cast<size_t>(kind)] = QString::fromLatin1(value);
        return BuildBillingFilterSql(kind, values).selection;
    };
    // The trunk kind drops the night-service call of trunk 1; the extension kind keeps it.
    EXPECT_EQ(Selected(f, line(BillingFilterKind::Trunk, "1")), QStringList({"201", "202"}));
    EXPECT_EQ(Selected(f, line(BillingFilterKind::Extension, "201")), QStringList({"201", "201"}));
    // The account kind needs FLAG position 5 (in either case): 203's code was not dialled as one.
    EXPECT_EQ(Selected(f, line(BillingFilterKind::AccountCode, "007")), QStringList({"202", "204"}));
    EXPECT_EQ(Selected(f, line(BillingFilterKind::NightService, "")), QStringList({"201"}));
    EXPECT_EQ(Selected(f, line(BillingFilterKind::TrunkGroup, "0")),
              QStringList({"201", "202", "203", "204"}));
    EXPECT_EQ(Selected(f, line(BillingFilterKind::All, "")).size(), 5);
    EXPECT_TRUE(Selected(f, line(BillingFilterKind::Extension, "")).isEmpty());
}

} // namespace
} // namespace rudavi::test
