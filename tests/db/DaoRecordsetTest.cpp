// The recordset under the table component: a row read again keeps the memory of the open table bounded,
// rows left out by a filter go in one pass, and deferred BLOBs are read through one kept statement.
#include "DbTestSupport.h"

#include "db/DaoRecordset.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoTableManager.h"

#include <limits>
#include <sqlite3.h>
#include <string_view>

namespace rudavi::dbtest {
namespace {

const QString kPhotoSource = QStringLiteral("SELECT [rowid] AS [RudaviRowId], * FROM [FOTOS]");

class DaoRecordsetTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db = CreateAndConnect("Fotos.mdb");
        TDaoTableManager manager(db.get());
        manager.TableName = QStringLiteral("FOTOS");
        manager.FieldDefs().Add(QStringLiteral("NOME"), ftString, 50);
        manager.FieldDefs().Add(QStringLiteral("FOTO"), ftBlob);
        manager.BuildTable();
    }
    void AddPhoto(const QString& name, const QByteArray& photo) {
        db->Execute("INSERT INTO FOTOS (NOME, FOTO) VALUES (:n, :f)", {{"n", name}, {"f", photo}});
    }
    void SetPhoto(qint64 rowId, const QString& name, const QByteArray& photo) {
        db->Execute("UPDATE FOTOS SET NOME = :n, FOTO = :f WHERE rowid = :r",
                    {{"n", name}, {"f", photo}, {"r", rowId}});
    }
    // The statements prepared on the database's connection now.
    int PreparedStatements() const {
        int count = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(db->CoreDatabase()->Handle(), nullptr); s;
             s = sqlite3_next_stmt(db->CoreDatabase()->Handle(), s))
            ++count;
        return count;
    }
    std::unique_ptr<TDaoDatabase> db;
};

QByteArray Photo(int bytes, char seed) {
    QByteArray photo(bytes, '\0');
    for (int i = 0; i < bytes; ++i) photo[i] = static_cast<char>(seed + i * 13);
    return photo;
}

TEST_F(DaoRecordsetTest, ARowReadAgainPutsItsValuesBackInTheirOldPlace) {
    // An edit reads its row when it begins and again after the post: the same photo each time.
    const QByteArray photo = Photo(100 * 1024, 1);
    AddPhoto("Portaria", photo);
    DaoRecordset recordset(*db, kPhotoSource, {}, true, "FOTOS");
    const size_t opened = recordset.ArenaBytes();
    for (int edit = 0; edit < 60; ++edit) {
        // The name grows and shrinks: a longer one does not fit where the shorter one was.
        SetPhoto(1, QStringLiteral("Portaria %1").arg(QString(edit % 30, QLatin1Char('x'))), photo);
        ASSERT_TRUE(recordset.RefreshRow(0));
    }
    EXPECT_EQ(recordset.Value(0, 0).toString(), QStringLiteral("Portaria %1").arg(QString(59 % 30, 'x')));
    EXPECT_EQ(recordset.Value(0, 1).toByteArray(), photo);
    // Sixty reads of a 100 KB photo left the arena as it was, give or take the names.
    EXPECT_LT(recordset.ArenaBytes(), opened + 64 * 1024);
}

