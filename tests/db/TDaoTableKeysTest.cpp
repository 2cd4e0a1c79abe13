/*
 * Tests how TDaoTable finds records by key (Locate, the FindKey family and Lookup), how a detail
 * table follows its master through a TDataSource, how the parameter list follows the query text,
 * and how export and table names are handled. TableKeysTest builds a six-row "agenda" table with a
 * three-field index, and MasterDetailTest adds a "ligacoes" table plus a detail TDaoTable bound to
 * the master's source. Most cases reopen the table on its second row, make one call, and then
 * check the result, the current record and how often it scrolled.
 */
#include "DbTestSupport.h"

#include "db/EDatabaseError.h"
#include "db/TDaoTable.h"
#include "db/TDaoTableManager.h"
#include "db/TDataSource.h"

#include <QDir>
#include <QFile>

namespace rudavi::dbtest {
namespace {

// The phone book with six entries: NUMERO 201 three times (rows 1, 3 and 5), "élio" in lower case, a
// NUMERO holding "abc", and Caio twice. The table-type cases use the index PorNomeNumero on NOME, NUMERO
// and INTERNO.
class TableKeysTest : public DbTest {
protected:
    // The table is built with the manager before any row is inserted, and the fixture's table gets
    // only the database, so each test picks a table name or SQL itself.
    void SetUp() override {
        DbTest::SetUp();
        db = CreateAndConnect("rudavi.mdb");
        TDaoTableManager manager(db.get());
        manager.TableName = "agenda";
        manager.FieldDefs().Add("AGENDANO", ftAutoInc);
        manager.FieldDefs().Add("NOME", ftString, 50);
        manager.FieldDefs().Add("NUMERO", ftString, 20);
        manager.FieldDefs().Add("INTERNO", ftBoolean);
        // The index orders rows by NOME, then NUMERO, then INTERNO; the table-type cases below
        // seek through it.
        manager.IndexDefs().Add("PorNomeNumero", "NOME;NUMERO;INTERNO", 0);
        manager.BuildTable();
        const struct {
            const char* nome;
            const char* numero;
            bool interno;
        } rows[] = {{"Eva", "201", false},    {"Ana", "305", true}, {"élio", "201", false},
                    {"Caio", "xabcx", false}, {"Bia", "201", true}, {"Caio", "150", true}};
        // Rows go in in this order, so AGENDANO runs 1 to 6 as listed: the cases rely on 4 being
        // Caio/xabcx and 6 being Caio/150.
        for (const auto& row : rows)
            db->Execute("INSERT INTO agenda (NOME, NUMERO, INTERNO) VALUES (:n, :u, :i)",
                        {{"n", QString::fromUtf8(row.nome)}, {"u", QString(row.numero)}, {"i", row.interno}});
        table.SetDatabase(db.get());
    }
    // Opened by name and placed on the second row.
    void OpenOnSecondRow(const std::function<void(TDaoTable&)>& setUp) {
        // setUp runs after the name is set and before Open, so table type, index and filter
        // settings take effect at opening.
        table.SetTableName("agenda");
        if (setUp) setUp(table);
        table.Open();
        // On an empty table Next is skipped and there is no current record.
        if (!table.IsEmpty()) table.Next();
    }
    QString Current() {
        // On an empty table both fields read as empty, which gives "/".
        return table.FieldByName("NOME").AsString() + "/" + table.FieldByName("NUMERO").AsString();
    }

