// Descending index fields, captions, the stored-count check, stored-query information and the stored
// parameter data of the table component.
#include "DbTestSupport.h"

#include "db/EDatabaseError.h"
#include "db/TDaoTable.h"
#include "db/TDaoTableManager.h"

#include <QDateTime>
#include <cstdlib>

namespace rudavi::dbtest {
namespace {

// Each test starts with NetCfg holding four rows and a TDaoTable bound to it but not yet opened.
// This lets each test choose the table type, SQL or options before calling Open.
class DefinitionsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db = CreateAndConnect("Net.mdb");
        CreateNetCfg(*db);
        // HOST values repeat with RAMAL values interleaved. Ordering by HOST ascending and then
        // RAMAL descending therefore gives a240, a220, b230, b210, which differs from the insert
        // order.
        const char* rows[][2] = {{"b", "210"}, {"a", "220"}, {"b", "230"}, {"a", "240"}};
        for (const auto& row : rows)
            db->Execute("INSERT INTO NetCfg (HOST, RAMAL) VALUES (:h, :r)",
                        {{"h", QString(row[0])}, {"r", QString(row[1])}});
        net.SetDatabase(db.get());
        net.SetTableName("NetCfg");
    }
    std::unique_ptr<TDaoDatabase> db;
    TDaoTable net;
};

TEST_F(DefinitionsTest, DescendingIndexFields) {
    net.SetTableType(DaoTableType::Table);
    net.Open();
    // A descending field the table lacks: nothing happens.
    EXPECT_FALSE(net.IndexDefs.AddIndex({"PorHost", "HOST", 0, "NOPE"}));
    // A descending field that Fields does not name is indexed after the others.
    EXPECT_TRUE(net.IndexDefs.AddIndex({"PorHost", "HOST", 0, "RAMAL"}));
    EXPECT_TRUE(net.Active());
    // The definitions are read back from the file. They hold the new PorHost index and a unique
    // index named RAMAL that the fixture table already has.
    net.UpdateIndexDefs();
    ASSERT_EQ(net.IndexDefs.Count(), 2);
    // The order of the two definitions is not fixed, so each one is picked out by name.
    const TIndexDef& byHost =
        net.IndexDefs.Item(0).Name == "PorHost" ? net.IndexDefs.Item(0) : net.IndexDefs.Item(1);
    // The index was asked for with Fields "HOST" and options 0. Adding RAMAL as a descending field
    // makes Fields "HOST;RAMAL" and sets the ixDescending option.
    EXPECT_EQ(byHost.Fields, "HOST;RAMAL");
    EXPECT_EQ(byHost.DescFields, "RAMAL");
    EXPECT_EQ(byHost.Options, unsigned(ixDescending));
    const TIndexDef& byRamal =
        net.IndexDefs.Item(0).Name == "RAMAL" ? net.IndexDefs.Item(0) : net.IndexDefs.Item(1);
    EXPECT_EQ(byRamal.DescFields, "");
    EXPECT_EQ(byRamal.Options, unsigned(ixUnique));

    // The index order keeps the descending field descending.
    net.SetIndexName("PorHost");
    // Selecting PorHost puts both of its fields into the table's index order.
    EXPECT_EQ(net.IndexFieldCount(), 2);
    QStringList rows;
    net.First();
    while (!net.Eof()) {
        rows << net.FieldByName("HOST").AsString() + net.FieldByName("RAMAL").AsString();
        net.Next();
    }
    EXPECT_EQ(rows, (QStringList{"a240", "a220", "b230", "b210"}));

    // A table created from definitions keeps its descending fields.
    TDaoTable copy;
    copy.SetDatabase(db.get());
    copy.SetTableName("Copia");
    copy.FieldDefs.Add("HOST", ftString, 50);
    copy.FieldDefs.Add("RAMAL", ftString, 3);
    // Here RAMAL is already named in Fields, and also marked descending.
    copy.IndexDefs.Add("PorRamal", "HOST;RAMAL", 0, "RAMAL");
    copy.CreateTable();
    const auto indexes = db->TableIndexes("Copia");
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(indexes[0].Fields, (QStringList{"HOST", "RAMAL"}));
    // The file keeps RAMAL marked descending on the index made by CreateTable.
    EXPECT_EQ(indexes[0].DescFields, QStringList{"RAMAL"});
}

