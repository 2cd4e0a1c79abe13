/*
 * Exercises the table component against a fresh test database file. It covers construction
 * defaults and the refusals of Open and the setters, and how table, SQL and sort sources replace
 * each other. It also covers navigation and typed reads, parameter substitution and binding,
 * filters, bookmarks and index definitions. The rest covers walking rows without opening,
 * executing SQL, stored queries, export to another file, names holding ']', table creation and
 * re-sorting after a post. Each test starts from a connected database holding the agenda table,
 * and FillAgenda adds five rows whose insertion order sets AGENDANO.
 */
#include "DbTestSupport.h"

#include "db/EDatabaseError.h"
#include "db/TDaoTable.h"
#include "db/TDaoTableManager.h"

namespace rudavi::dbtest {
namespace {
// The NOME of every row, walked from First with Next until Eof.
QStringList Walk(TDaoTable& table, const QString& field = "NOME") {
    QStringList names;
    table.First();
    // Leaves the table on its last row with Eof set; on an empty table the loop body never runs.
    while (!table.Eof()) {
        names << table.FieldByName(field).AsString();
        table.Next();
    }
    return names;
}

class DaoTableTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db = CreateAndConnect("rudavi.mdb");
        CreateAgenda(*db);
        table.SetDatabase(db.get());
    }
    // Inserts Eva, Ana, Caio, Bia, Dado in that order, so AGENDANO runs 1 to 5. NUMERO is '3'
    // followed by the name's length, so Eva gives '33' and Caio '34'. INTERNO is true only for
    // Ana.
    void FillAgenda() {
        for (const char* name : {"Eva", "Ana", "Caio", "Bia", "Dado"})
            db->Execute("INSERT INTO agenda (NOME, NUMERO, INTERNO) VALUES (:n, :u, :i)",
                        {{"n", QString(name)},
                         {"u", QString("3%1").arg(QString(name).size())},
                         {"i", name[0] == 'A'}});
    }
    std::unique_ptr<TDaoDatabase> db;
    TDaoTable table;
};

TEST_F(DaoTableTest, DefaultsAfterConstruction) {
    TDaoTable fresh;
    EXPECT_EQ(fresh.ComponentVersion(), "9.10");
    EXPECT_EQ(fresh.TableType(), 2);
    EXPECT_EQ(fresh.LockType(), 3);
    EXPECT_EQ(fresh.OpenOptions(), 0u);
    EXPECT_FALSE(fresh.ReadOnly());
    EXPECT_TRUE(fresh.ParamCheck());
    EXPECT_TRUE(fresh.UseDaoProperties);
    EXPECT_TRUE(fresh.AutoFindIndex);
    // A new table is inactive, in state dsInactive, before any database or source is set.
    EXPECT_FALSE(fresh.Active());
    EXPECT_EQ(fresh.State(), dsInactive);
}

// Open checks in a fixed order: a missing database, then a missing source, then table type 16,
// then an unconnected database. Each earlier refusal hides the later ones.
TEST_F(DaoTableTest, OpenRefusals) {
    TDaoTable noDatabase;
    noDatabase.SetTableName("agenda");
    EXPECT_EQ(ErrorOf([&] { noDatabase.Open(); }), "TDaoTable.OpenDaoRecordset: Missing Database Property");
    EXPECT_EQ(ErrorOf([&] { table.Open(); }),
              "TDaoTable.OpenDaoRecordset: Missing TableName or QueryDefName, or SQL is empty!");
    table.SetTableType(16);
    table.SetTableName("agenda");
    EXPECT_EQ(ErrorOf([&] { table.Open(); }),
              "TDaoTable.OpenDaoRecordset: DynamicTables are for ODBC connections only!");
    // The refusal of type 16 leaves the table inactive.
    EXPECT_FALSE(table.Active());
    table.SetTableType(2);
    db->SetConnected(false);
    EXPECT_EQ(ErrorOf([&] { table.Open(); }), "TDaoTable.OpenDaoRecordset: Database is NOT connected");
    // With DatabaseAutoActivate set, Open connects the database itself instead of refusing.
    table.DatabaseAutoActivate = true;
    table.Open();
    EXPECT_TRUE(db->Connected());
    EXPECT_TRUE(table.Active());
}

