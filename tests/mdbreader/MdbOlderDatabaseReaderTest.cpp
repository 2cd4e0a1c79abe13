#include "mdbreader/MdbOlderDatabaseReader.h"
#include "mdbreader/ReadOlderDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace rudavi::test {
namespace {

const QString kDateTestFile = QStringLiteral(RUDAVI_SOURCE_DIR "/tests/data/access/DateTestDatabase.mdb");

// Jet's raw date-time of a day: the days since 30/12/1899.
double At(int y, int m, int d) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

TEST(MdbOlderDatabaseReader, ReadsTheUserTablesOfAJetFile) {
    MdbOlderDatabaseReader reader;
    QString error;
    ASSERT_TRUE(reader.Open(kDateTestFile, &error)) << error.toStdString();
    EXPECT_EQ(reader.TableNames(), QStringList{QStringLiteral("DateTest")});
    EXPECT_EQ(reader.RowCount(QStringLiteral("DateTest"), &error), 6);
    EXPECT_EQ(reader.RowCount(QStringLiteral("NoSuchTable"), &error), -1);
    EXPECT_TRUE(error.contains(QStringLiteral("NoSuchTable")));
}

TEST(MdbOlderDatabaseReader, ReadsIntegersDateTimesAndTexts) {
    MdbOlderDatabaseReader reader;
    QString error;
    ASSERT_TRUE(reader.Open(kDateTestFile, &error)) << error.toStdString();
    QStringList columns;
    std::vector<QVariantList> rows;
    ASSERT_TRUE(reader.ReadRows(
        QStringLiteral("DateTest"), &columns,
        [&](const QVariantList& values) {
            rows.push_back(values);
            return true;
        },
        &error))
        << error.toStdString();
    EXPECT_EQ(columns,
              (QStringList{"IDCol", "DateTimeCol", "DateCol", "TimeCol", "LongTextCol", "ShortTextCol"}));
    ASSERT_EQ(rows.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(rows[i].size(), 6);
        EXPECT_EQ(rows[i][0], QVariant(qlonglong(i + 1)));
    }
    const struct {
        int row;
        double dateTime, date, time;
    } dates[] = {
        {0, At(2021, 12, 2), At(2021, 12, 2), At(2021, 12, 2)},
        {1, At(9999, 1, 1), At(9999, 1, 1), At(9999, 1, 1)},
        {2, At(1898, 1, 1), At(1899, 1, 1), At(1900, 1, 1)},
        {3, At(632, 1, 1), At(633, 1, 1), At(634, 1, 1)},
    };
    for (const auto& d : dates) {
        // The raw value, as Jet keeps it: the program makes the date-time of it.
        EXPECT_EQ(rows[d.row][1], QVariant(d.dateTime)) << d.row;
        EXPECT_EQ(rows[d.row][2], QVariant(d.date)) << d.row;
        EXPECT_EQ(rows[d.row][3], QVariant(d.time)) << d.row;
    }
    EXPECT_TRUE(rows[0][4].toString().contains(QStringLiteral("Hello")) ||
                rows[0][5].toString().contains(QStringLiteral("Hello")));
    EXPECT_EQ(rows[5][4].toString(), QStringLiteral("New line\r\nin field"));
}

TEST(MdbOlderDatabaseReader, TheSinkCanStopTheReading) {
    MdbOlderDatabaseReader reader;
    QString error;
    ASSERT_TRUE(reader.Open(kDateTestFile, &error));
    int seen = 0;
    EXPECT_TRUE(reader.ReadRows(
        QStringLiteral("DateTest"), nullptr, [&](const QVariantList&) { return ++seen < 2; }, &error));
    EXPECT_EQ(seen, 2);
}

// Date-time bytes damaged in the genuine file (three bytes of page 20, as a fuzzed file had them): the
// rows read as before, and the reader hands on Jet's raw number, one of them beyond Jet's years 100 to
// 9999 (which the import reads as no date-time: OlderBillingRow's JetDateTime).
TEST(MdbOlderDatabaseReader, ADamagedDateTimeIsHandedOnAsJetsRawNumber) {
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("Bil2009.mdb"));
    {
        QFile in(kDateTestFile);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        bytes.replace(20 * 4096 + 0xFD4, 3, QByteArray::fromHex("ff01ff"));
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }
    const auto read = [](const QString& path) {
        MdbOlderDatabaseReader reader;
        QString error;
        std::vector<QVariantList> rows;
        EXPECT_TRUE(reader.Open(path, &error)) << error.toStdString();
        EXPECT_TRUE(reader.ReadRows(
            QStringLiteral("DateTest"), nullptr,
            [&](const QVariantList& values) {
                rows.push_back(values);
                return true;
            },
            &error))
            << error.toStdString();
        return rows;
    };
    const std::vector<QVariantList> genuine = read(kDateTestFile);
    const std::vector<QVariantList> rows = read(damaged);
    ASSERT_EQ(rows.size(), genuine.size());
    // The bytes fall on two date-times: the high bytes of one (now beyond any date), the low bytes of the
    // next (a few milliseconds off).
    int changed = 0, noDate = 0;
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 1; c <= 3; ++c)
            if (rows[r][c] != genuine[r][c]) {
                ++changed;
                const double raw = rows[r][c].toDouble();
                noDate += !(raw >= -657'434.0 && raw < 2'958'466.0);
            }
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(noDate, 1);
}

