/*
 * Tests editing through TDaoTable: moving between browse, edit and insert states, the order of
 * events, writes located by row identity, null versus empty text, and required fields, defaults
 * and value conversion checked at Post. Also covered are error events that abort or retry, blob
 * streams and their 32-bit position range, and what happens to a table when its database
 * disconnects or is destroyed. DaoTableEditTest fills agenda with Eva, Ana and Caio, which take
 * counters 1 to 3. RequiredFieldsTest builds cadastro with the table manager and opens it. Checks
 * read the file directly through Rows rather than trusting the table's own buffer.
 */
#include "DbTestSupport.h"

#include "db/EDatabaseError.h"
#include "db/TDaoTable.h"
#include "db/TDaoTableManager.h"
#include "db/TKBlobStream.h"

#include <limits>

namespace rudavi::dbtest {
namespace {

class DaoTableEditTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db = CreateAndConnect("rudavi.mdb");
        CreateAgenda(*db);
        for (const char* name : {"Eva", "Ana", "Caio"})
            db->Execute("INSERT INTO agenda (NOME, NUMERO) VALUES (:n, '10')", {{"n", QString(name)}});
        table.SetDatabase(db.get());
    }
    QStringList Agenda() {
        // Each row reads "AGENDANO|NOME|NUMERO|INTERNO", with booleans written as true or false.
        return Rows(*db, "select AGENDANO, NOME, NUMERO, INTERNO from agenda order by AGENDANO");
    }

    std::unique_ptr<TDaoDatabase> db;
    TDaoTable table;
};

TEST_F(DaoTableEditTest, EditPostCancelDeleteAppend) {
    QStringList events;
    table.BeforeEdit = [&](TDataSet&) { events << "BeforeEdit"; };
    table.AfterPost = [&](TDataSet&) { events << "AfterPost"; };
    table.AfterCancel = [&](TDataSet&) { events << "AfterCancel"; };
    table.OnNewRecord = [&](TDataSet& ds) {
        events << "OnNewRecord";
        ds.FieldByName("NUMERO").SetAsString("0000");
    };
    table.SetTableName("agenda");
    table.Open();
    // In browse state a field refuses to be set.
    EXPECT_EQ(ErrorOf([&] { table.FieldByName("NOME").SetAsString("x"); }),
              "Dataset not in edit or insert mode");
    table.Next();
    table.Edit();
    EXPECT_EQ(table.State(), dsEdit);
    table.FieldByName("NOME").SetAsString("Ana Maria");
    EXPECT_TRUE(table.FieldByName("NOME").Modified());
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Ana Maria");
    // Cancel restores the buffer from before Edit and writes nothing; the next check reads the
    // file to confirm it.
    table.Cancel();
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Ana");
    EXPECT_EQ(Agenda()[1], "2|Ana|10|false");
    table.Edit();
    table.FieldByName("NOME").SetAsString("Ana Maria");
    table.FieldByName("INTERNO").SetAsBoolean(true);
    table.Post();
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(Agenda(), (QStringList{"1|Eva|10|false", "2|Ana Maria|10|true", "3|Caio|10|false"}));
    // The counter is not writable.
    table.Edit();
    EXPECT_TRUE(table.FieldByName("AGENDANO").ReadOnly);
    EXPECT_EQ(ErrorOf([&] { table.FieldByName("AGENDANO").SetAsInteger(9); }),
              "Field 'AGENDANO' cannot be modified");
    table.Cancel();

    table.Append();
    EXPECT_EQ(table.State(), dsInsert);
    // The appended row is not yet in the table's order, so its RecNo is 0. NUMERO already holds
    // the value set by OnNewRecord.
    EXPECT_EQ(table.RecNo(), 0);
    EXPECT_EQ(table.FieldByName("NUMERO").AsString(), "0000");
    table.FieldValues("NOME");
    table.SetFieldValues("NOME", "Duda");
    table.Post();
    // The new row is read back: its counter is there, and it is the current row, at the end.
    EXPECT_EQ(table.FieldByName("AGENDANO").AsInteger(), 4);
    EXPECT_EQ(table.RecNo(), 4);
    EXPECT_EQ(table.RecordCount(), 4);
    EXPECT_EQ(Agenda().last(), "4|Duda|0000|false");

    table.First();
    table.Delete();
    // Deleting the first row makes the next one current; deleting the last row, below, makes the
    // previous one current.
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Ana Maria");
    EXPECT_EQ(table.RecordCount(), 3);
    table.Last();
    table.Delete();
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Caio");
    EXPECT_EQ(Agenda(), (QStringList{"2|Ana Maria|10|true", "3|Caio|10|false"}));
    // Append raises OnNewRecord but not BeforeEdit. The deletes add nothing because no delete
    // handlers are set.
    EXPECT_EQ(events, (QStringList{"BeforeEdit", "AfterCancel", "BeforeEdit", "AfterPost", "BeforeEdit",
                                   "AfterCancel", "OnNewRecord", "AfterPost"}));
}