TEST_F(DaoTableTest, SettersRefusedWhileActive) {
    table.SetTableName("agenda");
    table.Open();
    TDaoDatabase other;
    EXPECT_EQ(ErrorOf([&] { table.SetDatabase(&other); }),
              "TDaoTable.F_Set_Database: Cannot set Database while Table is Active!");
    EXPECT_EQ(ErrorOf([&] { table.SetTableName("cconta"); }),
              "TDaoTable.F_Set_TableName: Cannot set TableName while Table is active!");
    EXPECT_EQ(ErrorOf([&] { table.SetQueryDefName("q"); }),
              "TDaoTable.F_Set_QueryDefName: Cannot set QueryDefName while Table is Active!");
    EXPECT_EQ(ErrorOf([&] { table.SetTableType(4); }),
              "TDaoTable.F_Set_TableType: Cannot set TableType while Table is active!");
    EXPECT_EQ(ErrorOf([&] { table.SetLockType(2); }),
              "TDaoTable.F_Set_LockType: Cannot set LockType while Table is active!");
    // SetIndexName gives the table-type refusal, not the active one, and still does after Close,
    // since the type stays 2.
    EXPECT_EQ(ErrorOf([&] { table.SetIndexName("PrimaryKey"); }),
              "TDaoTable.F_Set_IndexName: Indexes can be set only on Standard Tables!");
    // A refused setter leaves the earlier value in place.
    EXPECT_EQ(table.TableName(), "agenda");
    table.Close();
    EXPECT_EQ(ErrorOf([&] { table.SetIndexName("x"); }),
              "TDaoTable.F_Set_IndexName: Indexes can be set only on Standard Tables!");
}

TEST_F(DaoTableTest, SourcesClearEachOther) {
    table.SetTableName("agenda");
    table.SetSortedBy({"[NOME] ASC"});
    // SetSQL clears TableName but keeps SortedBy, and parses ':n' into one parameter.
    table.SetSQL({"select * from agenda where NOME = :n"});
    EXPECT_TRUE(table.TableName().isEmpty());
    EXPECT_EQ(table.SortedBy(), QStringList{"[NOME] ASC"});
    EXPECT_EQ(table.Params.Count(), 1);
    // Setting TableName again clears both the SQL text and the sort.
    table.SetTableName("agenda");
    EXPECT_TRUE(table.SQL().isEmpty());
    EXPECT_TRUE(table.SortedBy().isEmpty());
    // Table type 1 is the type under which SetIndexName is accepted.
    table.SetTableType(1);
    table.SetIndexName("PrimaryKey");
    table.SetSortedBy({"[NOME]"});
    // Switching to table type 8 drops a sort set under type 1.
    table.SetTableType(8);
    EXPECT_TRUE(table.SortedBy().isEmpty());
}

TEST_F(DaoTableTest, NavigationOnEmptyTable) {
    table.SetTableName("agenda");
    table.Open();
    EXPECT_EQ(table.State(), dsBrowse);
    // An empty open table is at both Bof and Eof with RecNo 0. Moving does nothing, and reads of a
    // Null field give empty text and zero.
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.Bof());
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_EQ(table.RecNo(), 0);
    table.Next();
    table.Last();
    table.Prior();
    EXPECT_TRUE(table.Eof() || table.Bof());
    EXPECT_EQ(table.RecNo(), 0);
    EXPECT_TRUE(table.FieldByName("NOME").IsNull());
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "");
    EXPECT_EQ(table.FieldByName("AGENDANO").AsInteger(), 0);
    EXPECT_EQ(ErrorOf([&] { table.Delete(); }), "Cannot perform this operation on an empty dataset");
    EXPECT_EQ(ErrorOf([&] { table.FieldByName("NOPE"); }), "Field 'NOPE' not found");
}

TEST_F(DaoTableTest, NavigationOnFiveRows) {
    FillAgenda();
    table.SetTableName("agenda");
    table.Open();
    EXPECT_EQ(table.RecordCount(), 5);
    // Opening lands on the first row with Bof already set and RecNo 1.
    EXPECT_TRUE(table.Bof());
    EXPECT_FALSE(table.Eof());
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(Walk(table), (QStringList{"Eva", "Ana", "Caio", "Bia", "Dado"}));
    // Next on the last row sets Eof and stays on it.
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecNo(), 5);
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Dado");
    // Prior from the last row clears Eof and lands on Bia.
    table.Prior();
    EXPECT_FALSE(table.Eof());
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Bia");
    table.First();
    table.Prior();
    // Prior on the first row sets Bof but keeps RecNo at 1.
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(table.RecNo(), 1);
    table.Last();
    // Last sets Eof at once, without a further Next.
    EXPECT_TRUE(table.Eof());
    EXPECT_FALSE(table.Bof());
    EXPECT_EQ(table.RecNo(), 5);
    // MoveBy returns the rows actually moved: from record 5, -2 lands on record 3, Caio.
    EXPECT_EQ(table.MoveBy(-2), -2);
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Caio");
    table.SetRecNo(2);
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Ana");
    // Typed reads.
    EXPECT_EQ(table.FieldByName("AGENDANO").AsInteger(), 2);
    EXPECT_EQ(table.FieldByName("AGENDANO").DataType, ftAutoInc);
    EXPECT_EQ(table.FieldByName("NOME").DataType, ftString);
    EXPECT_EQ(table.FieldByName("NOME").Size, 50);
    EXPECT_EQ(table.FieldByName("INTERNO").DataType, ftBoolean);
    // Ana is the one row with INTERNO true; a boolean read as text gives 'True'.
    EXPECT_TRUE(table.FieldByName("INTERNO").AsBoolean());
    EXPECT_EQ(table.FieldByName("INTERNO").AsString(), "True");
    // Ana's NUMERO is '3' plus her name's length 3, read back as a string variant.
    EXPECT_EQ(table.FieldValues("NUMERO"), QVariant(QString("33")));
    EXPECT_EQ(table.FieldCount(), 4);
    table.Close();
    // Close drops the field list, and navigation on a closed table throws.
    EXPECT_EQ(table.FieldCount(), 0);
    EXPECT_EQ(ErrorOf([&] { table.Next(); }), "Cannot perform this operation on a closed dataset");
}

