// The billing files' checks against damage that leaves every page well-formed: a byte of a stored date
// turned into a letter, a digit of a date changed in its row and not in the index by date, or in the
// index and not in the row. The quick reading of the pages cannot see it; the thorough one that follows
// it finds it, and the file is then called damaged as a file with a damaged page is.
#include "billing/BillingFileCheck.h"
#include "billing/BillingFiles.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "support/CategoryLog.h"
#include "support/DamagedYearFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sqlite3.h>
#include <vector>

namespace rudavi::test {
namespace {

using ::testing::ElementsAre;

// The last call of the month, the one each case damages: the greatest date, so that a letter in it
// leaves the index in order.
const QByteArray kLastDate = QByteArrayLiteral("2009-03-05 15:25:35");

// A year's file as the capture makes it (the month's table and its index by date), with five calls.
void WriteYearFile(const QString& path) {
    TDaoDatabase db;
    db.CreateMdbFile(path);
    db.SetDatabase(path);
    db.SetConnected(true);
    {
        TDaoTable table;
        table.SetDatabase(&db);
        OpenBillingTableForAppend(db, table, QStringLiteral("março"));
        table.Close();
    }
    for (int i = 1; i <= 5; ++i)
        db.Execute(QStringLiteral("insert into [março] (FLAG, RAMAL, TRONCO, DATA, TEMPO, NUMERO, CONTA) "
                                  "values ('--------', :r, '1', :d, 6, '32140000', '---')"),
                   {{QStringLiteral("r"), QString::number(200 + i)},
                    {QStringLiteral("d"), QStringLiteral("2009-03-0%1 1%1:2%1:3%1").arg(i)}});
    db.SetConnected(false);
}

// Where a call's date lies in the file: its copy in the table's row and its copy in the index's key.
enum class Copy { Row, IndexKey };

enum class QuietDamage { None, LetterInDate, DigitInRow, DigitInIndexKey };

const char* QuietDamageName(QuietDamage damage) {
    switch (damage) {
    case QuietDamage::None:
        return "sound";
    case QuietDamage::LetterInDate:
        return "a date byte turned into a letter";
    case QuietDamage::DigitInRow:
        return "a digit of a date changed in its row";
    case QuietDamage::DigitInIndexKey:
        return "a digit of a date changed in the index key";
    }
    return "";
}

// `byte` written at `offset` of the last call's date, in the copies named. The date is found where it
// lies: twice in the file, once in a table's leaf page (type 13) and once in an index's (type 10).
bool PatchLastDate(const QString& path, const std::vector<Copy>& copies, int offset, char byte) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = file.readAll();
    const int pageSize = (uint8_t(bytes[16]) << 8) | uint8_t(bytes[17]);
    std::vector<std::pair<Copy, qsizetype>> found;
    for (qsizetype at = bytes.indexOf(kLastDate); at >= 0; at = bytes.indexOf(kLastDate, at + 1)) {
        const qsizetype page = at / pageSize * pageSize;
        const int type = uint8_t(bytes[page == 0 ? 100 : page]);
        if (type == 13) found.emplace_back(Copy::Row, at);
        if (type == 10) found.emplace_back(Copy::IndexKey, at);
    }
    if (found.size() != 2 || found[0].first == found[1].first) return false;
    for (const auto& [copy, at] : found)
        if (std::find(copies.begin(), copies.end(), copy) != copies.end()) bytes[at + offset] = byte;
    return file.seek(0) && file.write(bytes) == bytes.size();
}

// A year's file damaged so that each page stays well-formed.
bool WriteQuietlyDamagedYearFile(const QString& path, QuietDamage damage) {
    WriteYearFile(path);
    switch (damage) {
    case QuietDamage::None:
        return true;
    case QuietDamage::LetterInDate:
        // Row and index alike: they agree, and only the date's form says it is no date.
        return PatchLastDate(path, {Copy::Row, Copy::IndexKey}, 9, 'x');
    case QuietDamage::DigitInRow:
        return PatchLastDate(path, {Copy::Row}, 18, '7');
    case QuietDamage::DigitInIndexKey:
        return PatchLastDate(path, {Copy::IndexKey}, 18, '7');
    }
    return false;
}

const QuietDamage kQuietDamages[] = {QuietDamage::LetterInDate, QuietDamage::DigitInRow,
                                     QuietDamage::DigitInIndexKey};

// The quick reading leaves such damage unseen (each page is well-formed); the thorough one finds each.
TEST(BillingFileCheckTest, TheThoroughReadingFindsWhatLeavesEveryPageWellFormed) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("B2009.mdb"));
    for (const QuietDamage damage : {QuietDamage::None, QuietDamage::LetterInDate, QuietDamage::DigitInRow,
                                     QuietDamage::DigitInIndexKey}) {
        SCOPED_TRACE(QuietDamageName(damage));
        QFile::remove(path);
        ASSERT_TRUE(WriteQuietlyDamagedYearFile(path, damage));
        bool interrupted = false;
        EXPECT_EQ(ReadBillingFilePages(path, 0, {}, &interrupted, BillingPageCheck::Quick).state,
                  BillingFileState::Sound);
        const BillingFileCheck thorough =
            ReadBillingFilePages(path, 0, {}, &interrupted, BillingPageCheck::Thorough);
        EXPECT_FALSE(interrupted);
        EXPECT_EQ(thorough.state,
                  damage == QuietDamage::None ? BillingFileState::Sound : BillingFileState::Damaged);
        if (damage != QuietDamage::None) EXPECT_FALSE(thorough.engineText.isEmpty());
    }
}