TEST_F(DaoTableEditTest, WritesGoByRowIdentityNotPosition) {
    table.SetSQL({"select NOME, NUMERO from agenda order by NOME"});
    table.Open();
    EXPECT_FALSE(table.ReadOnly());
    table.SetRecNo(2); // Caio in name order, the third row stored
    table.Edit();
    table.FieldByName("NUMERO").SetAsString("77");
    // The post updates stored row 3, which sits at a different position than the current row's
    // position in name order.
    table.Post();
    // Someone else adds a row that sorts first; this table keeps its own rows and identities.
    db->Execute("INSERT INTO agenda (NOME) VALUES ('Aaron')");
    table.Edit();
    table.FieldByName("NOME").SetAsString("Caio Prado");
    table.Post();
    // Both changes land on Caio's stored row. Aaron's row is untouched, and its null NUMERO reads
    // as empty.
    EXPECT_EQ(Agenda(),
              (QStringList{"1|Eva|10|false", "2|Ana|10|false", "3|Caio Prado|77|false", "4|Aaron||false"}));
}

TEST_F(DaoTableEditTest, EditStartsFromStoredValues) {
    table.SetTableName("agenda");
    table.Open();
    db->Execute("UPDATE agenda SET NUMERO = '55' WHERE NOME = 'Eva'");
    table.Edit();
    // Edit rereads the stored row, so the external change to 55 is seen without a Refresh.
    EXPECT_EQ(table.FieldByName("NUMERO").AsString(), "55");
    table.Cancel();
    db->Execute("DELETE FROM agenda WHERE NOME = 'Eva'");
    // With the row gone, Edit throws and the table stays in browse.
    EXPECT_EQ(ErrorOf([&] { table.Edit(); }), "Record is deleted.");
    EXPECT_EQ(table.State(), dsBrowse);
}

TEST_F(DaoTableEditTest, NullVersusEmptyText) {
    table.SetTableName("agenda");
    table.Open();
    table.Edit();
    table.FieldByName("NUMERO").SetAsString("");
    // Setting empty text makes the field null at once, and it is stored as NULL.
    EXPECT_TRUE(table.FieldByName("NUMERO").IsNull());
    table.Post();
    EXPECT_EQ(Rows(*db, "select count(*) from agenda where NUMERO is null"), QStringList{"1"});
    EXPECT_TRUE(table.FieldByName("NUMERO").IsNull());
    EXPECT_EQ(table.FieldByName("NUMERO").AsString(), "");
    table.Edit();
    table.FieldByName("NUMERO").Clear();
    // Clear and setting an empty QVariant both give NULL.
    table.FieldByName("NOME").SetValue(QVariant());
    table.Post();
    EXPECT_EQ(Rows(*db, "select count(*) from agenda where NOME is null"), QStringList{"1"});
}

class RequiredFieldsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db = CreateAndConnect("rudavi.mdb");
        // cadastro gets an auto-increment CODIGO, a required 10-character NOME, and yes/no,
        // date-time and blob fields.
        TDaoTableManager manager(db.get());
        manager.TableName = "cadastro";
        manager.FieldDefs().Add("CODIGO", ftAutoInc);
        manager.FieldDefs().Add("NOME", ftString, 10, true);
        manager.FieldDefs().Add("ATIVO", ftBoolean);
        manager.FieldDefs().Add("DESDE", ftDateTime);
        manager.FieldDefs().Add("FOTO", ftBlob);
        manager.BuildTable();
        table.SetDatabase(db.get());
        table.SetTableName("cadastro");
        table.Open();
    }
    std::unique_ptr<TDaoDatabase> db;
    TDaoTable table;
};