TEST_F(DaoTableTest, BillingQueryWithParametersSetAfterTheText) {
    CreateBillingTable(*db, "B2004");
    // Every call lasts 1 minute 30 seconds, which TEMPO stores as 90 seconds.
    const QTime d(0, 1, 30);
    // The calls straddle both bounds: 23:59:59 on 30 January and 00:00:01 on 29 February fall just
    // outside a date-only range.
    InsertCall(*db, "B2004", "E", "201", "01", QDateTime(QDate(2004, 1, 30), QTime(23, 59, 59)), d, 90, "1",
               "");
    InsertCall(*db, "B2004", "E", "202", "01", QDateTime(QDate(2004, 1, 31), QTime(0, 0)), d, 90, "2", "");
    InsertCall(*db, "B2004", "E", "203", "01", QDateTime(QDate(2004, 2, 15), QTime(10, 0)), d, 90, "3", "");
    InsertCall(*db, "B2004", "E", "204", "01", QDateTime(QDate(2004, 2, 29), QTime(0, 0)), d, 90, "4", "");
    InsertCall(*db, "B2004", "E", "205", "01", QDateTime(QDate(2004, 2, 29), QTime(0, 0, 1)), d, 90, "5", "");
    table.SetSQL({"select * from B2004", "where (DATA >= :Ini) and (DATA <= :fim)"});
    // Parameters are parsed from the joined lines as soon as the text is set, in order of
    // appearance, keeping their spelling.
    ASSERT_EQ(table.Params.Count(), 2);
    EXPECT_EQ(table.Params[0].Name, "Ini");
    // ParamByName matches names regardless of case: 'ini' and 'FIM' find ':Ini' and ':fim'.
    table.Params.ParamByName("ini").SetAsDate(QDate(2004, 1, 31));
    table.Params.ParamByName("FIM").SetAsDate(QDate(2004, 2, 29));
    // SubstituteParams writes a date as #MM/dd/yyyy# and ends every line with CR LF, the last line
    // included.
    EXPECT_EQ(table.SubstituteParams(table.SQL()),
              "select * from B2004\r\nwhere (DATA >= #01/31/2004#) and (DATA <= #02/29/2004#)\r\n");
    table.Open();
    // Both bounds are inclusive: a call at exactly midnight of the last day is in.
    EXPECT_EQ(Walk(table, "RAMAL"), (QStringList{"202", "203", "204"}));
    // DATA reads as a date-time field, and DURACAO holds only a time, read here as its time part.
    EXPECT_EQ(table.FieldByName("DATA").DataType, ftDateTime);
    table.First();
    EXPECT_EQ(table.FieldByName("DATA").AsDateTime(), QDateTime(QDate(2004, 1, 31), QTime(0, 0)));
    EXPECT_EQ(table.FieldByName("DURACAO").AsDateTime().time(), d);
    EXPECT_EQ(table.FieldByName("TEMPO").DataType, ftSmallint);
    EXPECT_EQ(table.FieldByName("TEMPO").AsInteger(), 90);
    // A query of one table is written back by rowid.
    EXPECT_FALSE(table.ReadOnly());
    table.Close();
    // Date-times as the billing filters set them; a value is bound, never pasted into the text.
    table.Params[0].SetAsDateTime(QDateTime(QDate(2004, 1, 31), QTime(0, 0, 0)));
    // With an upper bound of 00:00:01 on 29 February, call 205, placed at exactly that second, is
    // now inside.
    table.Params[1].SetValue(QDateTime(QDate(2004, 2, 29), QTime(0, 0, 1)));
    table.Open();
    EXPECT_EQ(Walk(table, "RAMAL"), (QStringList{"202", "203", "204", "205"}));
    table.Close();
    // A parameter left without a value is Jet's error.
    table.SetSQLLine(1, "where (DATA >= :Ini) and (DATA <= :fim) and RAMAL = :r");
    // SetSQLLine replaces the second line and reparses it. The two existing parameters keep their
    // values and ':r' is added as the third.
    EXPECT_EQ(table.Params.Count(), 3);
    EXPECT_EQ(table.Params[0].Value(), QVariant(QDateTime(QDate(2004, 1, 31), QTime(0, 0))));
    // The quotes stay part of the bound value, so no RAMAL equals it and no row comes back.
    table.Params[2].SetAsString("203' or '1'='1");
    table.Open();
    EXPECT_EQ(table.RecordCount(), 0);
}