TEST_F(DaoRecordsetTest, BytesNoLongerReferredToAreGivenBackOnceTheyAreHalfTheArena) {
    // A photo replaced by a larger one each time never fits in its old place.
    AddPhoto("Ana", Photo(1000, 2));
    AddPhoto("Bia", Photo(1000, 3));
    DaoRecordset recordset(*db, kPhotoSource, {}, true, "FOTOS");
    QByteArray last;
    for (int edit = 1; edit <= 60; ++edit) {
        last = Photo(1000 + edit * 8 * 1024, static_cast<char>(edit));
        SetPhoto(2, "Bia", last);
        ASSERT_TRUE(recordset.RefreshRow(1));
        const size_t live = static_cast<size_t>(last.size()) + 1000 + 16;
        // Every value written so far adds up to some 15 MB; the arena holds what is live and at most as
        // much again (or the small amount below which it is not worth rebuilding).
        ASSERT_LE(recordset.ArenaBytes(), 2 * live + 64 * 1024) << "after edit " << edit;
        ASSERT_LE(recordset.DeadArenaBytes(), std::max<size_t>(recordset.ArenaBytes() / 2, 64 * 1024));
    }
    EXPECT_EQ(recordset.Value(0, 0).toString(), "Ana");
    EXPECT_EQ(recordset.Value(0, 1).toByteArray(), Photo(1000, 2));
    EXPECT_EQ(recordset.Value(1, 0).toString(), "Bia");
    EXPECT_EQ(recordset.Value(1, 1).toByteArray(), last);
}