TEST_F(RequiredFieldsTest, RequiredFieldsDefaultsAndRefusedValues) {
    EXPECT_TRUE(table.FieldByName("NOME").Required);
    EXPECT_FALSE(table.FieldByName("CODIGO").Required);
    EXPECT_EQ(table.FieldByName("FOTO").DataType, ftBlob);
    table.Append();
    // The stored default of a yes/no field shows on the new record.
    EXPECT_FALSE(table.FieldByName("ATIVO").IsNull());
    // The stored default shows as "False" before anything is set.
    EXPECT_EQ(table.FieldByName("ATIVO").AsString(), "False");
    EXPECT_EQ(ErrorOf([&] { table.Post(); }), "Field 'NOME' must have a value");
    // A refused post leaves the table inserting, so the values can be mended and posted again.
    EXPECT_EQ(table.State(), dsInsert);
    // A text longer than its field fails the post, as Jet does; nothing is cut or written.
    table.FieldByName("NOME").SetAsString("12345678901");
    EXPECT_EQ(
        ErrorOf([&] { table.Post(); }),
        "The field is too small to accept the amount of data you attempted to add. Try inserting or pasting "
        "less data.");
    // A date text that is no date fails the post instead of being skipped.
    table.FieldByName("NOME").SetAsString("Rui");
    table.FieldByName("DESDE").SetAsString("31/02/2004");
    EXPECT_EQ(ErrorOf([&] { table.Post(); }), "'31/02/2004' is not a valid date and time");
    // None of the three refused posts wrote a row.
    EXPECT_EQ(Rows(*db, "select count(*) from cadastro"), QStringList{"0"});
    // 29 February is valid in 2004. "yes" is accepted as true for the yes/no field.
    table.FieldByName("DESDE").SetAsString("29/02/2004 10:20");
    table.FieldByName("ATIVO").SetAsString("yes");
    table.Post();
    EXPECT_EQ(Rows(*db, "select NOME, ATIVO, DESDE from cadastro"),
              QStringList{"Rui|true|2004-02-29 10:20:00"});
    EXPECT_EQ(table.FieldByName("DESDE").AsDateTime(), QDateTime(QDate(2004, 2, 29), QTime(10, 20)));
    EXPECT_EQ(table.FieldByName("DESDE").AsString(), "29/02/2004 10:20:00");
}

TEST_F(RequiredFieldsTest, DefaultExpressionOfAField) {
    // The date literal reads month first, with a 12-hour clock: 1/31/2000 12:15:00 PM gives 31
    // January 2000, 12:15. The quoted text gives the string novo.
    table.FieldByName("DESDE").DefaultExpression = "#1/31/2000 12:15:00 PM#";
    table.FieldByName("NOME").DefaultExpression = "\"novo\"";
    table.Append();
    EXPECT_EQ(table.FieldByName("DESDE").AsDateTime(), QDateTime(QDate(2000, 1, 31), QTime(12, 15)));
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "novo");
    table.Post();
    EXPECT_EQ(Rows(*db, "select NOME, DESDE from cadastro"), QStringList{"novo|2000-01-31 12:15:00"});
}

TEST_F(RequiredFieldsTest, ErrorEvents) {
    table.Append();
    int calls = 0;
    table.OnPostError = [&](TDataSet& ds, const EDatabaseError& error, TDataAction& action) {
        ++calls;
        EXPECT_EQ(error.Message(), "'never' is not a valid date and time");
        if (calls == 1) {
            // An abort makes Post return without throwing, leaving the table in insert state.
            action = daAbort;
        } else {
            ds.FieldByName("DESDE").SetAsDateTime(QDateTime(QDate(2020, 5, 1), QTime(8, 0)));
            // A retry makes Post try again with the value the handler just set.
            action = daRetry;
        }
    };
    table.FieldByName("NOME").SetAsString("Lia");
    table.FieldByName("DESDE").SetAsString("never");
    table.Post(); // aborted quietly: still inserting
    EXPECT_EQ(table.State(), dsInsert);
    table.Post(); // the handler mends the value and retries
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(Rows(*db, "select NOME, DESDE from cadastro"), QStringList{"Lia|2020-05-01 08:00:00"});

    // The row is deleted behind the table, so the table's current row no longer exists.
    db->Execute("DELETE FROM cadastro");
    QStringList actions;
    table.OnDeleteError = [&](TDataSet&, const EDatabaseError& error, TDataAction& action) {
        actions << error.Message();
        action = daAbort;
    };
    table.Delete();
    // With the handler aborting, Delete swallows the error. Without a handler the same error is
    // thrown.
    EXPECT_EQ(actions, QStringList{"Record is deleted."});
    table.OnDeleteError = nullptr;
    EXPECT_EQ(ErrorOf([&] { table.Delete(); }), "Record is deleted.");
    table.OnEditError = [&](TDataSet&, const EDatabaseError&, TDataAction& action) { action = daAbort; };
    table.Edit();
    // OnEditError aborting leaves the table in browse instead of throwing.
    EXPECT_EQ(table.State(), dsBrowse);
}