TEST_F(DaoTableTest, NullParameterBecomesIsNull) {
    FillAgenda();
    db->Execute("INSERT INTO agenda (NOME) VALUES ('Sem')");
    // The parameter stands where an operator would go, so the substitution itself supplies the
    // comparison.
    table.SetSQL({"select * from agenda where NUMERO :num"});
    table.Params[0].Clear();
    // A cleared parameter is written as ' IS NULL', hence the doubled space. Only the row inserted
    // without NUMERO matches.
    EXPECT_EQ(table.SubstituteParams(table.SQL()), "select * from agenda where NUMERO  IS NULL\r\n");
    table.Open();
    EXPECT_EQ(Walk(table), QStringList{"Sem"});
}

TEST_F(DaoTableTest, SortedQueryEndingInSemicolon) {
    FillAgenda();
    // The trailing ';' does not stop the sort from being added to the query.
    table.SetSQL({"select * from agenda;"});
    table.SetSortedBy({"[NOME] ASC"});
    table.Open();
    // SortText joins the entries with ', ' and ends with a space.
    EXPECT_EQ(table.SortText(), "[NOME] ASC ");
    EXPECT_EQ(Walk(table), (QStringList{"Ana", "Bia", "Caio", "Dado", "Eva"}));
    // Changing the sort of an open table opens it again in the new order.
    table.SetSortedBy({"[NOME] DESC"});
    // Reopening after a sort change returns to the first record.
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(Walk(table), (QStringList{"Eva", "Dado", "Caio", "Bia", "Ana"}));
    table.SetSortedBy({"[INTERNO] DESC", "[NOME] ASC"});
    EXPECT_EQ(table.SortText(), "[INTERNO] DESC, [NOME] ASC ");
    // INTERNO DESC puts Ana, the only true row, first.
    EXPECT_EQ(Walk(table).first(), "Ana");
}

TEST_F(DaoTableTest, FilterWrapsTheSource) {
    FillAgenda();
    table.SetTableName("agenda");
    table.SetFilter("NOME LIKE '*a'");
    table.Open();
    // Setting Filter alone changes nothing until Filtered is switched on.
    EXPECT_EQ(table.RecordCount(), 5);
    table.SetFiltered(true);
    // '*' is the wildcard here: the names ending in 'a' are Eva, Ana and Bia, in insertion order.
    EXPECT_EQ(Walk(table), (QStringList{"Eva", "Ana", "Bia"}));
    // Changing the filter text of a filtered open table applies at once.
    table.SetFilter("INTERNO = true");
    EXPECT_EQ(Walk(table), QStringList{"Ana"});
    table.SetFiltered(false);
    EXPECT_EQ(table.RecordCount(), 5);
}

TEST_F(DaoTableTest, ReadOnlySources) {
    FillAgenda();
    // An aggregate query opens read-only, and its one row holds the count.
    table.SetSQL({"select count(*) as N from agenda"});
    table.Open();
    EXPECT_TRUE(table.ReadOnly());
    EXPECT_EQ(table.FieldByName("N").AsInteger(), 5);
    EXPECT_EQ(ErrorOf([&] { table.Edit(); }), "Cannot modify a read-only dataset");
    table.Close();

    TDaoTable snapshot;
    snapshot.SetDatabase(db.get());
    // Table type 4 opens read-only yet gives a full RecordCount.
    snapshot.SetTableType(4);
    snapshot.SetTableName("agenda");
    snapshot.Open();
    EXPECT_TRUE(snapshot.ReadOnly());
    EXPECT_EQ(ErrorOf([&] { snapshot.Append(); }), "Cannot modify a read-only dataset");
    EXPECT_EQ(snapshot.RecordCount(), 5);

    TDaoTable forward;
    forward.SetDatabase(db.get());
    // Under table type 8, RecordCount is -1 and Prior after Next leaves Bof set. No bookmark
    // string is given.
    forward.SetTableType(8);
    forward.SetTableName("agenda");
    forward.Open();
    EXPECT_EQ(forward.RecordCount(), -1);
    forward.Next();
    forward.Prior();
    EXPECT_TRUE(forward.Bof());
    EXPECT_EQ(forward.FieldByName("NOME").AsString(), "Ana");
    EXPECT_TRUE(forward.GetBookmarkStr().isEmpty());
}