TEST_F(DefinitionsTest, Captions) {
    net.UseCaptions = true;
    net.Open();
    // Captions list all five NetCfg fields in order, and each field's DisplayLabel matches its
    // name.
    EXPECT_EQ(net.Captions(), (QStringList{"HOST", "RAMAL", "BILHETE", "AGENDA", "PRIV"}));
    EXPECT_EQ(net.FieldByName("RAMAL").DisplayLabel, "RAMAL");
    net.Close();
    net.SetSQL({"select HOST from NetCfg"});
    // Once closed and switched to a one-field query, the table reports no captions at all.
    EXPECT_TRUE(net.Captions().isEmpty());
}

TEST_F(DefinitionsTest, StoredCountCheck) {
    net.SetTableType(DaoTableType::Table);
    net.Open();
    // This row goes into the file behind the open table's back.
    db->Execute("INSERT INTO NetCfg (HOST, RAMAL) VALUES ('c', '250')");
    // Not asked for: no check.
    net.Last();
    EXPECT_EQ(net.FieldByName("RAMAL").AsString(), "240");
    net.WarnOnBadDatabase = true;
    try {
        // With WarnOnBadDatabase set, Last now throws because the stored row count no longer
        // matches the file. The message names the database file, and the error number is 65499.
        net.Last();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "Database " + db->Database() + " needs to be repaired and compacted!");
        EXPECT_EQ(error.Number(), 65499);
    }
    // Opened again, the table matches the file.
    net.Close();
    net.Open();
    // The reopened table reads the file afresh, so the last row is the one added as 250.
    net.Last();
    EXPECT_EQ(net.FieldByName("RAMAL").AsString(), "250");
    // A dynaset is never checked.
    net.Close();
    net.SetTableType(DaoTableType::Dynaset);
    net.Open();
    db->Execute("DELETE FROM NetCfg WHERE RAMAL = '250'");
    net.Last();
    // The dynaset still counts five rows, though row 250 was deleted in the file, and no error is
    // raised.
    EXPECT_EQ(net.RecordCount(), 5);
}

TEST_F(DefinitionsTest, StoredQueryInformation) {
    // Each stored statement kind is paired with the type name and code that QueryDefType and
    // QueryDefTypeCode must report.
    const struct {
        const char* sql;
        const char* type;
        int code;
    } cases[] = {
        {"SELECT * FROM NetCfg WHERE RAMAL = :r", "dbQSelect", 0},
        {"select HOST into Copia from NetCfg", "dbQMakeTable", 80},
        {"SELECT HOST FROM NetCfg UNION SELECT RAMAL FROM NetCfg", "dbQSetOperation", 128},
        {"DELETE FROM NetCfg", "dbQDelete", 32},
        {"UPDATE NetCfg SET PRIV = true", "dbQUpdate", 48},
        {"INSERT INTO NetCfg (HOST) VALUES ('x')", "dbQAppend", 64},
        {"CREATE TABLE x (a TEXT)", "dbQDDL", 96},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The queries are named Q1 to Q7 in the order of the cases.
        const QString name = QStringLiteral("Q%1").arg(++n);
        db->AddQueryDef(name, c.sql);
        TDaoTable query;
        query.SetDatabase(db.get());
        // The type is read from the stored definition without opening the query.
        query.SetQueryDefName(name);
        EXPECT_EQ(query.QueryDefType(), QString(c.type)) << c.sql;
        EXPECT_EQ(query.QueryDefTypeCode(), c.code) << c.sql;
    }
    net.SetQueryDefName("Q1");
    EXPECT_EQ(net.QueryDefType(), "dbQSelect");
    // Q1's parameter :r takes 230, so exactly one fixture row matches.
    net.QueryDefParameters = QStringList{"230"};
    net.Open();
    EXPECT_EQ(net.RecordCount(), 1);
    // Our stored queries have no output parameters.
    EXPECT_TRUE(net.QueryDefReturnParams().isNull());
    // A definition that is gone has no type.
    TDaoTable gone;
    gone.SetDatabase(db.get());
    gone.SetQueryDefName("Q2");
    // The definition is deleted after the name is set, so the lookup happens when the type is
    // asked for and finds nothing.
    db->DeleteQueryDef("Q2");
    EXPECT_EQ(gone.QueryDefType(), "");
    EXPECT_EQ(gone.QueryDefTypeCode(), 0);
}