TEST_F(DaoRecordsetTest, RowsLeftOutInOnePass) {
    const QStringList names{"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"};
    for (int i = 0; i < names.size(); ++i) AddPhoto(names[i], Photo(10 + i, static_cast<char>(i)));
    struct Case {
        const char* what;
        std::vector<int> discarded;
        QStringList kept;
    };
    const Case cases[] = {
        {"none", {}, names},
        {"the first", {0}, {"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}},
        {"the last", {9}, {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8"}},
        {"both ends", {0, 9}, {"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8"}},
        {"a run", {2, 3, 4, 5}, {"r0", "r1", "r6", "r7", "r8", "r9"}},
        {"every other", {0, 2, 4, 6, 8}, {"r1", "r3", "r5", "r7", "r9"}},
        {"all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DaoRecordset recordset(*db, kPhotoSource, {}, true, "FOTOS");
        recordset.DiscardRows(c.discarded);
        QStringList kept;
        for (int row = 0; row < recordset.RowCount(); ++row) {
            const QString name = recordset.Value(row, 0).toString();
            kept << name;
            const int number = name.mid(1).toInt();
            // Each kept row keeps its own values and identity, and is found by it.
            EXPECT_EQ(recordset.Value(row, 1).toByteArray(), Photo(10 + number, static_cast<char>(number)));
            EXPECT_EQ(recordset.Identity(row), number + 1);
            EXPECT_EQ(recordset.FindIdentity(number + 1), row);
        }
        EXPECT_EQ(kept, c.kept);
        for (int discarded : c.discarded) EXPECT_EQ(recordset.FindIdentity(discarded + 1), -1);
    }
    DaoRecordset recordset(*db, kPhotoSource, {}, true, "FOTOS");
    EXPECT_EQ(ErrorOf([&] {
                  recordset.DiscardRows({3, 1});
              }),
              "Rows to leave out must be in ascending order");
    EXPECT_EQ(ErrorOf([&] {
                  recordset.DiscardRows({1, 1});
              }),
              "Rows to leave out must be in ascending order");
    EXPECT_EQ(ErrorOf([&] { recordset.DiscardRows({10}); }), "Row 10 out of range");
    EXPECT_EQ(recordset.RowCount(), 10);
}

TEST_F(DaoRecordsetTest, DeferredBlobsAreReadThroughOneKeptStatement) {
    AddPhoto("Ana", Photo(3000, 1));
    AddPhoto("Bia", Photo(4000, 2));
    const int before = PreparedStatements();
    {
        DaoRecordset recordset(*db, kPhotoSource, {}, true, "FOTOS", 0, true, false);
        ASSERT_TRUE(recordset.Columns()[1].Deferred);
        EXPECT_EQ(recordset.Value(0, 1).toByteArray(), Photo(3000, 1));
        const int kept = PreparedStatements();
        EXPECT_EQ(kept, before + 1);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(recordset.Value(i % 2, 1).toByteArray(),
                      Photo(3000 + 1000 * (i % 2), static_cast<char>(1 + i % 2)));
        EXPECT_EQ(PreparedStatements(), kept);
        // The kept statement holds no lock between reads: the row can be written, and is read afresh.
        SetPhoto(2, "Bia", Photo(500, 9));
        EXPECT_EQ(recordset.Value(1, 1).toByteArray(), Photo(500, 9));
        db->Execute("DELETE FROM FOTOS WHERE rowid = 1");
        EXPECT_TRUE(recordset.Value(0, 1).isNull());
    }
    // The statement goes with the recordset.
    EXPECT_EQ(PreparedStatements(), before);
}

// The statements prepared on the connection now whose text begins with `start`.
std::vector<sqlite3_stmt*> StatementsBeginningWith(sqlite3* handle, const char* start) {
    std::vector<sqlite3_stmt*> found;
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
        if (QByteArray(sqlite3_sql(s)).startsWith(start)) found.push_back(s);
    return found;
}

TEST_F(DaoRecordsetTest, EveryKindOfValueComesBackAsStored) {
    db->CoreDatabase()->Exec(QStringLiteral("CREATE TABLE VALORES (N INTEGER, R DOUBLE, T TEXT, B BLOB)"));
    struct Case {
        const char* what;
        QVariant value; // stored in the column of its kind, the others Null
    };
    const Case cases[] = {
        {"zero", QVariant(0LL)},
        {"the largest number held in the tag", QVariant(30LL)},
        {"the first number after it", QVariant(31LL)},
        {"a negative number", QVariant(-1LL)},
        {"the smallest 64-bit number", QVariant(std::numeric_limits<qint64>::min())},
        {"the largest 64-bit number", QVariant(std::numeric_limits<qint64>::max())},
        {"a real", QVariant(-1234.5)},
        {"an empty text", QVariant(QString(""))},
        {"a text of 30 bytes", QVariant(QString(30, QLatin1Char('a')))},
        {"a text of 31 bytes", QVariant(QString(31, QLatin1Char('b')))},
        {"a long text", QVariant(QString(5000, QLatin1Char('c')))},
        {"accented letters", QVariant(QStringLiteral("Ligação de São Paulo"))},
        {"an empty blob", QVariant(QByteArray(""))},
        {"a blob", QVariant(Photo(1000, 7))},
    };
    SqliteStatement insert(db->CoreDatabase(), QStringLiteral("INSERT INTO VALORES VALUES (?1, ?2, ?3, ?4)"));
    for (const Case& c : cases) {
        const int column = c.value.typeId() == QMetaType::LongLong  ? 0
                           : c.value.typeId() == QMetaType::Double  ? 1
                           : c.value.typeId() == QMetaType::QString ? 2
                                                                    : 3;
        for (int i = 0; i < 4; ++i) insert.Bind(i, i == column ? c.value : QVariant());
        insert.Execute();
    }
    DaoRecordset recordset(*db, QStringLiteral("SELECT [rowid] AS [RudaviRowId], * FROM [VALORES]"), {}, true,
                           "VALORES");
    ASSERT_EQ(recordset.RowCount(), static_cast<int>(std::size(cases)));
    for (int row = 0; row < recordset.RowCount(); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(recordset.Identity(row), row + 1);
        for (int column = 0; column < 4; ++column) {
            const QVariant value = recordset.Value(row, column);
            const bool ofThisColumn = !value.isNull();
            if (!ofThisColumn) continue;
            EXPECT_EQ(value.typeId(), c.value.typeId());
            EXPECT_EQ(value, c.value);
        }
        std::string_view bytes;
        const bool text = recordset.TextBytes(row, 2, bytes);
        EXPECT_EQ(text, c.value.typeId() == QMetaType::QString);
        if (text) {
            EXPECT_EQ(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())), c.value);
        }
    }
}

TEST_F(DaoRecordsetTest, PostedRowsAreWrittenByOneKeptStatementAndComeBackFromIt) {
    db->CoreDatabase()->Exec(
        QStringLiteral("CREATE TABLE CHAMADAS (NOME TEXT(20) NOT NULL, TEMPO INTEGER DEFAULT 7, FOTO BLOB)"));
    DaoRecordset recordset(*db, QStringLiteral("SELECT [rowid] AS [RudaviRowId], * FROM [CHAMADAS]"), {},
                           true, "CHAMADAS");
    sqlite3* handle = db->CoreDatabase()->Handle();
    // A second connection to the file: what it reads is on the disk.
    auto other = SqliteConnection::Open(db->CoreDatabase()->FileName(), SqliteConnection::OpenMode::ReadOnly);
    sqlite3_stmt* kept = nullptr;
    for (int i = 0; i < 50; ++i) {
        const QString name = QStringLiteral("Ramal %1").arg(200 + i);
        // TEMPO is not written: the table's default comes back with the row.
        const int row = recordset.InsertRow({name, QVariant(), Photo(10 + i, 1)}, {true, false, true});
        ASSERT_EQ(row, i);
        EXPECT_EQ(recordset.Identity(row), i + 1);
        EXPECT_EQ(recordset.Value(row, 0).toString(), name);
        EXPECT_EQ(recordset.Value(row, 1).toLongLong(), 7);
        EXPECT_EQ(recordset.Value(row, 2).toByteArray(), Photo(10 + i, 1));
        SqliteStatement read(other, QStringLiteral("SELECT NOME FROM CHAMADAS WHERE rowid = ?1"));
        read.Bind(0, recordset.Identity(row));
        ASSERT_TRUE(read.Step()) << "row " << i << " not yet stored when the post returned";
        EXPECT_EQ(read.Text(0), name);
        // One INSERT, prepared at the first post and used for every other; no statement reads the row.
        const std::vector<sqlite3_stmt*> inserts = StatementsBeginningWith(handle, "INSERT");
        ASSERT_EQ(inserts.size(), 1u);
        if (i == 0) kept = inserts.front();
        EXPECT_EQ(inserts.front(), kept);
        EXPECT_TRUE(StatementsBeginningWith(handle, "SELECT").empty());
    }
    // An edit: the written columns go by one kept UPDATE, and the row comes back from it.
    for (int i = 0; i < 3; ++i) {
        recordset.UpdateRow(i, {QStringLiteral("Portaria %1").arg(i), QVariant(), QVariant()},
                            {true, false, false});
        EXPECT_EQ(recordset.Value(i, 0).toString(), QStringLiteral("Portaria %1").arg(i));
        EXPECT_EQ(recordset.Value(i, 2).toByteArray(), Photo(10 + i, 1));
        EXPECT_EQ(StatementsBeginningWith(handle, "UPDATE").size(), 1u);
    }
    EXPECT_EQ(recordset.FindIdentity(3), 2);
    EXPECT_EQ(recordset.FindIdentity(51), -1);
}

TEST_F(DaoRecordsetTest, ARowTheTableRefusesIsNeitherStoredNorAddedAndTheNextOneIs) {
    db->CoreDatabase()->Exec(QStringLiteral("CREATE TABLE CHAMADAS (NOME TEXT(20) NOT NULL, TEMPO INTEGER)"));
    DaoRecordset recordset(*db, QStringLiteral("SELECT [rowid] AS [RudaviRowId], * FROM [CHAMADAS]"), {},
                           true, "CHAMADAS");
    recordset.InsertRow({QStringLiteral("Ana"), 1LL}, {true, true});
    EXPECT_NE(ErrorOf([&] { recordset.InsertRow({QVariant(), 2LL}, {true, true}); }), "<no error>");
    EXPECT_EQ(recordset.RowCount(), 1);
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT NOME, TEMPO FROM CHAMADAS")), QStringList{"Ana|1"});
    // The kept statement was left clean: the next row goes in.
    EXPECT_EQ(recordset.InsertRow({QStringLiteral("Bia"), 3LL}, {true, true}), 1);
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT NOME, TEMPO FROM CHAMADAS")), (QStringList{"Ana|1", "Bia|3"}));
    EXPECT_EQ(recordset.Value(1, 0).toString(), "Bia");
}

} // namespace
} // namespace rudavi::dbtest

namespace rudavi::dbtest {
namespace {

// A stored value as the file holds it: its kind, and the value in it.
QVariant RawValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                          sqlite3_column_bytes(stmt, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    default:
        return {};
    }
}

QString Shown(const QVariant& value) {
    if (value.isNull()) return QStringLiteral("Null");
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(value.typeName()), value.toString());
}

// A posted row is what the file holds for it, whatever the table makes of the values: a column's default,
// a Null written over a default, the rowid's alias, a value the column's type turns into another kind.
// Where nothing in the table can change a value, the row is written by a plain INSERT and kept as posted.
TEST_F(DaoRecordsetTest, APostedRowIsWhatTheFileHoldsAndIsReadBackOnlyWhereTheTableCanChangeIt) {
    struct Case {
        const char* what;
        const char* table; // the columns of a table T
        std::vector<QVariant> values;
        std::vector<bool> changed;
        bool plain; // written by an INSERT that reads nothing back
    };
    const QVariant null;
    const Case cases[] = {
        {"values of the columns' own kinds",
         "A TEXT(8), N INTEGER, R DOUBLE, B BLOB, D DATETIME",
         {QStringLiteral("Ana"), 12LL, 2.5, QByteArray("\x01\x02", 2), QStringLiteral("2009-01-01 10:00:00")},
         {true, true, true, true, true},
         true},
        {"a column left out and a Null, no defaults",
         "A TEXT(8), N INTEGER, R DOUBLE",
         {QStringLiteral("Ana"), null, null},
         {true, false, true},
         true},
        {"texts that are no number in number columns",
         "N INTEGER, R DOUBLE, M NUMERIC",
         {QStringLiteral("12a"), QStringLiteral("-"), QStringLiteral("1899-12-30 00:01:02")},
         {true, true, true},
         true},
        {"texts without a digit in number columns",
         "N INTEGER, R DOUBLE, M NUMERIC",
         {QStringLiteral(""), QStringLiteral("."), QStringLiteral(" e ")},
         {true, true, true},
         true},
        {"a blob and a real in a column of no type", "X, Y", {QByteArray("12"), 2.5}, {true, true}, true},
        {"a column's default, not written",
         "A TEXT(8), N INTEGER DEFAULT 7, T TEXT DEFAULT 'x'",
         {QStringLiteral("Ana"), null, null},
         {true, false, false},
         false},
        {"a Null written into a column with a default",
         "A TEXT(8), N INTEGER DEFAULT 7",
         {QStringLiteral("Ana"), null},
         {true, true},
         false},
        {"a Null the column replaces by its default",
         "A TEXT(8), N INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 5",
         {QStringLiteral("Ana"), null},
         {true, true},
         false},
        {"the rowid's alias, not written",
         "K INTEGER PRIMARY KEY, A TEXT(8)",
         {null, QStringLiteral("Ana")},
         {false, true},
         false},
        {"the rowid's alias, written",
         "K INTEGER PRIMARY KEY, A TEXT(8)",
         {40LL, QStringLiteral("Ana")},
         {true, true},
         false},
        {"a text that is a number in an integer column",
         "A TEXT(8), N INTEGER",
         {QStringLiteral("Ana"), QStringLiteral("12")},
         {true, true},
         false},
        {"a number with spaces in a numeric column", "M NUMERIC", {QStringLiteral(" 1e3 ")}, {true}, false},
        {"a real with no fraction in an integer column", "N INTEGER", {3.0}, {true}, false},
        {"a number in a text column", "T TEXT(8)", {12LL}, {true}, false},
        {"a number in a real column", "R DOUBLE", {3LL}, {true}, false},
        {"a negative zero in a real column", "R DOUBLE", {-0.0}, {true}, false},
        {"a text that is a real in a real column", "R DOUBLE", {QStringLiteral("2.50")}, {true}, false},
        {"a not-a-number", "R DOUBLE", {std::numeric_limits<double>::quiet_NaN()}, {true}, false},
        {"a yes/no value", "N INTEGER, T TEXT(8)", {true, false}, {true, true}, false},
        {"a generated column",
         "A INTEGER, G INTEGER GENERATED ALWAYS AS (A * 2)",
         {4LL, null},
         {true, false},
         false},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString table = QStringLiteral("T%1").arg(++number);
        db->CoreDatabase()->Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, QLatin1String(c.table)));
        auto recordset = std::make_unique<DaoRecordset>(
            *db, QStringLiteral("SELECT [rowid] AS [RudaviRowId], * FROM [%1]").arg(table), JetParameters{},
            true, table);
        sqlite3* handle = db->CoreDatabase()->Handle();
        for (int post = 0; post < 2; ++post) {
            const int row = recordset->InsertRow(c.values, c.changed);
            ASSERT_EQ(row, post);
            SqliteStatement read(
                db->CoreDatabase(),
                QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = (SELECT max(rowid) FROM %1)")
                    .arg(table));
            ASSERT_TRUE(read.Step());
            EXPECT_EQ(recordset->Identity(row), read.Int64(0));
            for (int column = 0; column < recordset->ColumnCount(); ++column) {
                const QVariant stored = RawValue(read.Handle(), column + 1);
                EXPECT_EQ(Shown(recordset->Value(row, column)), Shown(stored)) << "column " << column;
            }
            read.Reset();
            if (c.changed[0] && c.values[0] == QVariant(40LL)) break; // the alias cannot take 40 twice
        }
        const std::vector<sqlite3_stmt*> inserts = StatementsBeginningWith(handle, "INSERT");
        ASSERT_EQ(inserts.size(), 1u);
        EXPECT_EQ(QByteArray(sqlite3_sql(inserts.front())).contains("RETURNING"), !c.plain);
        EXPECT_TRUE(StatementsBeginningWith(handle, "SELECT").empty());
        recordset.reset();
    }
}