TEST_F(DaoTableTest, BookmarksAcrossMovesAndDeletes) {
    FillAgenda();
    table.SetTableName("agenda");
    table.SetSortedBy({"[NOME]"});
    table.Open();
    // Sorted by NOME, the rows are Ana, Bia, Caio, Dado, Eva, so record 3 is Caio and Last is Eva.
    table.SetRecNo(3);
    const TBookmark caio = table.GetBookmark();
    // A bookmark here is 8 bytes long, and its string form has 8 characters.
    ASSERT_EQ(caio.size(), 8);
    EXPECT_EQ(table.GetBookmarkStr().size(), 8);
    table.Last();
    const TBookmark eva = table.GetBookmark();
    table.GotoBookmark(caio);
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Caio");
    EXPECT_EQ(table.RecNo(), 3);
    EXPECT_TRUE(table.BookmarkValid(eva));
    EXPECT_EQ(TDaoTable::CompareBookmarks(caio, caio), 0);
    // Caio was added after Eva: a larger row identity.
    EXPECT_EQ(TDaoTable::CompareBookmarks(caio, eva), 1);
    EXPECT_EQ(TDaoTable::CompareBookmarks(eva, caio), -1);
    // An empty bookmark compares greater than any other and equal to another empty one.
    EXPECT_EQ(TDaoTable::CompareBookmarks({}, caio), 1);
    EXPECT_EQ(TDaoTable::CompareBookmarks(caio, {}), -1);
    EXPECT_EQ(TDaoTable::CompareBookmarks({}, {}), 0);
    // Delete Ana (before Caio): Caio's bookmark still finds Caio, now the second row.
    table.First();
    const TBookmark ana = table.GetBookmark();
    table.Delete();
    // Deleting moves to the next row in the sort.
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Bia");
    table.GotoBookmark(caio);
    // With Ana gone, the order is Bia, Caio, Dado, Eva, so Caio is record 2.
    EXPECT_EQ(table.RecNo(), 2);
    // A deleted row's bookmark is no longer valid, and GotoBookmark refuses it just as it refuses
    // an empty one.
    EXPECT_FALSE(table.BookmarkValid(ana));
    EXPECT_EQ(ErrorOf([&] { table.GotoBookmark(ana); }), "Invalid Bookmark!");
    EXPECT_EQ(ErrorOf([&] { table.GotoBookmark({}); }), "Invalid Bookmark!");
    EXPECT_EQ(ErrorOf([&] { table.GotoBookmark(TBookmark(8, '\0')); }), "Bookmarks are not supported!");
    // The string form converts back: the Latin-1 text of Eva's bytes finds Eva again.
    table.SetBookmarkStr(QString::fromLatin1(eva));
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Eva");
    table.Close();
    EXPECT_EQ(ErrorOf([&] { table.GotoBookmark(caio); }),
              "TDaoTable.InternalGotoBookmark: Cannot goto Bookmark - Table is not Active");
    // A closed table reports every bookmark invalid and refuses to go to one.
    EXPECT_FALSE(table.BookmarkValid(caio));
}

TEST_F(DaoTableTest, IndexServices) {
    CreateNetCfg(*db);
    for (const char* ramal : {"230", "210", "220"})
        db->Execute("INSERT INTO NetCfg (HOST, RAMAL) VALUES ('h', :r)", {{"r", QString(ramal)}});
    TDaoTable net;
    net.SetDatabase(db.get());
    net.SetTableName("NetCfg");
    // With no index name set the count is 0, yet the index and field names below are read from the
    // file without opening it.
    EXPECT_EQ(net.IndexFieldCount(), 0);
    QStringList names;
    net.GetIndexNames(names);
    EXPECT_EQ(names, QStringList{"RAMAL"});
    net.GetFieldNames(names);
    EXPECT_EQ(names, (QStringList{"HOST", "RAMAL", "BILHETE", "AGENDA", "PRIV"}));
    EXPECT_FALSE(net.Active());
    net.SetTableType(1);
    // UpdateIndexDefs fills IndexDefs from the file with the table's single index, on RAMAL and
    // unique.
    net.UpdateIndexDefs();
    ASSERT_EQ(net.IndexDefs.Count(), 1);
    EXPECT_EQ(net.IndexDefs.Item(0).Fields, "RAMAL");
    EXPECT_EQ(net.IndexDefs.Item(0).Options, unsigned(ixUnique));
    net.SetIndexName("RAMAL");
    EXPECT_EQ(net.IndexFieldCount(), 1);
    net.Open();
    // With the index set, rows come in RAMAL order rather than the insertion order 230, 210, 220.
    EXPECT_EQ(Walk(net, "RAMAL"), (QStringList{"210", "220", "230"}));

    // keys has no database, so FindIndexForFields works on its IndexDefs alone.
    TDaoTable keys;
    keys.SetTableType(1);
    keys.IndexDefs.Add("AB", "A;B", 0);
    keys.IndexDefs.Add("ABC", "A;B;C", 0);
    keys.IndexDefs.Add("CBA", "C;B;A", 0);
    const struct {
        const char* fields;
        const char* index;
    } cases[] = {{"!A;B", "AB"}, {"!B;A", "AB"}, {"!A;C", "none"}, {"A;C", "ABC"},
                 {"B;C", "CBA"}, {"B", "none"},  {"", "none"}};
    for (const auto& c : cases) {
        QString index = "none";
        // The name is preset to 'none' each time and stays so when no index fits.
        keys.FindIndexForFields(c.fields, index);
        EXPECT_EQ(index, QString(c.index)) << c.fields;
    }
}