TEST_F(DefinitionsTest, CreationAndChangeDates) {
    // The fixture's table was created a moment ago through the components.
    const QDateTime now = QDateTime::currentDateTime();
    // A date passes only if it parses in day/month/year form and lies within 60 seconds of the
    // moment the test started, in either direction.
    auto near = [&now](const QString& text) {
        const QDateTime value = QDateTime::fromString(text, "dd/MM/yyyy HH:mm:ss");
        return value.isValid() && std::llabs(value.secsTo(now)) <= 60;
    };
    // A table that is not open reports no creation date.
    EXPECT_EQ(net.TableDateCreated(), "");
    net.Open();
    // Only a table-type recordset reports its table's dates.
    EXPECT_EQ(net.TableDateCreated(), "");
    net.Close();
    net.SetTableType(DaoTableType::Table);
    net.Open();
    EXPECT_TRUE(near(net.TableDateCreated())) << net.TableDateCreated().toStdString();
    EXPECT_TRUE(near(net.TableLastUpdated())) << net.TableLastUpdated().toStdString();
    // Adding an index counts as a design change and moves the last-updated date. The next check
    // shows the dates are kept without a table named MSysObjectDates being listed.
    EXPECT_TRUE(net.IndexDefs.AddIndex({"PorHost", "HOST", 0, ""}));
    EXPECT_TRUE(near(net.TableLastUpdated()));
    EXPECT_FALSE(db->TableNames().contains("MSysObjectDates", Qt::CaseInsensitive));

    // A stored query's own dates; a table made by plain SQL has none.
    db->AddQueryDef("Todos", "select * from NetCfg");
    db->Execute("CREATE TABLE Avulsa (A TEXT(10))");
    TDaoTable query;
    query.SetDatabase(db.get());
    query.SetQueryDefName("Todos");
    query.Open();
    EXPECT_TRUE(near(query.TableDateCreated()));
    TDaoTable plain;
    plain.SetDatabase(db.get());
    plain.SetTableType(DaoTableType::Table);
    plain.SetTableName("Avulsa");
    plain.Open();
    // Avulsa was made by plain SQL through Execute, so no dates were recorded for it; both come
    // back empty.
    EXPECT_EQ(plain.TableDateCreated(), "");
    EXPECT_EQ(plain.TableLastUpdated(), "");
}

TEST_F(DefinitionsTest, OpenOptions) {
    // Read-only: nothing can be changed.
    net.SetOpenOptions(dbReadOnly);
    net.Open();
    EXPECT_TRUE(net.ReadOnly());
    EXPECT_FALSE(net.CanModify());
    // Edit is refused with the dataset's read-only message, not a database error.
    EXPECT_EQ(ErrorOf([&] { net.Edit(); }), "Cannot modify a read-only dataset");
    net.Close();

    // Append-only: the stored rows are not shown, new ones are added.
    TDaoTable adder;
    adder.SetDatabase(db.get());
    adder.SetTableName("NetCfg");
    adder.SetOpenOptions(dbAppendOnly);
    adder.Open();
    // The four stored rows are hidden, so the append-only table opens empty. After the post it
    // counts only its own row, while the file holds five.
    EXPECT_EQ(adder.RecordCount(), 0);
    EXPECT_TRUE(adder.Eof());
    adder.Append();
    adder.FieldByName("HOST").SetAsString("c");
    adder.FieldByName("RAMAL").SetAsString("250");
    adder.Post();
    EXPECT_EQ(adder.RecordCount(), 1);
    EXPECT_EQ(Rows(*db, "select count(*) from NetCfg"), QStringList{"5"});

    // Forward-only: no way back, no count; switching the option on an open table reopens it.
    TDaoTable walker;
    walker.SetDatabase(db.get());
    walker.SetTableName("NetCfg");
    walker.Open();
    walker.Next();
    // Switching to forward-only reopens the table, so the current row goes back to the first even
    // though Next had moved it to the second.
    walker.SetOpenOptions(dbForwardOnly);
    EXPECT_TRUE(walker.IsForwardOnly());
    EXPECT_EQ(walker.RecNo(), 1);
    // A forward-only table gives -1 for its count, is read-only and has no bookmark.
    EXPECT_EQ(walker.RecordCount(), -1);
    EXPECT_TRUE(walker.ReadOnly());
    EXPECT_EQ(walker.GetBookmarkStr(), "");
    walker.Next();
    walker.Prior();
    // Prior cannot go back. Bof turns true while the current row stays the 220 row reached by
    // Next.
    EXPECT_TRUE(walker.Bof());
    EXPECT_EQ(walker.FieldByName("RAMAL").AsString(), "220");
}