TEST_F(RequiredFieldsTest, BlobStreams) {
    table.Append();
    table.FieldByName("NOME").SetAsString("Foto");
    {
        auto stream = table.CreateBlobStream(table.FieldByName("FOTO"), TKBlobStream::bmWrite);
        // Ten bytes are written to the new blob, then the position goes back to 2.
        EXPECT_EQ(stream->Write("0123456789", 10), 10);
        EXPECT_EQ(stream->Seek(2, TKBlobStream::soFromBeginning), 2);
        // Writing 3 bytes at position 2 drops what followed: 5 bytes remain.
        EXPECT_EQ(stream->Write("abc", 3), 3);
        EXPECT_EQ(stream->Size(), 5);
        EXPECT_TRUE(stream->Modified());
    }
    table.Post();
    // After the post the field holds the five bytes the stream left.
    EXPECT_EQ(table.FieldByName("FOTO").AsBytes(), QByteArray("01abc"));
    auto reader = table.CreateBlobStream(table.FieldByName("FOTO"), TKBlobStream::bmRead);
    char buffer[16] = {};
    EXPECT_EQ(reader->Read(buffer, 3), 3);
    EXPECT_EQ(QByteArray(buffer, 3), "01a");
    EXPECT_EQ(reader->Read(buffer, 16), 2);
    EXPECT_EQ(QByteArray(buffer, 2), "bc");
    // Past the end nothing is read, wherever the position was put.
    EXPECT_EQ(reader->Read(buffer, 16), 0);
    // Size 5 plus 10 gives 15; 15 minus 20 gives -5. Neither position is refused, but reading from
    // either returns nothing.
    EXPECT_EQ(reader->Seek(10, TKBlobStream::soFromEnd), 15);
    EXPECT_EQ(reader->Read(buffer, 16), 0);
    EXPECT_EQ(reader->Seek(-20, TKBlobStream::soFromCurrent), -5);
    EXPECT_EQ(reader->Read(buffer, 16), 0);
    // Size 5 minus 1 gives 4, where one byte, "c", remains to read.
    EXPECT_EQ(reader->Seek(-1, TKBlobStream::soFromEnd), 4);
    EXPECT_EQ(reader->Read(buffer, 16), 1);
    EXPECT_EQ(Rows(*db, "select length(FOTO) from cadastro"), QStringList{"5"});

    table.Edit();
    {
        auto stream = table.CreateBlobStream(table.FieldByName("FOTO"), TKBlobStream::bmReadWrite);
        stream->Seek(1, TKBlobStream::soFromBeginning);
        // Cutting at position 1 leaves only "0", so the stored length drops from 5 to 1.
        stream->Truncate();
    }
    table.Post();
    EXPECT_EQ(Rows(*db, "select length(FOTO) from cadastro"), QStringList{"1"});

    table.Close();
    table.SetReadOnly(true);
    table.Open();
    // A read-only table refuses a write stream, but a read stream still opens and sees the one
    // byte.
    EXPECT_EQ(ErrorOf([&] { table.CreateBlobStream(table.FieldByName("FOTO"), TKBlobStream::bmWrite); }),
              "Cannot write to ReadOnly table!");
    EXPECT_EQ(table.CreateBlobStream(table.FieldByName("FOTO"), TKBlobStream::bmRead)->Size(), 1);
}

