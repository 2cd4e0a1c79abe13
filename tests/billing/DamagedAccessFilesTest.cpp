// The genuine Access fixture damaged as a file copied from an old PC's disk can be: bytes changed here and
// there, or its end cut off. Each copy goes through the whole import, the reader program in a child
// process; each must end with its rows copied or with a clear refusal, never take this process down.
#include "billing/BillingTestSupport.h"
#include "billing/ChildOlderDatabaseReader.h"
#include "billing/OlderBillingImport.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "support/ManualIntervalTimer.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace rudavi::test {
namespace {

const QString kDateTestFile = QStringLiteral(RUDAVI_SOURCE_DIR "/tests/data/access/DateTestDatabase.mdb");

struct Variant {
    QString name;
    QByteArray bytes;
};

// 25 cut ends and 25 copies with changed bytes, the same at every run.
std::vector<Variant> Variants(const QByteArray& genuine) {
    std::vector<Variant> variants;
    for (int i = 1; i <= 25; ++i) {
        const qsizetype at = i <= 20 ? genuine.size() * i / 21 : 4096 * (i - 20) + 17 * i;
        variants.push_back({QStringLiteral("cut at %1").arg(at), genuine.left(at)});
    }
    QRandomGenerator random(80);
    for (int i = 1; i <= 25; ++i) {
        QByteArray bytes = genuine;
        const int changes = 1 + int(random.bounded(i <= 12 ? 4 : 64));
        QStringList where;
        for (int c = 0; c < changes; ++c) {
            const auto at = qsizetype(random.bounded(quint32(bytes.size())));
            bytes[at] = char(random.bounded(256));
            where << QString::number(at);
        }
        variants.push_back({QStringLiteral("%1 bytes changed (%2%3)")
                                .arg(changes)
                                .arg(where.mid(0, 4).join(u','))
                                .arg(changes > 4 ? QStringLiteral(",...") : QString()),
                            bytes});
    }
    return variants;
}

// The rows the chosen tables' definitions state, asked of the reader again.
qint64 RowsStated(ChildOlderDatabaseReader& reader, const QString& path, const QStringList& chosen) {
    if (!reader.Open(path, nullptr)) return -1;
    qint64 total = 0;
    for (const QString& choice : chosen) total += reader.RowCount(choice.section(u':', 1), nullptr);
    return total;
}

TEST(DamagedAccessFiles, EachCopyEndsWithItsRowsOrARefusal) {
    QFile genuineFile(kDateTestFile);
    ASSERT_TRUE(genuineFile.open(QIODevice::ReadOnly));
    const QByteArray genuine = genuineFile.readAll();
    LangText lang{ProgramFolder(QStringLiteral(RUDAVI_SOURCE_DIR "/data")), 0};
    std::map<QString, int> outcomes;
    for (const Variant& v : Variants(genuine)) {
        SCOPED_TRACE(v.name.toStdString());
        CaptureFixture f;
        QFile file(f.Path(QStringLiteral("Bil2009.mdb")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(v.bytes);
        file.close();
        ChildOlderDatabaseReader reader(
            OlderReaderProgram{QStringLiteral(RUDAVI_BIN_DIR "/rudavi-mdb-reader")}, lang);
        TDaoDatabase database;
        TDaoTable table;
        table.SetDatabase(&database);
        QElapsedTimer clock;
        clock.start();
        QString outcome, error;
        if (!reader.Open(file.fileName(), &error)) {
            outcome = QStringLiteral("not listed: ") + error;
        } else {
            QStringList chosen;
            for (const QString& t : reader.TableNames()) chosen << QStringLiteral("Bil2009.mdb:") + t;
            OlderBillingImport import(reader, f.folder, database, table);
            OlderImportFailure failure;
            qint64 copied = 0;
            const bool ok = import.CountRows(chosen, &failure) >= 0 &&
                            import.Copy(
                                chosen, [&](qint64 n) { copied = n; }, &failure);
            outcome = ok ? QStringLiteral("copied %1 table(s), %2 row(s)").arg(chosen.size()).arg(copied)
                         : QStringLiteral("stopped: ") + failure.reason;
            // Each table whole or not at all; one without the billing fields (the fixture's) is left
            // out by name.
            for (const QString& choice : chosen) {
                const QString name = choice.section(u':', 1);
                const bool leftOut = std::any_of(import.LeftOut().begin(), import.LeftOut().end(),
                                                 [&](const LeftOutOlderTable& t) { return t.table == name; });
                if (!ok && name == failure.table)
                    EXPECT_FALSE(f.HasTable(QStringLiteral("B2009.mdb"), name)) << "half a table";
                else if (ok)
                    EXPECT_EQ(f.HasTable(QStringLiteral("B2009.mdb"), name), !leftOut);
            }
            if (ok) EXPECT_EQ(copied, RowsStated(reader, file.fileName(), chosen));
            // The import stops at the columns of a table that is no billing table: each table's rows are
            // read whole here, to the count the table states or to a clear refusal.
            if (reader.Open(file.fileName(), &error))
                for (const QString& choice : chosen) {
                    qint64 rows = 0;
                    QString why;
                    if (reader.ReadRows(
                            choice.section(u':', 1), nullptr,
                            [&](const QVariantList&) {
                                ++rows;
                                return true;
                            },
                            &why))
                        EXPECT_EQ(rows, reader.RowCount(choice.section(u':', 1), nullptr));
                    else
                        EXPECT_TRUE(why.contains(QStringLiteral("não")) ||
                                    why.contains(QStringLiteral("danificado")))
                            << why.toStdString();
                }
        }
        EXPECT_FALSE(reader.Running());
        // A clear refusal: one of the Portuguese reasons.
        if (!outcome.startsWith(QLatin1String("copied")))
            EXPECT_TRUE(outcome.contains(QStringLiteral("não")) ||
                        outcome.contains(QStringLiteral("danificado")))
                << outcome.toStdString();
        std::printf("%-40s %5lld ms  %s\n", qPrintable(v.name), qlonglong(clock.elapsed()),
                    qPrintable(outcome));
        for (const QString& line : reader.Complaints())
            std::printf("%46s%s\n", "", qPrintable(line.left(100)));
        ++outcomes[outcome.section(u':', 0, 0).section(u',', 0, 0)];
    }
    for (const auto& [what, count] : outcomes) std::printf("%3d x %s\n", count, qPrintable(what));
}

// Two copies that a wider trial found to take libmdb down: one whose end is cut inside a page of the
// catalogue keeps libmdb reading it forever, saying "mdb_col_to_string called on unsupported data type 0"
// some 150,000 times a second and never a table; one with fifteen bytes changed has libmdb read past a
// buffer while it reads the catalogue (a crash under AddressSanitizer). Either is told as a file that
// cannot be read, the reader is gone, and its error output is kept as one line per kind.
TEST(DamagedAccessFiles, CopiesThatCrashOrFreezeLibmdbAreToldAndTheProgramGoesOn) {
    QFile genuineFile(kDateTestFile);
    ASSERT_TRUE(genuineFile.open(QIODevice::ReadOnly));
    const QByteArray genuine = genuineFile.readAll();
    QByteArray overread = genuine;
    const std::pair<int, int> changes[] = {{30347, 87},   {30569, 184},  {30573, 149},  {45507, 234},
                                           {71992, 230},  {74393, 124},  {81442, 115},  {109334, 141},
                                           {111174, 121}, {122992, 142}, {141622, 143}, {153209, 124},
                                           {180907, 33},  {183205, 186}, {270305, 98}};
    for (const auto& [at, value] : changes) overread[at] = char(value);
    const struct {
        const char* name;
        QByteArray bytes;
        bool freezes;
    } cases[] = {
        {"cut at 149991", genuine.left(149991), true},
        {"fifteen bytes changed", overread, false},
    };
    LangText lang{ProgramFolder(QStringLiteral(RUDAVI_SOURCE_DIR "/data")), 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureFixture f;
        QFile file(f.Path(QStringLiteral("Bil2009.mdb")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        ManualIntervalTimer* silence = nullptr;
        ChildOlderDatabaseReader reader(
            OlderReaderProgram{QStringLiteral(RUDAVI_BIN_DIR "/rudavi-mdb-reader"),
                               {},
                               [&] {
                                   auto timer = std::make_unique<ManualIntervalTimer>();
                                   silence = timer.get();
                                   return timer;
                               }},
            lang);
        // The ten seconds of silence, told by hand once the reader has had time to show it loops (the
        // outcome does not hang on when: this copy never lists a table).
        if (c.freezes) QTimer::singleShot(300, [&] { silence->Fire(); });
        QString error;
        const bool listed = reader.Open(file.fileName(), &error);
        EXPECT_FALSE(reader.Running());
        if (c.freezes) {
            EXPECT_FALSE(listed);
            EXPECT_EQ(error, QStringLiteral("o arquivo está danificado: o leitor ficou 10 s sem responder"));
            const QStringList said = reader.Complaints();
            ASSERT_FALSE(said.isEmpty());
            EXPECT_TRUE(said[0].endsWith(
                QStringLiteral(" x Warning: mdb_col_to_string called on unsupported data type 0.")))
                << said[0].toStdString();
        } else if (!listed) {
            // Under AddressSanitizer the reader dies of it; without, libmdb may read on unnoticed.
            EXPECT_TRUE(error.startsWith(QStringLiteral("o arquivo está danificado")) ||
                        error == QStringLiteral("a lista de tabelas do banco de dados não pôde ser lida"))
                << error.toStdString();
        }
    }
}

} // namespace
} // namespace rudavi::test