TEST(MdbOlderDatabaseReader, RefusesFilesThatAreNotAccessDatabasesByName) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("Bil2001.mdb"));
    const QString zeros = dir.filePath(QStringLiteral("Bil2002.mdb"));
    const QString sqlite = dir.filePath(QStringLiteral("B2003.mdb"));
    const QString missing = dir.filePath(QStringLiteral("Bil2004.mdb"));
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        QFile f(zeros);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, '\0'));
    }
    {
        QFile f(sqlite);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("SQLite format 3") + QByteArray(4081, '\0'));
    }
    MdbOlderDatabaseReader reader;
    for (const QString& path : {empty, zeros, sqlite, missing}) {
        QString error;
        EXPECT_FALSE(reader.Open(path, &error)) << path.toStdString();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_TRUE(reader.TableNames().isEmpty());
    }
    // A refusal leaves the reader usable for the next file.
    QString error;
    EXPECT_TRUE(reader.Open(kDateTestFile, &error)) << error.toStdString();
}

// The library is the dynamic loader's to find, when the first file is read: one that is not there, or
// a library that is not libmdb, is named and no file is read; the reader can still be asked again.
TEST(MdbOlderDatabaseReader, ALibraryThatCannotBeLoadedIsNamedAndNothingIsRead) {
    struct Case {
        const char* library;
        const char* named; // what the error says
    };
    for (const Case& c : {Case{"libmdb-absent.so.3", "libmdb-absent.so.3"}, Case{"libz.so.1", "mdb_open"}}) {
        SCOPED_TRACE(c.library);
        MdbOlderDatabaseReader reader{QString::fromLatin1(c.library)};
        QString error;
        EXPECT_FALSE(reader.LoadLibrary(&error));
        EXPECT_TRUE(error.contains(QLatin1String(c.named))) << error.toStdString();
        error.clear();
        EXPECT_FALSE(reader.Open(kDateTestFile, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.named))) << error.toStdString();
        EXPECT_TRUE(reader.TableNames().isEmpty());
        EXPECT_EQ(reader.RowCount(QStringLiteral("DateTest"), &error), -1);
        reader.Close();
    }
    // The program's own library loads, and reads.
    MdbOlderDatabaseReader reader;
    QString error;
    EXPECT_TRUE(reader.LoadLibrary(&error)) << error.toStdString();
    EXPECT_TRUE(reader.Open(kDateTestFile, &error)) << error.toStdString();
}

TEST(MdbOlderDatabaseReader, KnowsTheJetAndAceHeaders) {
    QByteArray jet(32, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    QByteArray ace(32, '\0');
    ace.replace(4, 15, "Standard ACE DB");
    EXPECT_TRUE(HasAccessHeader(jet));
    EXPECT_TRUE(HasAccessHeader(ace));
    EXPECT_FALSE(HasAccessHeader(QByteArray("SQLite format 3")));
    EXPECT_FALSE(HasAccessHeader(QByteArray()));
}

} // namespace
} // namespace rudavi::test
