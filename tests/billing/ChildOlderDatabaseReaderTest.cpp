// The older installation's Access files read through the reader program in a child process: the real
// program on the genuine fixture gives what libmdb gives in this process, and a reader that crashes,
// stalls, floods or talks nonsense is stopped with a Portuguese reason while this process goes on.
#include "billing/ChildOlderDatabaseReader.h"
#include "billing/OlderBillingRow.h"
#include "billing/ReaderScript.h"
#include "mdbreader/MdbOlderDatabaseReader.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "support/ManualIntervalTimer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace rudavi::test {
namespace {

const QString kDateTestFile = QStringLiteral(RUDAVI_SOURCE_DIR "/tests/data/access/DateTestDatabase.mdb");
const QString kReader = QStringLiteral(RUDAVI_BIN_DIR "/rudavi-mdb-reader");
const QString kFakeReader = QStringLiteral(FAKE_MDB_READER);

struct ReaderFixture {
    LangText lang{ProgramFolder(QStringLiteral(RUDAVI_SOURCE_DIR "/data")), 0};
    ManualIntervalTimer* silence = nullptr;
    std::unique_ptr<ChildOlderDatabaseReader> reader;
    QTemporaryDir dir;

    explicit ReaderFixture(const QString& program = kReader, const QString& library = {}) {
        reader = std::make_unique<ChildOlderDatabaseReader>(
            OlderReaderProgram{program, library,
                               [this] {
                                   auto timer = std::make_unique<ManualIntervalTimer>();
                                   silence = timer.get();
                                   return timer;
                               }},
            lang);
    }
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QString Script(const QString& name, const QByteArray& script) {
        EXPECT_TRUE(WriteReaderScript(dir.filePath(name), script));
        return dir.filePath(name);
    }
    std::vector<QVariantList> Read(const QString& table, QStringList* columns, bool* ok, QString* error,
                                   const std::function<void(size_t)>& onRow = {}) {
        std::vector<QVariantList> rows;
        *ok = reader->ReadRows(
            table, columns,
            [&](const QVariantList& values) {
                rows.push_back(values);
                if (onRow) onRow(rows.size());
                return true;
            },
            error);
        return rows;
    }
};

// libmdb in this process, as the program read the files before; date-times made from Jet's raw value as
// the child reader makes them.
std::vector<QVariantList> InProcessRows(const QString& table, QStringList* columns) {
    MdbOlderDatabaseReader reader;
    QString error;
    EXPECT_TRUE(reader.Open(kDateTestFile, &error)) << error.toStdString();
    std::vector<QVariantList> rows;
    EXPECT_TRUE(reader.ReadRows(
        table, columns,
        [&](QVariantList values) {
            for (QVariant& v : values)
                if (v.typeId() == QMetaType::Double) v = JetDateTime(v.toDouble());
            rows.push_back(values);
            return true;
        },
        &error));
    return rows;
}

// A file's date-time is the wall-clock one it holds, in no zone.
QDateTime At(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC);
}

TEST(ChildOlderDatabaseReader, TheReaderProgramGivesWhatTheLibraryGaveInProcess) {
    ReaderFixture f;
    QString error;
    ASSERT_TRUE(f.reader->Open(kDateTestFile, &error)) << error.toStdString();
    EXPECT_EQ(f.reader->TableNames(), QStringList{QStringLiteral("DateTest")});
    EXPECT_EQ(f.reader->RowCount(QStringLiteral("DateTest"), &error), 6);
    QStringList columns, expectedColumns;
    bool ok = false;
    const auto rows = f.Read(QStringLiteral("DateTest"), &columns, &ok, &error);
    ASSERT_TRUE(ok) << error.toStdString();
    const auto expected = InProcessRows(QStringLiteral("DateTest"), &expectedColumns);
    EXPECT_EQ(columns, expectedColumns);
    EXPECT_EQ(columns,
              (QStringList{"IDCol", "DateTimeCol", "DateCol", "TimeCol", "LongTextCol", "ShortTextCol"}));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows, expected);
    // The values themselves, as the in-process reader was held to them.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rows[i][0], QVariant(qlonglong(i + 1)));
    const struct {
        int row;
        QDateTime dateTime, date, time;
    } dates[] = {
        {0, At(2021, 12, 2), At(2021, 12, 2), At(2021, 12, 2)},
        {1, At(9999, 1, 1), At(9999, 1, 1), At(9999, 1, 1)},
        {2, At(1898, 1, 1), At(1899, 1, 1), At(1900, 1, 1)},
        {3, At(632, 1, 1), At(633, 1, 1), At(634, 1, 1)},
    };
    for (const auto& d : dates) {
        EXPECT_EQ(rows[d.row][1].toDateTime(), d.dateTime) << d.row;
        EXPECT_EQ(rows[d.row][2].toDateTime(), d.date) << d.row;
        EXPECT_EQ(rows[d.row][3].toDateTime(), d.time) << d.row;
    }
    EXPECT_EQ(rows[5][4].toString(), QStringLiteral("New line\r\nin field"));
    EXPECT_FALSE(f.reader->Running());
}