    // Members are destroyed in reverse order, so the table goes before the database it uses.
    std::unique_ptr<TDaoDatabase> db;
    TDaoTable table;
};

TEST_F(TableKeysTest, LocateOnThePhoneBook) {
    // Both lambdas are passed as a case's setUp; tableType is also called from inside the other
    // table-type lambdas.
    const auto tableType = [](TDaoTable& t) { t.SetTableType(DaoTableType::Table); };
    const auto forwardOnly = [](TDaoTable& t) { t.SetTableType(DaoTableType::ForwardOnly); };
    const struct Case {
        const char* name;
        std::function<void(TDaoTable&)> setUp;
        QString fields;
        QVariant values;
        unsigned options;
        // Holds an EDatabaseError message when the call throws.
        QString result;  // "found", "missed" or the error raised
        QString current; // NOME/NUMERO of the current record afterwards
    } cases[] = {
        {"dynaset, text = ignores case", nullptr, "NOME", QString("ÉLIO"), 0, "found", "élio/201"},
        {"dynaset, partial key begins with", nullptr, "NOME", QString("ca"), TDaoTable::loPartialKey, "found",
         "Caio/xabcx"},
        {"dynaset, two fields", nullptr, "NOME;INTERNO", QVariantList{"Caio", true}, 0, "found", "Caio/150"},
        {"dynaset, a number text on a text field", nullptr, "NUMERO", 150, 0, "found", "Caio/150"},
        {"dynaset, a miss keeps the record", nullptr, "NOME", QString("Nobody"), 0, "missed", "Ana/305"},
        {"dynaset, a counter", nullptr, "AGENDANO", 4, 0, "found", "Caio/xabcx"},
        {"dynaset, a counter typed as text", nullptr, "AGENDANO", QString("4"), 0, "found", "Caio/xabcx"},
        {"dynaset, a number that is no number is refused, not written into SQL", nullptr, "AGENDANO",
         QString("1) OR (1=1"), 0, "Data type mismatch in criteria expression.", "Ana/305"},
        {"an empty table",
         [](TDaoTable& t) {
             // A filter no row matches leaves the opened table empty, so the miss has no record to
             // keep and Current gives "/".
             t.SetFilter("NOME = 'Nobody'");
             t.SetFiltered(true);
         },
         "NOME", QString("Ana"), 0, "missed", "/"},
        {"a record filter of the program's own",
         [](TDaoTable& t) {
             // Eva is in the table, yet the expected result is a miss with the record kept: with a
             // program filter handler active, Locate finds nothing.
             t.SetOnFilterRecord([](TDataSet&, bool& accept) { accept = true; });
             t.SetFiltered(true);
         },
         "NOME", QString("Eva"), 0, "missed", "Ana/305"},
        {"two fields and one value", nullptr, "NOME;NUMERO", QString("Ana"), 0,
         "Number of elements in the KeyValues array must be equal to the number of fields.", "Ana/305"},
        {"an unknown field", nullptr, "NOMEX", QString("Ana"), 0, "Field 'NOMEX' not found", "Ana/305"},
        {"table-type, 2 of 3 index fields: first row not below the key",
         [&](TDaoTable& t) {
             tableType(t);
             // Opened with this index the order is Ana, Bia, Caio/150, Caio/xabcx, ... so the
             // second row is Bia; the seek wants the first key not below ("caio", "2"), and "150"
             // < "2" makes that Caio/xabcx.
             t.SetIndexName("PorNomeNumero");
         },
         "NOME;NUMERO", QVariantList{"caio", "2"}, 0, "found", "Caio/xabcx"},
        {"table-type, index found for the fields",
         [&](TDaoTable& t) {
             tableType(t);
             // No index name is given, only the definition; the index is found from the fields
             // even in the order NUMERO;NOME, and seeking ("Caio", "1") lands on Caio/150 because
             // "150" is not below "1".
             t.IndexDefs.Add("PorNomeNumero", "NOME;NUMERO;INTERNO", 0);
         },
         "NUMERO;NOME", QVariantList{"1", "Caio"}, 0, "found", "Caio/150"},
        {"table-type, one field seeks the first name not below it",
         [&](TDaoTable& t) {
             tableType(t);
             // "Caio" sorts below "Cb", so the first name not below it is Eva.
             t.SetIndexName("PorNomeNumero");
         },
         "NOME", QString("Cb"), 0, "found", "Eva/201"},
        {"table-type, the whole key must be equal",
         [&](TDaoTable& t) {
             tableType(t);
             // The only Caio/150 row has INTERNO true, so a full key with false misses and the
             // record stays on Bia, the second row in index order.
             t.SetIndexName("PorNomeNumero");
         },
         "NOME;NUMERO;INTERNO", QVariantList{"Caio", "150", false}, 0, "missed", "Bia/201"},
        {"table-type, the whole key found",
         [&](TDaoTable& t) {
             tableType(t);
             // "BIA" still matches Bia, so the full-key comparison ignores case.
             t.SetIndexName("PorNomeNumero");
         },
         "NOME;NUMERO;INTERNO", QVariantList{"BIA", "201", true}, 0, "found", "Bia/201"},
        {"table-type without an index", tableType, "NOME", QString("Ana"), 0,
         "Index Property is Empty!\r\nYou must set an index before using Locate with StandardTables",
         "Ana/305"},
        {"forward-only, contains", forwardOnly, "NUMERO", QString("*abc*"), TDaoTable::loPartialKey, "found",
         "Caio/xabcx"},
        {"forward-only, exact with case", forwardOnly, "NUMERO", QString("XABCX"), 0, "missed", "Ana/305"},
        {"forward-only, case-insensitive", forwardOnly, "NUMERO", QString("XABCX"),
         TDaoTable::loCaseInsensitive, "found", "Caio/xabcx"},
        {"forward-only, contains with case", forwardOnly, "NUMERO", QString("*ABC*"), TDaoTable::loPartialKey,
         "missed", "Ana/305"},
    };
    // Each case first undoes what the previous one may have set (type, handler, filter), so only
    // its own setUp applies.
    for (const Case& c : cases) {
        table.Close();
        table.SetTableType(DaoTableType::Dynaset);
        table.SetOnFilterRecord(nullptr);
        table.SetFiltered(false);
        table.SetFilter("");
        OpenOnSecondRow(c.setUp);
        // Kept to prove that a miss or an error leaves the record where it was.
        const int recNo = table.RecNo();
        int scrolls = 0;
        // A successful Locate must fire AfterScroll exactly once; a miss or an error must not fire
        // it at all.
        table.AfterScroll = [&scrolls](TDataSet&) { ++scrolls; };
        QString result;
        try {
            result = table.Locate(c.fields, c.values, c.options) ? "found" : "missed";
        } catch (const EDatabaseError& error) {
            // Only EDatabaseError is caught; any other exception fails the whole test rather than
            // one case.
            result = error.Message();
        }
        // The handler captures the local counter by reference, so it is cleared before the counter
        // goes out of scope.
        table.AfterScroll = nullptr;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(Current(), c.current) << c.name;
        if (result == "found") {
            EXPECT_EQ(scrolls, 1) << c.name;
        } else {
            EXPECT_EQ(scrolls, 0) << c.name;
            EXPECT_EQ(table.RecNo(), recNo) << c.name;
        }
    }
    table.Close();
    // On a closed table Locate throws, unlike Lookup further down, which returns null.
    EXPECT_EQ(ErrorOf([&] { table.Locate("NOME", "Ana"); }),
              "Cannot perform this operation on a closed dataset");
}

TEST_F(TableKeysTest, KeyFindsOfARepeatedNumber) {
    // Dynaset opened on its second row, Ana/305.
    OpenOnSecondRow(nullptr);
    const struct Case {
        const char* name;
        // All four finds share one signature, so each case only names the member function to call.
        bool (TDaoTable::*find)(const QString&, const QVariant&, unsigned);
        QString found;
    } cases[] = {
        {"first", &TDaoTable::FindFirstKey, "Eva/201"},
        {"next", &TDaoTable::FindNextKey, "Bia/201"},
        {"prior", &TDaoTable::FindPriorKey, "Eva/201"},
        {"last", &TDaoTable::FindLastKey, "Bia/201"},
    };
    for (const Case& c : cases) {
        // From the middle one of the three rows.
        ASSERT_TRUE(table.Locate("NOME", "élio"));
        ASSERT_EQ(table.RecNo(), 3);
        EXPECT_TRUE((table.*c.find)("NUMERO", "201", 0)) << c.name;
        EXPECT_EQ(Current(), c.found) << c.name;
    }
    // Nothing after the last one, nothing before the first.
    ASSERT_TRUE(table.FindLastKey("NUMERO", "201", 0));
    // A failed find leaves the record on Bia.
    EXPECT_FALSE(table.FindNextKey("NUMERO", "201", 0));
    EXPECT_EQ(Current(), "Bia/201");
    ASSERT_TRUE(table.FindFirstKey("NUMERO", "201", 0));
    EXPECT_FALSE(table.FindPriorKey("NUMERO", "201", 0));
    // The case of the key does not matter to Jet's "=", nor to the lower-cased one.
    EXPECT_TRUE(table.FindFirstKey("NOME", "ÉLIO", 0));
    EXPECT_EQ(Current(), "élio/201");
    // From élio on row 3, the next NOME beginning with "C" in any case is Caio/xabcx on row 4.
    EXPECT_TRUE(table.FindNextKey("NOME", "C", TDaoTable::loPartialKey | TDaoTable::loCaseInsensitive));
    EXPECT_EQ(Current(), "Caio/xabcx");
    EXPECT_EQ(ErrorOf([&] { table.FindFirstKey("NOME;NUMERO", "Ana", 0); }),
              "Number of elements in the KeyValues array must be equal to the number of fields.");
    EXPECT_EQ(ErrorOf([&] { table.FindFirstKey("FONE", "Ana", 0); }), "Field 'FONE' not found");
    // FindRecord is expected to return false here.
    EXPECT_FALSE(table.FindRecord(true, true));
    // A forward-only table has no key finds.
    table.Close();
    table.SetTableType(DaoTableType::ForwardOnly);
    table.Open();
    // A forward-only table returns false from a key find rather than throwing.
    EXPECT_FALSE(table.FindFirstKey("NUMERO", "201", 0));
}

TEST_F(TableKeysTest, Lookup) {
    OpenOnSecondRow(nullptr);
    // The filter is only set, not switched on; the check below shows that Lookup leaves both the
    // filter text and the record unchanged.
    table.SetFilter("NOME <> 'Eva'");
    EXPECT_EQ(table.Lookup("NOME", "ÉLIO", "NUMERO"), QVariant(QString("201")));
    // Several result fields come back as a QVariantList in the order named; a single one comes
    // back as a plain value.
    EXPECT_EQ(table.Lookup("NOME;NUMERO", QVariantList{"Caio", "150"}, "INTERNO;AGENDANO"),
              QVariant(QVariantList{true, 6}));
    EXPECT_TRUE(table.Lookup("NOME", "Nobody", "NUMERO").isNull());
    // Neither the filter nor the current record moved.
    EXPECT_EQ(table.Filter(), "NOME <> 'Eva'");
    EXPECT_EQ(Current(), "Ana/305");
    const struct Case {
        const char* name;
        QString keys;
        QVariant values;
        QString results;
        QString error;
    } refusals[] = {
        {"counts differ", "NOME;NUMERO", QString("Ana"), "NUMERO",
         "Number of elements in the KeyValues array must be equal to the number of fields."},
        {"no result fields", "NOME", QString("Ana"), " ; ", "ResultFields are not defined"},
        {"an unknown result field", "NOME", QString("Ana"), "NUMERO;FONE", "Invalid field name: FONE"},
    };
    // Each refusal is an error from Lookup itself, checked by its message.
    for (const Case& c : refusals)
        EXPECT_EQ(ErrorOf([&] { table.Lookup(c.keys, c.values, c.results); }), c.error) << c.name;
    table.Close();
    // On a closed table Lookup gives a null value instead of throwing.
    EXPECT_TRUE(table.Lookup("NOME", "Ana", "NUMERO").isNull());
}

// The calls of each extension: a detail of the phone book by NUMERO.
class MasterDetailTest : public TableKeysTest {
protected:
    // The master table gets its name but stays closed; the source wraps it, and the detail gets
    // the second table, whose last RAMAL holds a double quote.
    void SetUp() override {
        TableKeysTest::SetUp();
        TDaoTableManager manager(db.get());
        manager.TableName = "ligacoes";
        manager.FieldDefs().Add("CODIGO", ftAutoInc);
        manager.FieldDefs().Add("RAMAL", ftString, 20);
        manager.FieldDefs().Add("DESTINO", ftString, 30);
        manager.BuildTable();
        for (const auto& [ramal, destino] : std::vector<std::pair<QString, QString>>{
                 {"201", "0800"}, {"305", "3333"}, {"201", "4444"}, {"150", "5555"}, {"O\"Neil", "6666"}})
            db->Execute("INSERT INTO ligacoes (RAMAL, DESTINO) VALUES (:r, :d)",
                        {{"r", ramal}, {"d", destino}});
        table.SetTableName("agenda");
        source.SetDataSet(&table);
        detail.SetDatabase(db.get());
        detail.SetTableName("ligacoes");
    }
    // Walks the detail from First to Eof, so calling it also moves the detail's current record.
    QStringList DetailRows() {
        QStringList rows;
        for (detail.First(); !detail.Eof(); detail.Next())
            rows << detail.FieldByName("RAMAL").AsString() + ":" + detail.FieldByName("DESTINO").AsString();
        return rows;
    }