// Rows of one recordset that write different columns: each set of columns is judged by itself, a row
// that leaves out a column with a default takes the default, the next one that writes it keeps its value.
TEST_F(DaoRecordsetTest, PostsThatWriteDifferentColumnsAreEachWhatTheFileHolds) {
    db->CoreDatabase()->Exec(QStringLiteral("CREATE TABLE T (A TEXT(8), N INTEGER DEFAULT 7, R DOUBLE)"));
    DaoRecordset recordset(*db, QStringLiteral("SELECT [rowid] AS [RudaviRowId], * FROM [T]"),
                           JetParameters{}, true, QStringLiteral("T"));
    const QVariant null;
    const struct {
        std::vector<QVariant> values;
        std::vector<bool> changed;
        QString expected; // the row as the file holds it
    } posts[] = {
        {{QStringLiteral("Ana"), 1LL, 2.5}, {true, true, true}, "Ana|1|2.5"},
        {{QStringLiteral("Bia"), null, null}, {true, false, false}, "Bia|7|"},
        {{QStringLiteral("Caio"), 3LL, null}, {true, true, false}, "Caio|3|"},
        {{QStringLiteral("Dado"), 4LL, 1.5}, {true, true, true}, "Dado|4|1.5"},
        {{QStringLiteral("Eva"), null, 0.5}, {true, false, true}, "Eva|7|0.5"},
    };
    for (const auto& post : posts) {
        SCOPED_TRACE(post.expected.toStdString());
        const int row = recordset.InsertRow(post.values, post.changed);
        QStringList shown;
        for (int column = 0; column < recordset.ColumnCount(); ++column)
            shown << recordset.Value(row, column).toString();
        EXPECT_EQ(shown.join(QLatin1Char('|')), post.expected);
        SqliteStatement read(db->CoreDatabase(), QStringLiteral("SELECT A, N, R FROM T WHERE rowid = ?1"));
        read.Bind(0, recordset.Identity(row));
        ASSERT_TRUE(read.Step());
        EXPECT_EQ(QStringList({read.Text(0), read.Text(1), read.Text(2)}).join(QLatin1Char('|')),
                  post.expected);
    }
}

