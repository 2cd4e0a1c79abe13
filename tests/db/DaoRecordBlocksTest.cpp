// The blocks closed recordsets leave for the next ones: the store keeps what it may and no more, and a
// recordset that writes into a block another one used shows its own rows only.
#include "DbTestSupport.h"

#include "db/DaoRecordBlocks.h"
#include "db/DaoRecordset.h"
#include "db/SqliteConnection.h"
#include "db/TDaoTableManager.h"

#include <cstring>
#include <vector>

namespace rudavi::dbtest {
namespace {

using DaoRecordBlocks::kMostKeptBytes;
using DaoRecordBlocks::kSmallestKeptBlock;

class DaoRecordBlocksTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The store is the process's: each test starts from an empty one.
        DaoRecordBlocks::ReleaseKept();
    }
    void TearDown() override {
        DaoRecordBlocks::ReleaseKept();
        DbTest::TearDown();
    }
    static size_t Reused() { return DaoRecordBlocks::Current().reusedBlocks; }
    static size_t KeptBytes() { return DaoRecordBlocks::Current().keptBytes; }

    // A table of calls: NOME a text of its own per row, NUMERO its number.
    void MakeTable(const QString& name, int rows, const QString& prefix) {
        TDaoTableManager manager(db.get());
        manager.TableName = name;
        manager.FieldDefs().Add(QStringLiteral("NOME"), ftString, 50);
        manager.FieldDefs().Add(QStringLiteral("NUMERO"), ftInteger);
        manager.BuildTable();
        db->CoreDatabase()->Exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO %2 (NOME, NUMERO) SELECT '%3' || i, i FROM n")
                .arg(rows)
                .arg(name, prefix));
    }
    std::unique_ptr<DaoRecordset> Open(const QString& table) {
        return std::make_unique<DaoRecordset>(
            *db, QStringLiteral("SELECT [rowid] AS [RudaviRowId], * FROM [%1]").arg(table), JetParameters{},
            true, table);
    }
    // Every row holds its own values and nothing else.
    static void ExpectRows(const DaoRecordset& recordset, int rows, const QString& prefix) {
        ASSERT_EQ(recordset.RowCount(), rows);
        for (int row = 0; row < rows; ++row) {
            ASSERT_EQ(recordset.Value(row, 0).toString(), prefix + QString::number(row + 1)) << "row " << row;
            ASSERT_EQ(recordset.Value(row, 1).toLongLong(), row + 1) << "row " << row;
        }
    }

    std::unique_ptr<TDaoDatabase> db = nullptr;
};