    TDataSource source;
    TDaoTable detail;
};

TEST_F(MasterDetailTest, DetailFollowsTheMaster) {
    detail.SetMasterSource(&source);
    // The form is "detail field -> master field": RAMAL in the detail must equal NUMERO in the
    // master.
    detail.SetMasterFields({"RAMAL -> NUMERO"});
    // Opening the detail opens its master.
    detail.Open();
    ASSERT_TRUE(table.Active());
    // The master's first row is Eva/201, so the detail's condition uses "201".
    EXPECT_EQ(detail.MasterKeyExpression(), R"(([RAMAL] = "201"))");
    EXPECT_EQ(DetailRows(), (QStringList{"201:0800", "201:4444"}));
    table.Next();
    EXPECT_EQ(DetailRows(), QStringList{"305:3333"});
    // Moving the master with Locate refilters the detail just as Next does.
    ASSERT_TRUE(table.Locate("NOME;NUMERO", QVariantList{"Caio", "150"}));
    EXPECT_EQ(DetailRows(), QStringList{"150:5555"});
    EXPECT_EQ(detail.RecNo(), 1);
    // The user's filter and the master's condition together.
    detail.SetFilter("DESTINO <> '5555'");
    detail.SetFiltered(true);
    // The user's filter and the master's condition are each put in parentheses and joined with
    // AND; the only 150 row has DESTINO 5555, so no row is left.
    EXPECT_EQ(detail.CombinedFilter(), R"((DESTINO <> '5555') AND (([RAMAL] = "150")))");
    EXPECT_TRUE(DetailRows().isEmpty());
    detail.SetFiltered(false);
    // A new detail record starts with its master's value.
    detail.Append();
    // Append fills the link field from the master's current value.
    EXPECT_EQ(detail.FieldByName("RAMAL").AsString(), "150");
    detail.FieldByName("DESTINO").SetAsString("7777");
    detail.Post();
    EXPECT_EQ(Rows(*db, "select RAMAL, DESTINO from ligacoes where DESTINO = '7777'"),
              QStringList{"150|7777"});
    // A master value with a double quote is bound, not written into the statement.
    table.Edit();
    table.FieldByName("NUMERO").SetAsString("O\"Neil");
    // While the master is edited the detail stays; the post moves it.
    EXPECT_EQ(DetailRows(), (QStringList{"150:5555", "150:7777"}));
    table.Post();
    // After the post the detail follows the new NUMERO, which the quote in it does not break.
    EXPECT_EQ(DetailRows(), QStringList{"O\"Neil:6666"});
    // A disabled source leaves the detail where it is.
    source.SetEnabled(false);
    table.First();
    EXPECT_EQ(DetailRows(), QStringList{"O\"Neil:6666"});
    source.SetEnabled(true);
    // Enabling the source again moves the detail to the master's current row, Eva/201.
    EXPECT_EQ(DetailRows(), (QStringList{"201:0800", "201:4444"}));
    // Without the source the detail holds every row again.
    detail.SetMasterSource(nullptr);
    EXPECT_TRUE(detail.MasterFields().isEmpty());
    // Six rows: the five from SetUp plus the one posted above.
    EXPECT_EQ(DetailRows().size(), 6);
}

TEST_F(MasterDetailTest, LinkingRules) {
    // A single name is neither form: nothing is linked.
    detail.SetMasterSource(&source);
    // Without an arrow there is nothing to link, so the detail opens on all five rows and has no
    // key expression.
    detail.SetMasterFields({"RAMAL"});
    detail.Open();
    EXPECT_EQ(DetailRows().size(), 5);
    EXPECT_EQ(detail.MasterKeyExpression(), "");
    TDaoTable other;
    other.SetDatabase(db.get());
    other.SetTableName("agenda");
    // The source is given its data set at construction.
    TDataSource otherSource(&other);
    detail.SetMasterSource(&otherSource);
    // A circle, directly or through another table, is refused.
    TDataSource detailSource(&detail);
    // detail already follows other, so other following detail would close a circle.
    EXPECT_EQ(ErrorOf([&] { other.SetMasterSource(&detailSource); }), "Circular links not allowed!");
    // A table that follows its own source is the shortest circle.
    EXPECT_EQ(ErrorOf([&] { detail.SetMasterSource(&detailSource); }), "Circular links not allowed!");
    try {
        other.SetMasterSource(&detailSource);
    } catch (const EDatabaseError& error) {
        // The circular-link error carries this number too.
        EXPECT_EQ(error.Number(), 65475);
    }
    // A source that goes away is forgotten.
    {
        TDataSource shortLived(&table);
        detail.SetMasterSource(&shortLived);
    }
    // The source was destroyed at the end of the block, and the detail no longer refers to it.
    EXPECT_EQ(detail.MasterSource(), nullptr);
}

TEST_F(MasterDetailTest, QueryDetailTakesMasterValuesIntoItsParameters) {
    // The parameter has the master field's name, and opening takes its value from the master's
    // current row.
    detail.SetSQL({"select RAMAL, DESTINO from ligacoes where RAMAL = :NUMERO order by DESTINO"});
    detail.SetMasterSource(&source);
    detail.SetMasterFields({"RAMAL -> NUMERO"});
    table.Open();
    detail.Open();
    EXPECT_EQ(detail.Params.ParamByName("NUMERO").Value(), QVariant(QString("201")));
    EXPECT_EQ(DetailRows(), (QStringList{"201:0800", "201:4444"}));
    table.Next();
    EXPECT_EQ(detail.Params.ParamByName("NUMERO").Value(), QVariant(QString("305")));
    EXPECT_EQ(DetailRows(), QStringList{"305:3333"});
    // With MasterAutoActivate off, a closed master stays closed.
    detail.Close();
    table.Close();
    // With the switch off, opening the detail no longer opens its master.
    detail.MasterAutoActivate = false;
    detail.Open();
    EXPECT_FALSE(table.Active());
}

TEST_F(MasterDetailTest, StoredQueryOpenedByNameFollowsTheMaster) {
    db->AddQueryDef("LigacoesPorDestino", "select RAMAL, DESTINO from ligacoes");
    // The name is a stored query, not a table; it still follows the master and can be sorted.
    detail.SetTableName("LigacoesPorDestino");
    detail.SetSortedBy({"[DESTINO] DESC"});
    detail.SetMasterSource(&source);
    detail.SetMasterFields({"RAMAL -> NUMERO"});
    detail.Open();
    // Opened through the stored query, the detail is read-only.
    EXPECT_TRUE(detail.ReadOnly());
    EXPECT_EQ(DetailRows(), (QStringList{"201:4444", "201:0800"}));
    table.Next();
    EXPECT_EQ(DetailRows(), QStringList{"305:3333"});
}

TEST_F(MasterDetailTest, EitherSideMayGoFirst) {
    // A master that closes or goes away leaves the detail with the rows it holds.
    auto master = std::make_unique<TDaoTable>();
    master->SetDatabase(db.get());
    master->SetTableName("agenda");
    TDataSource masterSource(master.get());
    detail.SetMasterSource(&masterSource);
    detail.SetMasterFields({"RAMAL -> NUMERO"});
    detail.Open();
    EXPECT_EQ(DetailRows(), (QStringList{"201:0800", "201:4444"}));
    master->Close();
    // Closing the master makes the link inactive, and the detail keeps its rows.
    EXPECT_FALSE(masterSource.LinkActive());
    EXPECT_EQ(DetailRows(), (QStringList{"201:0800", "201:4444"}));
    master->Open();
    master->Next();
    EXPECT_EQ(DetailRows(), QStringList{"305:3333"});
    master.reset();
    // Destroying the master clears the source's data set instead of leaving it pointing at the
    // freed table.
    EXPECT_EQ(masterSource.DataSet(), nullptr);
    EXPECT_EQ(DetailRows(), QStringList{"305:3333"});
    // A detail that goes first leaves its source with no link to it.
    {
        TDaoTable shortLived;
        shortLived.SetDatabase(db.get());
        shortLived.SetTableName("ligacoes");
        shortLived.SetMasterSource(&source);
        shortLived.SetMasterFields({"RAMAL -> NUMERO"});
        shortLived.Open();
        // Opening the short-lived detail opens the master on Eva/201, which gives its two 201
        // rows.
        EXPECT_EQ(shortLived.RecordCount(), 2);
    }
    table.Next();
    // Once the detail is gone the master still moves, so the source no longer refers to the
    // destroyed table.
    EXPECT_EQ(table.RecNo(), 2);
}

TEST_F(TableKeysTest, ParametersFollowTheQueryText) {
    table.SetSQL({"select * from agenda where NOME = :A or NUMERO = :B"});
    table.Params.ParamByName("A").SetAsString("Ana");
    table.Params.ParamByName("B").SetAsString("201");
    // Changing the text rebuilds the list in the order of the new text: B keeps its value, C
    // starts null and A is dropped.
    table.SetSQL({"select * from agenda where NUMERO = :B or NOME = :C"});
    ASSERT_EQ(table.Params.Count(), 2);
    EXPECT_EQ(table.Params[0].Name, "B");
    EXPECT_EQ(table.Params[0].Value(), QVariant(QString("201")));
    EXPECT_EQ(table.Params[1].Name, "C");
    EXPECT_TRUE(table.Params[1].IsNull());
    EXPECT_EQ(table.Params.FindParam("A"), nullptr);
}

TEST_F(TableKeysTest, ExportNamesReachNoOtherTableOrFile) {
    TDaoDatabase target;
    // Creates the target file that the exports write into.
    target.CreateMdbFile("TMPBIL.MDB");
    table.SetTableName("agenda");
    table.Open();
    // Dropping a target that does not exist fails the export, and the source is untouched.
    EXPECT_NE(ErrorOf([&] { table.ExportToDatabase("TMPBIL.MDB", "copia", true, false); }), "<no error>");
    EXPECT_EQ(Rows(*db, "select count(*) from agenda"), QStringList{"6"});
    // Names made to close the brackets early name a table of their own in the target file.
    for (const QString& name :
         {QString("x].[agenda"), QString("x]; DROP TABLE agenda; --"), QString("co\"pia")}) {
        // Each odd name is exported as a new table, then exported again with drop set, which
        // replaces it.
        table.ExportToDatabase("TMPBIL.MDB", name, false, false);
        EXPECT_EQ(table.RecordsAffected(), 6) << name.toStdString();
        table.ExportToDatabase("TMPBIL.MDB", name, true, false);
    }
    EXPECT_EQ(Rows(*db, "select count(*) from agenda"), QStringList{"6"});
    target.SetDatabase("TMPBIL.MDB");
    target.SetConnected(true);
    QStringList names = target.TableNames();
    names.sort();
    // Each name turns up as one table in the target file, exactly as written.
    EXPECT_EQ(names, (QStringList{"co\"pia", "x].[agenda", "x]; DROP TABLE agenda; --"}));
    target.SetConnected(false);
    // A file name that closes the brackets names a file that is not there; no other file is made.
    EXPECT_NE(ErrorOf([&] { table.ExportToDatabase("TMPBIL.MDB].[x", "copia", false, false); }),
              "<no error>");
    EXPECT_NE(ErrorOf([&] { table.ExportToDatabase("rudavi.mdb].[agenda", "x", false, false); }),
              "<no error>");
    EXPECT_FALSE(QFile::exists(Path("TMPBIL.MDB].[x")));
    // dir_ comes from the DbTest fixture; the directory holds only the two files made here.
    QStringList files = QDir(dir_.path()).entryList(QDir::Files);
    files.sort(Qt::CaseInsensitive);
    EXPECT_EQ(files, (QStringList{"rudavi.mdb", "TMPBIL.MDB"}));
    // Opened by a name that is no table: refused, whatever the name holds.
    table.Close();
    // Each name is taken whole and refused on opening, and the table stays closed.
    for (const QString& name : {QString("agenda] WHERE 0 --"), QString("agenda\""), QString("agenda]")}) {
        TDaoTable byName;
        byName.SetDatabase(db.get());
        byName.SetTableName(name);
        EXPECT_NE(ErrorOf([&] { byName.Open(); }), "<no error>") << name.toStdString();
        EXPECT_FALSE(byName.Active());
    }
    EXPECT_EQ(Rows(*db, "select count(*) from agenda"), QStringList{"6"});
}

} // namespace
} // namespace rudavi::dbtest