TEST_F(DefinitionsTest, RefreshKeepsTheCurrentRecord) {
    net.Open();
    net.Next();
    ASSERT_EQ(net.FieldByName("RAMAL").AsString(), "220");
    // One row is added and the current row's HOST is changed, both directly in the file.
    db->Execute("INSERT INTO NetCfg (HOST, RAMAL) VALUES ('c', '250')");
    db->Execute("UPDATE NetCfg SET HOST = 'z' WHERE RAMAL = '220'");
    QStringList events;
    net.BeforeRefresh = [&](TDataSet&) { events << "BeforeRefresh"; };
    net.AfterRefresh = [&](TDataSet& ds) { events << "AfterRefresh " + ds.FieldByName("RAMAL").AsString(); };
    net.Refresh();
    // The handlers capture the local list by reference, so they are cleared before the list goes
    // out of scope.
    net.BeforeRefresh = nullptr;
    net.AfterRefresh = nullptr;
    EXPECT_EQ(events, (QStringList{"BeforeRefresh", "AfterRefresh 220"}));
    EXPECT_EQ(net.RecordCount(), 5);
    // Refresh finds the current row again by identity: still RAMAL 220, now with HOST z, at
    // position 2 of the five rows.
    EXPECT_EQ(net.RecNo(), 2);
    EXPECT_EQ(net.FieldByName("HOST").AsString(), "z");
    db->Execute("DELETE FROM NetCfg WHERE RAMAL = '220'");
    net.Refresh();
    // When the current row is gone, the refresh lands on the first row, 210.
    EXPECT_EQ(net.RecNo(), 1);
    EXPECT_EQ(net.FieldByName("RAMAL").AsString(), "210");
}

TEST_F(DefinitionsTest, SmallServices) {
    // Field names cannot be checked before Open; once open, the check ignores case.
    EXPECT_FALSE(net.DaoFieldExists("ramal"));
    net.Open();
    EXPECT_TRUE(net.DaoFieldExists("ramal"));
    EXPECT_FALSE(net.DaoFieldExists("NOPE"));
    EXPECT_EQ(TDaoTable::StripSingleQuotes("'abc'"), "abc");
    EXPECT_THROW(net.ExecSQL({"UPDATE Nowhere SET A = 1"}), EDatabaseError);
    TDaoErrRec error;
    // The failed ExecSQL leaves a nonzero error number and a description behind. A table with no
    // database reports number 0.
    net.GetLastDaoError(error);
    EXPECT_NE(error.Number, 0);
    EXPECT_FALSE(error.Description.isEmpty());
    TDaoTable unattached;
    unattached.GetLastDaoError(error);
    EXPECT_EQ(error.Number, 0);
}

TEST_F(DefinitionsTest, ParamData) {
    net.SetSQL({"select * from NetCfg where RAMAL = :r and HOST <> :h and PRIV = :p"});
    // The three parameters cover a string, a cleared null and a boolean, so the stored block must
    // carry types and nulls as well as values.
    net.Params.ParamByName("r").SetAsString("230");
    net.Params.ParamByName("h").Clear();
    net.Params.ParamByName("p").SetAsBoolean(false);
    TDaoTable ancestor;
    ancestor.SetSQL(net.SQL());
    EXPECT_TRUE(net.ParamDataStored());
    // The ancestor has the same SQL but unset parameter values, so the data still counts as
    // stored. Against loaded, which holds equal values, it does not.
    EXPECT_TRUE(net.ParamDataStored(&ancestor));
    const QByteArray data = net.ParamData();

    TDaoTable loaded;
    loaded.SetSQL(net.SQL());
    loaded.SetParamData(data);
    EXPECT_TRUE(loaded.Params.SameAs(net.Params));
    EXPECT_FALSE(net.ParamDataStored(&loaded));
    EXPECT_EQ(loaded.Params.ParamByName("r").AsString(), "230");
    EXPECT_EQ(loaded.Params.ParamByName("r").DataType, ftString);
    EXPECT_TRUE(loaded.Params.ParamByName("h").IsNull());
    EXPECT_EQ(loaded.Params.ParamByName("p").DataType, ftBoolean);

    // A damaged block is refused and changes nothing.
    const QByteArray damaged[] = {QByteArray(), data.left(data.size() - 1), "\x0e\x7f\xff\xff\xff",
                                  data + "x", QByteArray(1, '\x0d') + data.mid(1),
                                  // a name said to be two gigabytes long
                                  QByteArray::fromHex("0e000000017ffffff0") + "abcd"};
    for (const QByteArray& bad : damaged) {
        try {
            loaded.SetParamData(bad);
            ADD_FAILURE() << bad.toHex().toStdString();
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.Message(), "Invalid parameter data");
        }
        // After each refusal the parameters still equal those loaded from the good block.
        EXPECT_TRUE(loaded.Params.SameAs(net.Params));
    }
    // Without parameters nothing is stored.
    TDaoTable plain;
    // A table with no SQL has no parameters, so there is nothing to store.
    EXPECT_FALSE(plain.ParamDataStored());
}

} // namespace
} // namespace rudavi::dbtest
