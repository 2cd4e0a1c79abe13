// The rows of an older table waiting in the import's staging file come back as they went in, in order,
// over several blocks and a part of one; the file goes with the staging. A staging file left by an import
// that never ended is removed, and nothing else is.
#include "billing/OlderImportStaging.h"
#include "billing/OlderBillingRow.h"
#include "support/CategoryLog.h"
#include "support/LocalZone.h"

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

TEST(OlderImportStaging, RowsComeBackInOrderOverSeveralBlocksAndTheFileGoes) {
    QTemporaryDir dir;
    {
        OlderImportStaging staging(dir.path());
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("ImpBil-*.tmp")}, QDir::Files).size(), 1);
        for (const int rows : {OlderImportStaging::kRowsPerBlock * 3 + 17, 5}) {
            SCOPED_TRACE(rows);
            staging.Clear();
            for (int i = 0; i < rows; ++i) staging.Add(Row(i));
            EXPECT_EQ(staging.Count(), rows);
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
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("ImpBil-*.tmp")}, QDir::Files).isEmpty());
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

// The program ended in the middle of an import: its staging files stay in the program folder. Only those
// named exactly as a staging file is named are removed: not a file the user named alike, not a folder,
// not a link (nor what it points to), not a pipe.
TEST(OlderImportStaging, OnlyTheStagingFilesOfImportsThatNeverEndedAreRemoved) {
    QTemporaryDir dir, elsewhere;
    const QDir folder(dir.path());
    struct Case {
        const char* name;
        bool removed;
    };
    const Case files[] = {
        {"ImpBil-aZ09xQ.tmp", true},    {"ImpBil-QWERTY.tmp", true},          {"ImpBil-2009.tmp", false},
        {"ImpBil-ABCDEFG.tmp", false},  {"impbil-abcdef.tmp", false},         {"ImpBil-abcdef.TMP", false},
        {"ImpBil-abcdef.tmp.1", false}, {"xImpBil-abcdef.tmp", false},        {"ImpBil-abc-ef.tmp", false},
        {".ImpBil-abcdef.tmp", false},  {"ImpBil-abcdef.tmp-journal", false}, {"B2009.mdb", false},
    };
    for (const Case& c : files) {
        QFile file(folder.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.name;
        file.write("SQLite format 3");
    }
    ASSERT_TRUE(folder.mkdir(QStringLiteral("ImpBil-Folder.tmp")));
    const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("kept.mdb"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(target, folder.filePath(QStringLiteral("ImpBil-LinkTo.tmp"))));
    const QString pipe = folder.filePath(QStringLiteral("ImpBil-Pipe01.tmp"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    CategoryLog log("rudavi.billing.import");
    EXPECT_EQ(OlderImportStaging::RemoveLeftovers(dir.path()), 2);
    for (const Case& c : files)
        EXPECT_NE(QFileInfo::exists(folder.filePath(QString::fromLatin1(c.name))), c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("ImpBil-Folder.tmp"))).isDir());
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("ImpBil-LinkTo.tmp"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo::exists(pipe));
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_EQ(log.Lines()[0],
              QStringLiteral("2 staging file(s) left by an import that never ended found in %1, 2 removed")
                  .arg(QDir::toNativeSeparators(dir.path())));

    // Nothing left: nothing said.
    EXPECT_EQ(OlderImportStaging::RemoveLeftovers(dir.path()), 0);
    EXPECT_EQ(log.Lines().size(), 1);
}

} // namespace
} // namespace rudavi::test