// The checks read a file quickly first, and the file counts as sound meanwhile; the thorough reading
// follows, and a file it finds damaged is reported as one whose pages were found damaged: told once
// (Checked, DamageFound, TakeDamaged, one line in the log) and known damaged from then on. A file the
// quick reading finds damaged is told at once and not read again; a sound file is read twice in all.
TEST(BillingFileCheckTest, TheThoroughReadingFollowsTheQuickOneAndItsDamageIsToldAsAnyOther) {
    struct Case {
        const char* name;
        std::function<bool(const QString&)> write;
        std::vector<BillingPageCheck> reads;
        BillingFileState state;
    };
    std::vector<Case> cases;
    cases.push_back({"sound",
                     [](const QString& p) { return WriteQuietlyDamagedYearFile(p, QuietDamage::None); },
                     {BillingPageCheck::Quick, BillingPageCheck::Thorough},
                     BillingFileState::Sound});
    for (const QuietDamage damage : kQuietDamages)
        cases.push_back({QuietDamageName(damage),
                         [damage](const QString& p) { return WriteQuietlyDamagedYearFile(p, damage); },
                         {BillingPageCheck::Quick, BillingPageCheck::Thorough},
                         BillingFileState::Damaged});
    cases.push_back({"a page of other bytes",
                     [](const QString& p) { return WriteDamagedYearFile(p, YearFileDamage::Page); },
                     {BillingPageCheck::Quick},
                     BillingFileState::Damaged});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("B2009.mdb"));
        ASSERT_TRUE(c.write(path));
        std::mutex mutex;
        std::condition_variable changed;
        bool thoroughMayRead = false;
        std::vector<BillingPageCheck> reads;
        BillingFileChecks checks([&](const QString& file, BillingPageCheck depth,
                                     const ReadingConnection& reading, bool* interrupted) {
            {
                std::unique_lock lock(mutex);
                reads.push_back(depth);
                changed.notify_all();
                // The thorough reading is held back until the test has looked at the file meanwhile.
                // Bounded, so that a test that never lets go still ends.
                changed.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return depth == BillingPageCheck::Quick || thoroughMayRead; });
            }
            return ReadBillingFilePages(file, kBillingFileCheckWaitMs, reading, interrupted, depth);
        });
        std::vector<BillingFileState> checked;
        QObject::connect(
            &checks, &BillingFileChecks::Checked,
            [&](const QString&, const BillingFileCheck& check) { checked.push_back(check.state); });
        CategoryLog log("rudavi.billing.files");
        EXPECT_TRUE(checks.LookAtFolder(dir.path()).isEmpty());
        if (c.reads.size() == 2) {
            {
                std::unique_lock lock(mutex);
                EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] {
                    return reads.size() == 2;
                })) << "the thorough reading follows the quick one";
            }
            // Found sound by the quick reading, read thoroughly now: nothing waits for that.
            EXPECT_EQ(checks.Look(path).state, BillingFileState::Sound);
            EXPECT_FALSE(checks.KnownDamaged(path));
            EXPECT_FALSE(checks.Idle());
            const std::lock_guard lock(mutex);
            thoroughMayRead = true;
            changed.notify_all();
        }
        checks.Wait();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(checks.Look(path).state, c.state);
        EXPECT_EQ(checks.KnownDamaged(path), c.state == BillingFileState::Damaged);
        const bool damaged = c.state == BillingFileState::Damaged;
        EXPECT_EQ(checks.TakeDamaged(), damaged ? QStringList{"B2009.mdb"} : QStringList{});
        EXPECT_EQ(log.Lines().filter(path).size(), damaged ? 1 : 0) << log.Lines().join('\n').toStdString();
        if (damaged) EXPECT_EQ(checked.back(), BillingFileState::Damaged);
        EXPECT_EQ(std::count(checked.begin(), checked.end(), BillingFileState::Damaged), damaged ? 1 : 0);
        // Known in the state it is in: not read again, neither quickly nor thoroughly.
        EXPECT_EQ(checks.Look(path).state, c.state);
        checks.Wait();
        EXPECT_EQ(reads, c.reads);
    }
}