TEST_F(RequiredFieldsTest, BlobStreamPositionsBeyondTheirRangeAreRefused) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    table.Append();
    table.FieldByName("NOME").SetAsString("Foto");
    auto stream = table.CreateBlobStream(table.FieldByName("FOTO"), TKBlobStream::bmWrite);
    ASSERT_EQ(stream->Write("0123456789", 10), 10);
    // Every position a 32-bit stream can stand on is taken; one that would pass the range is refused
    // and the position stays where it was.
    const struct {
        int32_t start;
        int32_t offset;
        int origin;
        int32_t position; // the new position, or the start when refused
        bool refused;
    } cases[] = {
        {0, kMax, TKBlobStream::soFromBeginning, kMax, false},
        {kMax, 1, TKBlobStream::soFromCurrent, kMax, true},
        {kMax, kMax, TKBlobStream::soFromCurrent, kMax, true},
        {kMax, -kMax, TKBlobStream::soFromCurrent, 0, false},
        {kMin, -1, TKBlobStream::soFromCurrent, kMin, true},
        {kMin, kMin, TKBlobStream::soFromCurrent, kMin, true},
        {0, kMin, TKBlobStream::soFromBeginning, kMin, false},
        {3, kMax - 10, TKBlobStream::soFromEnd, kMax, false},
        {3, kMax - 9, TKBlobStream::soFromEnd, 3, true},
        {3, kMin, TKBlobStream::soFromEnd, kMin + 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.offset << " from " << c.origin);
        stream->Seek(c.start, TKBlobStream::soFromBeginning);
        if (c.refused)
            EXPECT_EQ(ErrorOf([&] { stream->Seek(c.offset, c.origin); }),
                      "BLOB stream position out of range");
        else
            EXPECT_EQ(stream->Seek(c.offset, c.origin), c.position);
        EXPECT_EQ(stream->Position(), c.position);
    }
    // A write whose end would pass the range is refused before a byte is taken from the buffer.
    char small[4] = {'a', 'b', 'c', 'd'};
    stream->Seek(5, TKBlobStream::soFromBeginning);
    // Position 5 plus kMax minus 2 passes kMax. The write is refused without reading the 4-byte
    // buffer, which is far shorter than the count.
    EXPECT_EQ(ErrorOf([&] { stream->Write(small, kMax - 2); }), "BLOB stream position out of range");
    EXPECT_EQ(stream->Size(), 10);
    EXPECT_EQ(stream->Position(), 5);
    EXPECT_EQ(stream->Write(small, 4), 4);
    // Writing 4 bytes at position 5 keeps "01234" and drops the rest, so the size goes from 10 to
    // 9.
    EXPECT_EQ(stream->Data(), QByteArray("01234abcd"));
}

TEST_F(DaoTableEditTest, AStoredRealNoIntegerHoldsIsShownAsStoredAndRefusedAsAnInteger) {
    // A table made outside the components keeps no range rule on its integer column.
    db->Execute("CREATE TABLE avulsa (N INTEGER, M INTEGER)");
    db->Execute("INSERT INTO avulsa (N, M) VALUES (1e30, 2.75)");
    table.SetTableName("avulsa");
    table.Open();
    TField& n = table.FieldByName("N");
    EXPECT_EQ(n.DataType, ftInteger);
    // SQLite keeps the real values in the INTEGER columns. N shows as stored, and AsInteger
    // refuses it because it is out of range.
    EXPECT_EQ(n.AsString(), "1e+30");
    EXPECT_EQ(ErrorOf([&] { n.AsInteger(); }), "'1e+30' is not a valid integer value");
    // 2.75 fits, so it is read as an integer, rounded to 3.
    EXPECT_EQ(table.FieldByName("M").AsInteger(), 3);
    // Writing it back as it reads is refused by name too.
    table.Edit();
    EXPECT_EQ(ErrorOf([&] {
                  n.SetValue(1e30);
                  // The out-of-range value is refused at Post with the same message, and the row
                  // is not written.
                  table.Post();
              }),
              "'1e+30' is not a valid integer value");
    table.Cancel();
}

TEST_F(DaoTableEditTest, DatabaseDisconnectClosesTheTable) {
    table.SetTableName("agenda");
    table.Open();
    EXPECT_TRUE(db->ActiveTableNames().contains(table.Name));
    db->SetConnected(false);
    // Disconnecting closes every open table and empties the database's list of active tables.
    EXPECT_FALSE(table.Active());
    EXPECT_TRUE(db->ActiveTableNames().isEmpty());
}

TEST_F(DaoTableEditTest, TableOutlivesItsClosedDatabase) {
    auto other = std::make_unique<TDaoTable>();
    other->SetDatabase(db.get());
    other->SetTableName("agenda");
    other->BeforeClose = [](TDataSet&) { throw EDatabaseError("refused"); };
    other->Open();
    other.reset(); // a failing close handler still takes the table off the database's list
    EXPECT_TRUE(db->ActiveTableNames().isEmpty());
    table.SetTableName("agenda");
    table.Open();
    table.Close();
    // The table was closed first, so destroying the database before the fixture destroys the table
    // must not reach freed memory.
    db.reset(); // the closed table never touches its database again
}

} // namespace
} // namespace rudavi::dbtest