// A window that writes many sets of columns makes the recordset let its kept statements go; a table filled
// row after row before and after that keeps posting its rows whole, through an INSERT made again.
TEST_F(DaoRecordsetTest, RowsAddedAfterTheKeptStatementsWereLetGoAreWhatTheFileHolds) {
    db->CoreDatabase()->Exec(
        QStringLiteral("CREATE TABLE T (A TEXT(8), B TEXT(8), C TEXT(8), D TEXT(8), E TEXT(8))"));
    DaoRecordset recordset(*db, QStringLiteral("SELECT [rowid] AS [RudaviRowId], * FROM [T]"),
                           JetParameters{}, true, QStringLiteral("T"));
    const std::vector<bool> all(5, true);
    auto row = [](const QString& mark) {
        std::vector<QVariant> values;
        for (const char* column : {"a", "b", "c", "d", "e"})
            values.emplace_back(mark + QLatin1String(column));
        return values;
    };
    auto expectAsStored = [&](int at, const QString& mark) {
        SqliteStatement read(db->CoreDatabase(),
                             QStringLiteral("SELECT A, B, C, D, E FROM T WHERE rowid = ?1"));
        read.Bind(0, recordset.Identity(at));
        ASSERT_TRUE(read.Step());
        for (int column = 0; column < 5; ++column) {
            EXPECT_EQ(recordset.Value(at, column).toString(), read.Text(column)) << "column " << column;
            EXPECT_EQ(read.Text(column), mark + QLatin1Char("abcde"[column]));
        }
    };
    ASSERT_EQ(recordset.InsertRow(row(QStringLiteral("1")), all), 0);
    expectAsStored(0, QStringLiteral("1"));
    // Every set of columns of the first row written in turn: more sets than the recordset keeps.
    for (int mask = 1; mask < 32; ++mask) {
        std::vector<bool> changed(5);
        for (int column = 0; column < 5; ++column)
            changed[static_cast<size_t>(column)] = (mask >> column) & 1;
        recordset.UpdateRow(0, row(QString::number(mask % 2 ? 2 : 1)), changed);
    }
    for (int post = 0; post < 3; ++post) {
        const QString mark = QString::number(7 + post);
        const int at = recordset.InsertRow(row(mark), all);
        ASSERT_EQ(at, 1 + post);
        expectAsStored(at, mark);
    }
}

// A table whose own statements may change a row after it is written keeps reading it back.
TEST_F(DaoRecordsetTest, ATableWithATriggerHasItsPostedRowsReadBack) {
    db->CoreDatabase()->Exec(QStringLiteral("CREATE TABLE CHAMADAS (NOME TEXT(20), TEMPO INTEGER)"));
    db->CoreDatabase()->Exec(QStringLiteral("CREATE TEMP TRIGGER CONTA AFTER INSERT ON main.CHAMADAS BEGIN "
                                            "SELECT 1; END"));
    DaoRecordset recordset(*db, QStringLiteral("SELECT [rowid] AS [RudaviRowId], * FROM [CHAMADAS]"), {},
                           true, "CHAMADAS");
    recordset.InsertRow({QStringLiteral("Ana"), 1LL}, {true, true});
    const std::vector<sqlite3_stmt*> inserts =
        StatementsBeginningWith(db->CoreDatabase()->Handle(), "INSERT");
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_TRUE(QByteArray(sqlite3_sql(inserts.front())).contains("RETURNING"));
    EXPECT_EQ(recordset.Value(0, 0).toString(), "Ana");
}

} // namespace
} // namespace rudavi::dbtest