TEST_F(DaoRecordBlocksTest, TheStoreKeepsLargeBlocksWithinItsBoundAndHandsThemOutForCloseSizes) {
    // Small blocks are the heap's own.
    DaoRecordBlocks::Give(DaoRecordBlocks::Take(kSmallestKeptBlock - 1).data);
    EXPECT_EQ(KeptBytes(), 0u);

    const DaoRecordBlocks::Block block = DaoRecordBlocks::Take(1024 * 1024);
    ASSERT_GE(block.capacity, 1024u * 1024u);
    DaoRecordBlocks::Give(block.data);
    EXPECT_EQ(KeptBytes(), block.capacity);

    struct Case {
        const char* what;
        size_t asked;
        bool reused;
    };
    const Case cases[] = {
        {"much smaller: a small recordset does not hold a large block", 512 * 1024, false},
        {"larger than the block", 1024 * 1024 + 1, false},
        {"a tenth smaller", 1024 * 1024 * 9 / 10, true},
        {"the same size", 1024 * 1024, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = Reused();
        const DaoRecordBlocks::Block taken = DaoRecordBlocks::Take(c.asked);
        EXPECT_GE(taken.capacity, c.asked);
        EXPECT_EQ(taken.data == block.data, c.reused);
        EXPECT_EQ(Reused() - before, c.reused ? 1u : 0u);
        // The block is usable to its last byte.
        std::memset(taken.data, 0x5A, taken.capacity);
        DaoRecordBlocks::Give(taken.data);
    }
    DaoRecordBlocks::ReleaseKept();

    // Past the bound the oldest blocks go first; a block larger than the bound is never kept.
    const size_t quarter = kMostKeptBytes / 4;
    std::vector<char*> blocks;
    for (int i = 0; i < 5; ++i) blocks.push_back(DaoRecordBlocks::Take(quarter).data);
    for (char* data : blocks) DaoRecordBlocks::Give(data);
    EXPECT_EQ(KeptBytes(), 4 * quarter);
    EXPECT_EQ(DaoRecordBlocks::Current().keptBlocks, 4u);
    const size_t before = Reused();
    char* again = DaoRecordBlocks::Take(quarter).data;
    EXPECT_NE(again, blocks[0]) << "the oldest was freed";
    EXPECT_EQ(Reused() - before, 1u);
    DaoRecordBlocks::Give(again);
    DaoRecordBlocks::ReleaseKept();
    DaoRecordBlocks::Give(DaoRecordBlocks::Take(kMostKeptBytes + 1).data);
    EXPECT_EQ(KeptBytes(), 0u);
}

TEST_F(DaoRecordBlocksTest, ARecordsetInBlocksAnotherClosedHoldsItsOwnRowsOnly) {
    db = CreateAndConnect("Blocos.mdb");
    MakeTable("ANTIGA", 20000, "antiga ");
    MakeTable("NOVA", 3000, "nova ");
    Open("ANTIGA").reset();
    ASSERT_GT(KeptBytes(), 0u) << "the closed recordset's blocks are kept";

    const size_t before = Reused();
    const auto recordset = Open("NOVA");
    EXPECT_GT(Reused(), before) << "the new recordset writes into kept blocks";
    ExpectRows(*recordset, 3000, "nova ");
    EXPECT_EQ(recordset->FindIdentity(3001), -1);

    // Rows read again after the reuse, shorter (in place) and longer (appended), read back as written.
    db->Execute("UPDATE NOVA SET NOME = 'n' WHERE rowid = 10", {});
    db->Execute("UPDATE NOVA SET NOME = 'um nome bem mais longo que o de antes' WHERE rowid = 2000", {});
    ASSERT_TRUE(recordset->RefreshRow(9));
    ASSERT_TRUE(recordset->RefreshRow(1999));
    EXPECT_EQ(recordset->Value(9, 0).toString(), "n");
    EXPECT_EQ(recordset->Value(1999, 0).toString(), "um nome bem mais longo que o de antes");
    EXPECT_EQ(recordset->Value(1998, 0).toString(), "nova 1999");
    EXPECT_EQ(recordset->Value(2000, 0).toString(), "nova 2001");
}

TEST_F(DaoRecordBlocksTest, TwoRecordsetsOpenAtOnceNeverShareABlock) {
    db = CreateAndConnect("Blocos.mdb");
    MakeTable("PRIMEIRA", 8000, "primeira ");
    MakeTable("SEGUNDA", 8000, "segunda ");
    // Blocks of both sizes are kept, then both tables open together and are both written while open.
    Open("PRIMEIRA").reset();
    Open("SEGUNDA").reset();
    const auto first = Open("PRIMEIRA");
    const auto second = Open("SEGUNDA");
    const auto third = Open("PRIMEIRA");
    ExpectRows(*first, 8000, "primeira ");
    ExpectRows(*second, 8000, "segunda ");
    ExpectRows(*third, 8000, "primeira ");
    db->Execute("UPDATE PRIMEIRA SET NOME = 'escrita depois' WHERE rowid = 1", {});
    ASSERT_TRUE(first->RefreshRow(0));
    EXPECT_EQ(first->Value(0, 0).toString(), "escrita depois");
    EXPECT_EQ(second->Value(0, 0).toString(), "segunda 1");
    EXPECT_EQ(third->Value(0, 0).toString(), "primeira 1");
    ExpectRows(*second, 8000, "segunda ");
}

} // namespace
} // namespace rudavi::dbtest
