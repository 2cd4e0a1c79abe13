// The recordset under the table component: a row read again keeps the memory of the open table bounded,
// rows left out by a filter go in one pass, and deferred BLOBs are read through one kept statement.
#include "DbTestSupport.h"

#include "db/DaoRecordset.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/TDaoTableManager.h"

#include <sqlite3.h>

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

} // namespace
} // namespace rudavi::dbtest