TEST_F(DaoTableTest, IndexDefinitionsKeptInStepWithTheTable) {
    CreateNetCfg(*db);
    TDaoTable net;
    net.SetDatabase(db.get());
    net.SetTableName("NetCfg");
    net.SetTableType(1);
    net.Open();
    // A field the table lacks: skipped without a message.
    EXPECT_FALSE(net.IndexDefs.AddIndex({"PorNome", "HOST;NOPE", 0}));
    net.IndexDefs.Clear();
    net.IndexDefs.Add("PorHost", "HOST", 0);
    // SyncIndexDefs makes the file's indexes match IndexDefs while the table stays open: the RAMAL
    // index goes and PorHost comes.
    net.SyncIndexDefs();
    EXPECT_TRUE(net.Active());
    QStringList names;
    net.GetIndexNames(names);
    EXPECT_EQ(names, QStringList{"PorHost"});
    ASSERT_EQ(net.IndexDefs.Count(), 1);
    EXPECT_EQ(net.IndexDefs.Item(0).Fields, "HOST");
    // DeleteIndex removes the index from the file, so no index name is left to read.
    EXPECT_TRUE(net.IndexDefs.DeleteIndex("PorHost"));
    net.GetIndexNames(names);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(DaoTableTest, RecordFilterOfTheProgram) {
    FillAgenda();
    table.SetTableName("agenda");
    table.SetOnFilterRecord(
        [](TDataSet& ds, bool& accept) { accept = ds.FieldByName("NOME").AsString().size() == 3; });
    table.Open();
    EXPECT_EQ(table.RecordCount(), 5);
    table.SetFiltered(true);
    // RecordCount counts only the accepted rows: Eva, Ana and Bia.
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(Walk(table), (QStringList{"Eva", "Ana", "Bia"}));
    table.SetFilter("NOME <> 'Ana'");
    // The filter text and the handler both apply: of the three-letter names, Ana fails the text.
    EXPECT_EQ(Walk(table), (QStringList{"Eva", "Bia"}));
    table.SetFiltered(false);
    EXPECT_EQ(table.RecordCount(), 5);
}

// The rows walked straight from the engine are the rows Open reads, in its order, with its sort, filter
// and parameters, without opening the table; a record filter handler, which only the opened table runs,
// is refused rather than left out.
TEST_F(DaoTableTest, WalkRowsReadsWhatOpenReadsWithoutOpening) {
    FillAgenda();
    const auto walked = [this](const QString& field) {
        // Each WalkRows call makes a new walk, and the table itself is never opened.
        DaoRowWalk walk = table.WalkRows();
        EXPECT_GE(walk.ExpectedRows(), 0);
        // Column is given the name in lower case and still finds the field.
        const int column = walk.Column(field.toLower());
        QStringList values;
        while (walk.Next()) values << walk.AsString(column);
        // Next keeps returning false once the rows are exhausted.
        EXPECT_FALSE(walk.Next());
        return values;
    };
    const auto opened = [this](const QString& field) {
        table.Open();
        const QStringList values = Walk(table, field);
        table.Close();
        return values;
    };
    table.SetTableName("agenda");
    EXPECT_EQ(walked("NOME"), opened("NOME"));
    EXPECT_GE(table.WalkRows().ExpectedRows(), 5);
    table.SetFilter("NOME LIKE '*a'");
    table.SetFiltered(true);
    EXPECT_EQ(walked("NOME"), (QStringList{"Eva", "Ana", "Bia"}));
    table.SetFiltered(false);
    table.SetSQL({"select * from agenda where NUMERO <> :n"});
    table.Params[0].SetAsString("33");
    table.SetSortedBy({"[NOME] DESC"});
    // NUMERO <> '33' leaves Caio and Dado (both '34'), and the descending sort puts Dado first.
    EXPECT_EQ(walked("NOME"), (QStringList{"Dado", "Caio"}));
    EXPECT_EQ(walked("NOME"), opened("NOME"));
    EXPECT_EQ(walked("INTERNO"), opened("INTERNO"));
    EXPECT_FALSE(table.Active());
    // An unknown column throws EDatabaseError.
    EXPECT_THROW(table.WalkRows().Column("NO_SUCH_FIELD"), EDatabaseError);
    table.SetOnFilterRecord([](TDataSet&, bool& accept) { accept = false; });
    table.SetFiltered(true);
    // With a record-filter handler and Filtered on, WalkRows throws before any row is read.
    EXPECT_THROW(table.WalkRows(), EDatabaseError);
}

TEST_F(DaoTableTest, ExecSqlWithParameters) {
    FillAgenda();
    TDaoTable query;
    // ExecSQL refuses when no database is set.
    EXPECT_EQ(ErrorOf([&] { query.ExecSQL({"delete from agenda"}); }),
              "TDaoTable.ExecSQL: Cannot execute SQL query while Database is not Assigned or Connected!");
    query.SetDatabase(db.get());
    query.SetSQL({"update agenda set NUMERO = :n where NOME = :who"});
    query.Params.ParamByName("n").SetAsString("999");
    query.Params.ParamByName("who").SetAsString("Ana");
    // ExecSQL returns the rows affected, one for Ana, and RecordsAffected keeps that count.
    EXPECT_EQ(query.ExecSQL(query.SQL()), 1);
    EXPECT_EQ(query.RecordsAffected(), 1);
    EXPECT_EQ(Rows(*db, "select NUMERO from agenda where NOME = 'Ana'"), QStringList{"999"});
}

TEST_F(DaoTableTest, StoredQueryWithParameters) {
    FillAgenda();
    db->AddQueryDef("PorNome", "select * from agenda where NOME = :who");
    table.SetQueryDefName("PorNome");
    // QueryDefSQLText reads the stored definition's text from the database.
    EXPECT_EQ(table.QueryDefSQLText(), QStringList{"select * from agenda where NOME = :who"});
    // ':who' has no value until QueryDefParameters supplies one, so Open refuses.
    EXPECT_EQ(ErrorOf([&] { table.Open(); }), "TDaoTable.OpenDaoRecordset: Invalid number of QueryDef "
                                              "parameters or parameter is not in valid format!");
    table.QueryDefParameters = QStringList{"Bia"};
    table.Open();
    EXPECT_EQ(Walk(table), QStringList{"Bia"});
    table.Close();
    // Writing the text stores the definition only when asked to.
    table.SetQueryDefSQLText({"select * from agenda", "where NOME <> :who"});
    EXPECT_EQ(db->GetQueryDefSQL("PorNome"), "select * from agenda where NOME = :who");
    table.QueryDefSQLModify = true;
    table.SetQueryDefSQLText({"select * from agenda", "where NOME <> :who"});
    EXPECT_EQ(table.QueryDefSQLText(), (QStringList{"select * from agenda", "where NOME <> :who"}));
    table.QueryDefParameters = QStringList{"Bia"};
    table.Open();
    // NOME <> 'Bia' leaves the other four rows, showing that the rewritten text was stored and
    // used.
    EXPECT_EQ(table.RecordCount(), 4);
}

TEST_F(DaoTableTest, ExportToAnotherDatabase) {
    FillAgenda();
    TDaoDatabase target;
    // CreateMdbFile makes the target file without connecting target to it.
    target.CreateMdbFile("TMPBIL.MDB");
    table.SetSQL({"select NOME, NUMERO from agenda where INTERNO = :i"});
    // Export needs an open table, whatever its source.
    EXPECT_EQ(ErrorOf([&] { table.ExportToDatabase("TMPBIL.MDB", "copia", false, false); }),
              "Table must be open in order to export data!");
    table.Params[0].SetAsBoolean(false);
    table.Open();
    // INTERNO = false keeps every name but Ana, so four rows are copied.
    table.ExportToDatabase("TMPBIL.MDB", "copia", false, false);
    EXPECT_EQ(table.RecordsAffected(), 4);
    target.SetDatabase("TMPBIL.MDB");
    target.SetConnected(true);
    // The target is connected only to read the copy, and disconnected before the next export
    // writes to the file.
    EXPECT_EQ(Rows(target, "select NOME from copia order by NOME"),
              (QStringList{"Bia", "Caio", "Dado", "Eva"}));
    target.SetConnected(false);
    // Again, all fields, filtered, dropping the earlier copy first.
    table.Close();
    table.SetTableName("agenda");
    // AllFields copies AGENDANO too, so Ana's row arrives as 2|Ana.
    table.ExportMethod = AllFields;
    table.SetFilter("NOME = 'Ana'");
    table.SetFiltered(true);
    table.Open();
    table.ExportToDatabase("TMPBIL.MDB", "copia", true, false);
    target.SetConnected(true);
    EXPECT_EQ(Rows(target, "select AGENDANO, NOME from copia"), QStringList{"2|Ana"});
}

TEST_F(DaoTableTest, NamesWithAClosingBracketAreUsableWhereverTheyAreBracketed) {
    // A table, its fields and its index named with "]" by whoever made them.
    TDaoTableManager manager(db.get());
    manager.TableName = "Tab]ela";
    manager.FieldDefs().Add("Co]digo", ftAutoInc);
    manager.FieldDefs().Add("No]me", ftString, 30);
    manager.IndexDefs().Add("Por]Nome", "No]me", 0);
    manager.BuildTable();
    // Inside brackets a ']' is written doubled, so Tab]ela becomes [Tab]]ela].
    for (const char* name : {"Eva", "Ana", "Caio"})
        db->Execute("INSERT INTO [Tab]]ela] ([No]]me]) VALUES (:n)", {{"n", QString(name)}});

    // Opened by its name, in the order of its index.
    table.SetTableType(DaoTableType::Table);
    table.SetTableName("Tab]ela");
    table.SetIndexName("Por]Nome");
    table.Open();
    // The Por]Nome index orders the rows by name, not by insertion.
    EXPECT_EQ(Walk(table, "No]me"), (QStringList{"Ana", "Caio", "Eva"}));
    EXPECT_EQ(table.IndexFieldCount(), 1);
    // Written back by its name.
    table.Append();
    table.FieldByName("No]me").SetAsString("Bia");
    table.Post();
    ASSERT_TRUE(table.Locate("No]me", "Caio"));
    table.Edit();
    table.FieldByName("No]me").SetAsString("Dado");
    table.Post();
    // By Co]digo the rows read Eva and Ana, then Caio renamed Dado, then the appended Bia.
    EXPECT_EQ(Rows(*db, "select [No]]me] from [Tab]]ela] order by [Co]]digo]"),
              (QStringList{"Eva", "Ana", "Dado", "Bia"}));

    // Exported into a table of another file named with "]" too, and copied there by SELECT ... INTO.
    TDaoDatabase target;
    target.CreateMdbFile("TMPBIL.MDB");
    table.ExportToDatabase("TMPBIL.MDB", "Co]pia", false, false);
    EXPECT_EQ(table.RecordsAffected(), 4);
    // The second export replaces the copy, and the SELECT ... INTO then copies the three rows
    // other than Eva into a new table.
    table.ExportToDatabase("TMPBIL.MDB", "Co]pia", true, false);
    EXPECT_EQ(
        db->Execute("Select [No]]me] INTO [TMPBIL.MDB].[Ou]]tra] FROM [Tab]]ela] WHERE [No]]me] <> 'Eva'"),
        3);
    target.SetDatabase("TMPBIL.MDB");
    target.SetConnected(true);
    EXPECT_EQ(Rows(target, "select [No]]me] from [Co]]pia] order by [No]]me]"),
              (QStringList{"Ana", "Bia", "Dado", "Eva"}));
    EXPECT_EQ(Rows(target, "select [No]]me] from [Ou]]tra] order by [No]]me]"),
              (QStringList{"Ana", "Bia", "Dado"}));
    target.SetConnected(false);

    // A stored query named with "]" exports by its name.
    table.Close();
    db->AddQueryDef("Con]sulta", "select [No]]me] from [Tab]]ela] where [No]]me] like 'B*'");
    TDaoTable query;
    query.SetDatabase(db.get());
    query.SetQueryDefName("Con]sulta");
    query.Open();
    EXPECT_EQ(Walk(query, "No]me"), QStringList{"Bia"});
    // The stored query's one row, Bia, replaces the earlier copy.
    query.ExportToDatabase("TMPBIL.MDB", "Co]pia", true, false);
    target.SetConnected(true);
    EXPECT_EQ(Rows(target, "select [No]]me] from [Co]]pia]"), QStringList{"Bia"});
}

TEST_F(DaoTableTest, CreateTableFromDefinitions) {
    table.SetTableName("cconta");
    // The fourth argument marks NOME required, which the opened table reports back.
    table.FieldDefs.Add("NOME", ftString, 25, true);
    table.FieldDefs.Add("CONTA", ftString, 3);
    table.IndexDefs.Add("CONTA", "CONTA", ixUnique);
    table.CreateTable();
    // A second creation is the engine's refusal.
    EXPECT_NE(ErrorOf([&] { table.CreateTable(); }), "<no error>");
    table.Open();
    EXPECT_EQ(table.FieldByName("NOME").Size, 25);
    EXPECT_TRUE(table.FieldByName("NOME").Required);
    // An open table, like one with no name, is refused with the component's own message.
    EXPECT_EQ(ErrorOf([&] { table.CreateTable(); }), "Cannot create new Table while Table is Active!");
    table.Close();
    TDaoTable unnamed;
    EXPECT_EQ(ErrorOf([&] { unnamed.CreateTable(); }), "Cannot create new Table - TableName is missing!");
}

TEST_F(DaoTableTest, EngineInformation) {
    db->AddQueryDef("Todos", "select * from agenda");
    table.SetQueryDefName("Todos");
    // QueryDefType reports the stored query's kind, and once TableName replaces the query name it
    // is empty.
    EXPECT_EQ(table.QueryDefType(), "dbQSelect");
    table.SetTableName("agenda");
    EXPECT_EQ(table.QueryDefType(), "");
    table.SetLockType(2);
    // LockEdits reads false before Open and true after it, with lock type 2.
    EXPECT_FALSE(table.LockEdits());
    table.Open();
    EXPECT_TRUE(table.LockEdits());
    EXPECT_EQ(table.TableDateCreated(), "");
}

TEST_F(DaoTableTest, PostOnASortedTableRequeriesWhenAsked) {
    FillAgenda();
    table.SetTableName("agenda");
    table.SetSortedBy({"[NOME]"});
    table.Open();
    table.Append();
    table.FieldByName("NOME").SetAsString("Beto");
    table.Post();
    EXPECT_EQ(Walk(table).last(), "Beto"); // appended rows stay at the end
    // With RefreshSorted set, Post reopens in sort order and lands on the posted row, so Alice
    // becomes record 1.
    table.RefreshSorted = true;
    table.Append();
    table.FieldByName("NOME").SetAsString("Alice");
    table.Post();
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(Walk(table), (QStringList{"Alice", "Ana", "Beto", "Bia", "Caio", "Dado", "Eva"}));
}

} // namespace
} // namespace rudavi::dbtest