TEST(ChildOlderDatabaseReader, RefusalsAreToldInPortuguese) {
    ReaderFixture f;
    QString error;
    EXPECT_FALSE(f.reader->Open(f.Write(QStringLiteral("Bil2001.mdb"), QByteArray(8192, '\0')), &error));
    EXPECT_EQ(error, QStringLiteral("não é um banco de dados do Access"));
    EXPECT_FALSE(f.reader->Open(f.dir.filePath(QStringLiteral("Bil2002.mdb")), &error));
    EXPECT_EQ(error, QStringLiteral("não é um banco de dados do Access"));
    ASSERT_TRUE(f.reader->Open(kDateTestFile, &error));
    EXPECT_EQ(f.reader->RowCount(QStringLiteral("NoSuchTable"), &error), -1);
    EXPECT_EQ(error, QStringLiteral("a tabela não pôde ser lida"));
    bool ok = true;
    f.Read(QStringLiteral("NoSuchTable"), nullptr, &ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, QStringLiteral("a tabela não pôde ser lida"));
}

TEST(ChildOlderDatabaseReader, AMissingLibraryOrProgramIsToldBeforeAnyFile) {
    {
        ReaderFixture f(kReader, QStringLiteral("libmdb-absent.so.3"));
        QString detail;
        EXPECT_EQ(f.reader->Check(&detail), ChildOlderDatabaseReader::Readiness::NoLibrary);
        EXPECT_TRUE(detail.contains(QStringLiteral("libmdb-absent.so.3"))) << detail.toStdString();
    }
    {
        ReaderFixture f(QStringLiteral(RUDAVI_BIN_DIR "/rudavi-mdb-reader-absent"));
        QString detail;
        EXPECT_EQ(f.reader->Check(&detail), ChildOlderDatabaseReader::Readiness::NoProgram);
        EXPECT_EQ(detail, QStringLiteral("o programa " RUDAVI_BIN_DIR
                                         "/rudavi-mdb-reader-absent não pôde ser iniciado"));
    }
    ReaderFixture f;
    QString detail;
    EXPECT_EQ(f.reader->Check(&detail), ChildOlderDatabaseReader::Readiness::Ready) << detail.toStdString();
}