// The program's own write of a file is not held up by a thorough reading of it: the reading gives way
// (broken off, the file's lock let go), begins again only once the write is over, and then reads the file
// to its end; meanwhile the checks count as idle, and the file as sound.
TEST(BillingFileCheckTest, TheThoroughReadingGivesWayToTheProgramsOwnWrite) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("B2009.mdb"));
    ASSERT_TRUE(WriteQuietlyDamagedYearFile(path, QuietDamage::None));
    std::mutex mutex;
    std::condition_variable changed;
    int thoroughBegun = 0, thoroughEnded = 0;
    BillingFileChecks checks([&](const QString& file, BillingPageCheck depth,
                                 const ReadingConnection& reading, bool* interrupted) {
        if (depth == BillingPageCheck::Quick)
            return ReadBillingFilePages(file, kBillingFileCheckWaitMs, reading, interrupted, depth);
        int begun = 0;
        {
            const std::lock_guard lock(mutex);
            begun = ++thoroughBegun;
            changed.notify_all();
        }
        BillingFileCheck check;
        if (begun == 1) {
            // The first reading holds the file's lock until it is broken off, as a long one would.
            auto db = SqliteConnection::Open(file, SqliteConnection::OpenMode::ReadWrite);
            reading(db->Handle());
            try {
                SqliteStatement endless(
                    db, QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                       "FROM c) SELECT count(*) FROM c, \"março\""));
                endless.Step();
            } catch (const std::exception&) {
                *interrupted = (db->LastError().Number & 0xFF) == SQLITE_INTERRUPT;
            }
            reading(nullptr);
            check = {BillingFileState::Held, {}};
        } else {
            check = ReadBillingFilePages(file, kBillingFileCheckWaitMs, reading, interrupted, depth);
        }
        const std::lock_guard lock(mutex);
        if (!*interrupted) ++thoroughEnded;
        return check;
    });
    EXPECT_EQ(checks.Look(path).state, BillingFileState::Checking);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return thoroughBegun == 1; }));
    }
    checks.GiveWay(path);
    // The file's lock is let go: the write, which waits a while for it as every write of the program
    // does, goes through (the endless reading would hold it for ever).
    const std::optional<BillingFileIdentity> before = BillingFileIdentity::Of(path);
    {
        auto db = SqliteConnection::Open(path, SqliteConnection::OpenMode::ReadWrite);
        db->Exec(QStringLiteral("INSERT INTO \"março\" (RAMAL, DATA) VALUES ('207', '2009-03-06 08:00:00')"));
    }
    // Broken off; no reading begins again while the program writes.
    checks.Wait();
    EXPECT_TRUE(checks.Idle());
    {
        const std::lock_guard lock(mutex);
        EXPECT_EQ(thoroughBegun, 1);
    }
    checks.NoteOwnWrite(path, before);
    EXPECT_EQ(checks.Look(path).state, BillingFileState::Sound);
    checks.Wait();
    const std::lock_guard lock(mutex);
    EXPECT_EQ(thoroughBegun, 2);
    EXPECT_EQ(thoroughEnded, 1);
    EXPECT_EQ(checks.Look(path).state, BillingFileState::Sound);
}

} // namespace
} // namespace rudavi::test
