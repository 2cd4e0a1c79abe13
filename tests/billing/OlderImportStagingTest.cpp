// The rows of an older table waiting in the import's staging file come back as they went in, in order,
// over several blocks and a part of one; the file goes with the staging. A staging file left by an import
// that never ended is removed, and nothing else is.
#include "billing/OlderImportStaging.h"
#include "billing/OlderBillingRow.h"
#include "db/SqliteConnection.h"
#include "support/CategoryLog.h"
#include "support/LocalZone.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace rudavi::test {
namespace {

ImportedBillingRow Row(int i) {
    ImportedBillingRow row;
    row.FLAG = i % 2 ? QStringLiteral("X-----X-") : QStringLiteral("-----X--");
    row.RAMAL = QString::number(200 + i % 50);
    row.TRONCO = QStringLiteral("01");
    // Every seventh row without a date, as an older row with an empty DATA converts.
    if (i % 7 != 0) row.DATA = QDateTime(QDate(2009, 3, 1), QTime(10, 0)).addSecs(i);
    row.DURACAO = QDateTime(QDate(1899, 12, 30), QTime(0, i % 60, 7));
    row.TEMPO = i % 300;
    row.NUMERO = QStringLiteral("3322%1 ção").arg(i);
    row.CONTA = QString();
    return row;
}

// A date-time as the billing table stores it: its date and time of day (to the millisecond), or none.
bool SameStamp(const QDateTime& a, const QDateTime& b) {
    return a.isValid() == b.isValid() && a.date() == b.date() && a.time() == b.time();
}

bool Same(const ImportedBillingRow& a, const ImportedBillingRow& b) {
    return a.FLAG == b.FLAG && a.RAMAL == b.RAMAL && a.TRONCO == b.TRONCO && SameStamp(a.DATA, b.DATA) &&
           SameStamp(a.DURACAO, b.DURACAO) && a.TEMPO == b.TEMPO && a.NUMERO == b.NUMERO &&
           a.CONTA == b.CONTA;
}

// Every file in the folder, by name.
QStringList FilesIn(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

TEST(OlderImportStaging, RowsComeBackInOrderOverSeveralBlocksAndTheFileGoes) {
    QTemporaryDir dir;
    {
        OlderImportStaging staging(dir.path());
        ASSERT_EQ(FilesIn(dir).size(), 1);
        // Named as the program's own, recognisably.
        EXPECT_TRUE(FilesIn(dir)[0].startsWith(QStringLiteral("rudavi-importacao-")))
            << FilesIn(dir)[0].toStdString();
        for (const int rows : {OlderImportStaging::kRowsPerBlock * 3 + 17, 5}) {
            SCOPED_TRACE(rows);
            staging.Clear();
            for (int i = 0; i < rows; ++i) staging.Add(Row(i));
            EXPECT_EQ(staging.Count(), rows);
            // The rows added wait in an open transaction with no journal beside the file: a program killed
            // now leaves the staging file alone, which the next import knows for its own.
            EXPECT_EQ(FilesIn(dir).size(), 1) << FilesIn(dir).join(u' ').toStdString();
            // Read twice: a rewind starts again from the first row.
            for (int pass = 0; pass < 2; ++pass) {
                staging.Rewind();
                ImportedBillingRow row;
                int read = 0;
                while (staging.Next(row)) {
                    ASSERT_TRUE(Same(row, Row(read))) << read;
                    ++read;
                }
                EXPECT_EQ(read, rows);
            }
        }
    }
    EXPECT_TRUE(FilesIn(dir).isEmpty());
}

// Under a zone with summer time a local date-time comes back at its date and time of day, also in the hour
// that the end of summer time repeats, and a time with milliseconds (an older file's fraction of a day).
TEST(OlderImportStaging, DatesComeBackAtTheirDateAndTimeOfDayUnderSummerTime) {
    LocalZone zone("America/Sao_Paulo");
    QTemporaryDir dir;
    OlderImportStaging staging(dir.path());
    const QDateTime stamps[] = {
        QDateTime(QDate(2009, 2, 14), QTime(23, 30)),       // the hour that came twice
        QDateTime(QDate(2009, 10, 18), QTime(1, 30)),       // the first hour of summer time
        QDateTime(QDate(2009, 6, 1), QTime(12, 0, 0, 437)), // a fraction of a second
        QDateTime(QDate(1899, 12, 30), QTime(0, 59, 59)),   // a duration's day
    };
    for (const QDateTime& stamp : stamps) {
        ImportedBillingRow row = Row(1);
        row.DATA = stamp;
        row.DURACAO = stamp;
        staging.Add(row);
    }
    staging.Rewind();
    ImportedBillingRow row;
    for (const QDateTime& stamp : stamps) {
        ASSERT_TRUE(staging.Next(row));
        EXPECT_TRUE(SameStamp(row.DATA, stamp)) << row.DATA.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_TRUE(SameStamp(row.DURACAO, stamp)) << row.DURACAO.toString(Qt::ISODateWithMs).toStdString();
    }
    EXPECT_FALSE(staging.Next(row));
}

// The program ended in the middle of an import (killed, a power cut, a full disk): its staging file, and
// the journal an older version left beside it, stay in the program folder. The next import removes the
// files the program knows it made - named as a staging file is named and holding what a staging file
// holds (or nothing yet) - and nothing else: not a file the user named alike, whatever it holds, not a
// folder, a link (nor what it points to) or a pipe.
TEST(OlderImportStaging, OnlyTheStagingFilesOfImportsThatNeverEndedAreRemoved) {
    QTemporaryDir dir, elsewhere;
    const QDir folder(dir.path());
    // What each kind of file holds.
    const QByteArray ours = [] {
        QTemporaryDir scratch;
        QByteArray bytes;
        {
            OlderImportStaging staging(scratch.path());
            staging.Add(Row(1));
            staging.Rewind(); // committed
            QFile file(QDir(scratch.path()).filePath(QDir(scratch.path()).entryList(QDir::Files).value(0)));
            if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
        }
        return bytes;
    }();
    ASSERT_GE(ours.size(), 100);
    const QByteArray olderStaging = [&] {
        // As an older version made it: the staging table alone, no mark of the program in its header.
        const QString path = QDir(elsewhere.path()).filePath(QStringLiteral("older.tmp"));
        SqliteConnection::Open(path, SqliteConnection::OpenMode::Create)
            ->Exec(QStringLiteral("CREATE TABLE staged (row BLOB NOT NULL)"));
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QByteArray usersDatabase = [&] {
        const QString path = QDir(elsewhere.path()).filePath(QStringLiteral("user.db"));
        SqliteConnection::Open(path, SqliteConnection::OpenMode::Create)
            ->Exec(QStringLiteral("CREATE TABLE notas (texto TEXT)"));
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QByteArray journal = QByteArray::fromHex("d9d505f920a163d7") + QByteArray(504, '\0');
    struct Case {
        const char* name;
        QByteArray bytes;
        bool removed;
    };
    const Case files[] = {
        // Staging files of this version, and the empty name an import killed at once left.
        {"rudavi-importacao-aZ09xQ.tmp", ours, true},
        {"rudavi-importacao-QWERTY.tmp", {}, true},
        {"rudavi-importacao-000000.tmp", olderStaging, true},
        // Named alike but not the program's: kept whatever the name.
        {"rudavi-importacao-Notas1.tmp", usersDatabase, false},
        {"rudavi-importacao-Texto1.tmp", "minhas notas", false},
        {"rudavi-importacao-abc.tmp", ours, false},
        {"rudavi-importacao-abcdef.tmp.1", ours, false},
        {"Rudavi-importacao-abcdef.tmp", ours, false},
        // A journal an older version left beside its staging file, or alone once that file was removed.
        {"rudavi-importacao-aZ09xQ.tmp-journal", journal, true},
        {"ImpBil-Gone01.tmp-journal", journal, true},
        {"ImpBil-Left01.tmp", olderStaging, true},
        {"ImpBil-Left01.tmp-journal", journal, true},
        // The user's, named as an older version named its staging files.
        {"ImpBil-2009ab.tmp", "SQLite format 3", false},
        {"ImpBil-Notas1.tmp", usersDatabase, false},
        {"ImpBil-Notas1.tmp-journal", journal, false},
        {"ImpBil-Texto1.tmp-journal", "minhas notas", false},
        {"ImpBil-aZ09xQ.TMP", olderStaging, false},
        {"B2009.mdb", olderStaging, false},
    };
    for (const Case& c : files) {
        QFile file(folder.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.name;
        file.write(c.bytes);
    }
    ASSERT_TRUE(folder.mkdir(QStringLiteral("rudavi-importacao-Folder.tmp")));
    const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("kept.mdb"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ours);
    }
    ASSERT_TRUE(QFile::link(target, folder.filePath(QStringLiteral("rudavi-importacao-LinkTo.tmp"))));
    const QString pipe = folder.filePath(QStringLiteral("rudavi-importacao-Pipe01.tmp"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    CategoryLog log("rudavi.billing.import");
    EXPECT_EQ(OlderImportStaging::RemoveLeftovers(dir.path()), 7);
    for (const Case& c : files)
        EXPECT_NE(QFileInfo::exists(folder.filePath(QString::fromLatin1(c.name))), c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("rudavi-importacao-Folder.tmp"))).isDir());
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("rudavi-importacao-LinkTo.tmp"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo::exists(pipe));
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_EQ(log.Lines()[0], QStringLiteral("7 file(s) left by imports that never ended removed from %1")
                                  .arg(QDir::toNativeSeparators(dir.path())));

    // Nothing left: nothing said.
    EXPECT_EQ(OlderImportStaging::RemoveLeftovers(dir.path()), 0);
    EXPECT_EQ(log.Lines().size(), 1);
}

// The staging file meets a full disk while the rows come: the failure names the staging file and the
// full disk (not the billing file, which is not touched yet), and the file goes with the staging.
TEST(OlderImportStaging, AFullDiskIsTheStagingFilesAndTheFileGoes) {
    SmallDisk disk(512);
    if (!disk.Mounted()) GTEST_SKIP() << "no disk of its own to fill here (mounting one needs root)";
    ASSERT_TRUE(disk.Fill(64 * 1024));
    {
        OlderImportStaging staging(disk.Path());
        bool failed = false;
        for (int i = 0; i < 20000 && !failed; ++i) {
            try {
                staging.Add(Row(i));
            } catch (const std::exception&) {
                failed = true;
            }
        }
        ASSERT_TRUE(failed);
        EXPECT_EQ(staging.Fault(), StorageFault::DiskFull);
        EXPECT_TRUE(
            QFileInfo(staging.FileName()).fileName().startsWith(QStringLiteral("rudavi-importacao-")));
    }
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{".filler"})
        << QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
}

} // namespace
} // namespace rudavi::test