// A reader that misbehaves after four rows is stopped, the reading fails with the reason, and the reader
// can be asked again.
TEST(ChildOlderDatabaseReader, AReaderThatMisbehavesIsStoppedWithTheReason) {
    const struct {
        const char* then;
        const char* reason;
        qint64 stated;
    } cases[] = {
        {"crash", "o arquivo está danificado: o leitor parou", 10},
        {"exit", "o arquivo está danificado: o leitor parou", 10},
        {"stall", "o arquivo está danificado: o leitor ficou 10 s sem responder", 10},
        // A table that states room enough for the flood to pass the bound on the output first.
        {"flood", "o arquivo está danificado: o leitor produziu dados demais", 100000},
        {"garbage", "o arquivo está danificado: o leitor respondeu o que não se espera", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.then);
        ReaderFixture f(kFakeReader);
        const QString script =
            f.Script(QStringLiteral("Bil2009.mdb"),
                     QByteArray("janeiro 10 ") + c.then + " 4 states=" + QByteArray::number(c.stated) + "\n");
        QString error;
        ASSERT_TRUE(f.reader->Open(script, &error)) << error.toStdString();
        bool ok = true;
        // The silence is the timer's to tell: fired once the fourth row is in, as ten seconds would.
        const auto rows = f.Read(QStringLiteral("janeiro"), nullptr, &ok, &error, [&](size_t n) {
            if (n == 4 && QLatin1String(c.then) == QLatin1String("stall"))
                QTimer::singleShot(0, [&] { f.silence->Fire(); });
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, QString::fromUtf8(c.reason));
        EXPECT_GE(rows.size(), 4u);
        EXPECT_FALSE(f.reader->Running());
        EXPECT_FALSE(f.silence->enabled);
        EXPECT_EQ(f.reader->RowCount(QStringLiteral("janeiro"), &error), c.stated) << error.toStdString();
    }
}

// A table's rows are held to the count its definition states: fewer and more are refused alike, the
// reader stopped at the first row too many; a count the file could not hold is refused before a row.
TEST(ChildOlderDatabaseReader, ATablesRowsAreHeldToTheCountItStates) {
    const struct {
        const char* name;
        const char* script;
        bool padded; // the file sized to hold the rows named
        qint64 count;
        size_t delivered;
        const char* reason;
    } cases[] = {
        {"more than stated", "janeiro 300000 states=100", true, 100, 100,
         "o arquivo está danificado: a tabela deu mais registros que os 100 que diz ter"},
        {"fewer than stated", "janeiro 3 states=10", true, 10, 3,
         "o arquivo está danificado: só 3 dos 10 registros da tabela puderam ser lidos"},
        {"more than the file holds", "janeiro 10 states=1000", false, -1, 0,
         "o arquivo está danificado: a tabela diz ter 1000 registros, mais do que o arquivo pode conter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderFixture f(kFakeReader);
        const QString file = c.padded ? f.Script(QStringLiteral("Bil2009.mdb"), c.script)
                                      : f.Write(QStringLiteral("Bil2009.mdb"), c.script);
        QString error;
        ASSERT_TRUE(f.reader->Open(file, &error)) << error.toStdString();
        EXPECT_EQ(f.reader->RowCount(QStringLiteral("janeiro"), &error), c.count);
        if (c.count < 0) EXPECT_EQ(error, QString::fromUtf8(c.reason));
        bool ok = true;
        const auto rows = f.Read(QStringLiteral("janeiro"), nullptr, &ok, &error);
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, QString::fromUtf8(c.reason));
        EXPECT_EQ(rows.size(), c.delivered);
        EXPECT_FALSE(f.reader->Running());
    }
}

TEST(ReaderComplaints, OneLinePerKindWithItsCount) {
    ReaderComplaints complaints;
    QByteArray many;
    for (int i = 0; i < 1000; ++i) many += "Warning: mdb_col_to_string called on unsupported data type 0.\n";
    // In pieces that cut lines, as a pipe gives them.
    for (qsizetype at = 0; at < many.size(); at += 7) complaints.Feed(many.mid(at, 7));
    complaints.Feed("Could not find page\nunterminated");
    complaints.Finish();
    EXPECT_EQ(complaints.Summary(),
              (QStringList{"1000 x Warning: mdb_col_to_string called on unsupported data type 0.",
                           "1 x Could not find page", "1 x unterminated"}));
    // Memory stays bounded: so many kinds, the rest together; lines cut.
    complaints.Clear();
    for (int i = 0; i < 40; ++i) complaints.Feed(QByteArray("kind ") + QByteArray::number(i) + '\n');
    complaints.Feed(QByteArray(100000, 'x'));
    complaints.Finish();
    const QStringList summary = complaints.Summary();
    ASSERT_EQ(summary.size(), ReaderComplaints::kKinds + 1);
    EXPECT_EQ(summary.back(), QStringLiteral("25 x (other lines)"));
}

} // namespace
} // namespace rudavi::test
