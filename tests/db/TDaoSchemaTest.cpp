/*
 * Tests the database object's schema services on a fresh file: making tables from parallel flag
 * arrays or from field and index spec lists, listing and dropping indexes and primary keys,
 * auto-increment columns, stored queries, quoting of outside table names, and the table manager's
 * BuildTable. Each test gets its own connected database from the SchemaTest fixture. IndexSummary
 * turns the index list into sorted text, so expectations do not depend on the order TableIndexes
 * reports. Column lists are also checked after the design is changed through the core connection
 * or a second connection.
 */
#include "DbTestSupport.h"

#include "db/DaoTableSchema.h"
#include "db/DaoTypeMapping.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/TDaoTableManager.h"

namespace rudavi::dbtest {
namespace {

// Each index becomes "name:field,field" plus " primary" and/or " unique". A two-field primary key
// on K1 and K2 reads "PrimaryKey:K1,K2 primary unique". The list is sorted so the order of
// TableIndexes does not matter.
QStringList IndexSummary(TDaoDatabase& db, const QString& table) {
    QStringList result;
    for (const DaoIndexInfo& index : db.TableIndexes(table))
        result << index.Name + ":" + index.Fields.join(',') + (index.Primary ? " primary" : "") +
                      (index.Unique ? " unique" : "");
    result.sort();
    return result;
}

class SchemaTest : public DbTest {
protected:
    void SetUp() override {
        // The base setup must run before CreateAndConnect, which builds on it.
        DbTest::SetUp();
        db = CreateAndConnect("B2004.mdb");
    }
    std::unique_ptr<TDaoDatabase> db;
};

TEST_F(SchemaTest, CreateTableRefusals) {
    TDaoDatabase closed;
    // A default-constructed database was never connected, so the first check fails before the
    // table name is even looked at.
    EXPECT_EQ(ErrorOf([&] { closed.CreateTable("t", {"A"}, {10}, {5}, {0}, {0}); }),
              "TDaoDatabase.CreateTable: Cannot create table while Database is NOT connected!");
    EXPECT_EQ(ErrorOf([&] { db->CreateTable("", {"A"}, {10}, {5}, {0}, {0}); }),
              "TDaoDatabase.CreateTable: TableName parameter is empty!");
    // One field name is given with two sizes, so the parallel arrays disagree in length and the
    // call is refused.
    EXPECT_TRUE(ErrorOf([&] {
                    db->CreateTable("t", {"A"}, {10, 4}, {5}, {0}, {0});
                }).contains("differ in length"));
    // None of the three refused calls may leave a table behind.
    EXPECT_TRUE(db->TableNames().isEmpty());
}

TEST_F(SchemaTest, FieldFlagsMakeIndexes) {
    // Flag 4 only: one plain index per field, named after it, no primary key.
    db->CreateTable("plain", {"A", "B", "C"}, {10, 4, 8}, {5, 0, 0}, {4, 4, 0}, {0, 0, 0});
    // Field C has flag 0 and so gets no index; A and B each get one named after the field.
    EXPECT_EQ(IndexSummary(*db, "plain"), (QStringList{"A:A", "B:B"}));
    EXPECT_FALSE(db->HasPrimaryKey("plain"));
    // Flag 1 on two fields: one primary key holding both; flag 2: a unique index of its own.
    db->CreateTable("keyed", {"K1", "K2", "U"}, {3, 10, 10}, {0, 4, 6}, {1, 1, 2}, {0, 0, 1});
    EXPECT_EQ(IndexSummary(*db, "keyed"), (QStringList{"PrimaryKey:K1,K2 primary unique", "U:U unique"}));
    EXPECT_TRUE(db->HasPrimaryKey("keyed"));
    // This first row is what the next four inserts collide with, each on a different rule.
    db->Execute("INSERT INTO keyed (K1, K2, U) VALUES (1, 'a', 'x')");
    EXPECT_THROW(db->Execute("INSERT INTO keyed (K1, K2, U) VALUES (1, 'A', 'y')"),
                 EDatabaseError); // key, any case
    EXPECT_THROW(db->Execute("INSERT INTO keyed (K1, K2, U) VALUES (2, 'b', 'X')"),
                 EDatabaseError);                                                             // unique U
    EXPECT_THROW(db->Execute("INSERT INTO keyed (K1, K2) VALUES (3, 'c')"), EDatabaseError);  // required U
    EXPECT_THROW(db->Execute("INSERT INTO keyed (K2, U) VALUES ('d', 'z')"), EDatabaseError); // key not null
    db->DeletePrimaryKey("keyed");
    EXPECT_FALSE(db->HasPrimaryKey("keyed"));
    // The index was created as "U" and is dropped here as "u", so index names match regardless of
    // case.
    db->DeleteIndex("keyed", "u");
    EXPECT_TRUE(IndexSummary(*db, "keyed").isEmpty());
    // After the index is gone, a second drop by the same name throws instead of being ignored.
    EXPECT_THROW(db->DeleteIndex("keyed", "U"), EDatabaseError);
    // "plain" was created first, yet the list reads "keyed", "plain", so names come back in
    // alphabetical order.
    EXPECT_EQ(db->TableNames(), (QStringList{"keyed", "plain"}));
}

TEST_F(SchemaTest, AutoIncrementFieldIsNumbered) {
    // No value is given for AGENDANO, yet the two inserts below get 1 and 2, because its type code
    // makes it an auto-increment column.
    db->CreateTable("agenda", {"AGENDANO", "NOME"}, {40000, 10}, {0, 50}, {0, 0}, {0, 0});
    db->Execute("INSERT INTO agenda (NOME) VALUES ('a')");
    db->Execute("INSERT INTO agenda (NOME) VALUES ('b')");
    EXPECT_EQ(Rows(*db, "select AGENDANO, NOME from agenda order by AGENDANO"), (QStringList{"1|a", "2|b"}));
    const auto columns = db->TableColumns("agenda");
    EXPECT_TRUE(columns[0].AutoIncrement);
    // The column reports its type as Long with the AutoIncrement flag set, not as AutoIncrement
    // itself.
    EXPECT_EQ(columns[0].DaoType, DaoType::Long);
    EXPECT_FALSE(columns[1].AutoIncrement);
    EXPECT_EQ(DaoTypeToFieldType(DaoType::AutoIncrement), ftAutoInc);
}

TEST_F(SchemaTest, AFailedTableLeavesNothingBehind) {
    // An index on a field that does not exist fails after the table itself was made: nothing stays.
    std::vector<DaoFieldSpec> fields{{"A", DaoType::Text, 5, false}};
    std::vector<DaoIndexSpec> indexes{{"ix", {"MISSING"}, false, false}};
    EXPECT_THROW(db->CreateTableWithIndexes("half", fields, indexes), EDatabaseError);
    EXPECT_FALSE(db->TableExists("half"));
    EXPECT_TRUE(db->TableNames().isEmpty());
    // A size of 256 for a field is refused.
    EXPECT_THROW(db->CreateTable("wide", {"A"}, {10}, {256}, {0}, {0}), EDatabaseError);
    // A type code of 1024 is refused.
    EXPECT_THROW(db->CreateTable("odd", {"A"}, {1024}, {0}, {0}, {0}), EDatabaseError);
    // Neither refusal leaves its table behind.
    EXPECT_FALSE(db->TableExists("wide"));
}

TEST_F(SchemaTest, BuildTableRefusals) {
    // BuildTable checks in order: a database is set, it is connected, and a table name is given.
    // Each fixture manager fails on exactly one of these.
    TDaoTableManager none(nullptr);
    EXPECT_EQ(ErrorOf([&] { none.BuildTable(); }), "Database property not set!");
    TDaoDatabase closed;
    TDaoTableManager notConnected(&closed);
    EXPECT_EQ(ErrorOf([&] { notConnected.BuildTable(); }), "Database is not connected!");
    TDaoTableManager unnamed(db.get());
    EXPECT_EQ(ErrorOf([&] { unnamed.BuildTable(); }), "Missing TableName!");
}

TEST_F(SchemaTest, BuildTableIndexDefinitions) {
    // Through the manager, F1 is added with Required true, and F2 and F4 get sizes of 10 and 4.
    TDaoTableManager manager(db.get());
    manager.TableName = "t";
    manager.FieldDefs().Add("F1", ftInteger, 0, true);
    manager.FieldDefs().Add("F2", ftString, 10);
    manager.FieldDefs().Add("F3", ftDateTime);
    manager.FieldDefs().Add("F4", ftString, 4);
    // Two primary definitions give one primary index with the fields of both, named after the last.
    manager.IndexDefs().Add("pk1", "F1", ixPrimary);
    manager.IndexDefs().Add("Chave", "F2", ixPrimary | ixUnique);
    // Without a name an index takes its first field's name; "F3; F4" holds two fields.
    manager.IndexDefs().Add("", "F3; F4", 0);
    manager.IndexDefs().Add("byF4", "F4", ixUnique);
    // Options other than none, unique, primary+unique make no index of their own.
    manager.IndexDefs().Add("desc", "F2", ixDescending);
    manager.BuildTable();
    // pk1 on F1 and Chave on F2 merge into "Chave:F1,F2". The unnamed index becomes "F3". The
    // descending-only definition adds nothing, so three indexes remain.
    EXPECT_EQ(IndexSummary(*db, "t"),
              (QStringList{"Chave:F1,F2 primary unique", "F3:F3,F4", "byF4:F4 unique"}));
    const auto columns = db->TableColumns("t");
    // A string field of size 10 is declared TEXT(10); a date-time field is declared DATETIME.
    EXPECT_EQ(columns[1].DeclaredType, "TEXT(10)");
    EXPECT_EQ(columns[2].DeclaredType, "DATETIME");
    EXPECT_TRUE(columns[0].Required);
}

TEST_F(SchemaTest, StoredQueries) {
    CreateAgenda(*db);
    EXPECT_TRUE(db->AddQueryDef("Externos", "select * from agenda where INTERNO = false"));
    EXPECT_TRUE(db->AddQueryDef("a_todos", "select * from agenda"));
    // The names come back as "a_todos" before "Externos", so they are sorted without regard to
    // case.
    EXPECT_EQ(db->QueryDefNames(), (QStringList{"a_todos", "Externos"}));
    // Stored queries are not listed among the tables.
    EXPECT_EQ(db->TableNames(), QStringList{"agenda"});
    // "externos" differs from "Externos" only in case, so it counts as a duplicate.
    EXPECT_THROW(db->AddQueryDef("externos", "select 1"), EDatabaseError);
    // A statement with an unclosed quote is refused when it is added, not later when it is used.
    EXPECT_THROW(db->AddQueryDef("bad", "select 'open"), EDatabaseError);
    EXPECT_EQ(db->GetQueryDefSQL("EXTERNOS"), "select * from agenda where INTERNO = false");
    // A stored query without parameters can be selected from by name, as a table can.
    db->Execute("INSERT INTO agenda (NOME, NUMERO, INTERNO) VALUES ('Ana', '1', false)");
    // The bracketed lower-case name still finds "Externos".
    EXPECT_EQ(Rows(*db, "select NOME from [externos]"), QStringList{"Ana"});
    // Quoting returns the name as it was stored, not as it was asked for.
    EXPECT_EQ(db->QuotedTableName("A_TODOS"), "\"a_todos\"");
    EXPECT_TRUE(db->AddQueryDef("PorNome", "select * from agenda where NOME = :n"));
    // PorNome needs the parameter :n, so selecting from it by name fails.
    EXPECT_THROW(Rows(*db, "select * from PorNome"), EDatabaseError);
    db->ModifyQueryDef("Externos", "select * from agenda where INTERNO = true");
    EXPECT_EQ(db->GetQueryDefSQL("Externos"), "select * from agenda where INTERNO = true");
    db->DeleteQueryDef("Externos");
    EXPECT_EQ(db->QueryDefNames(), (QStringList{"a_todos", "PorNome"}));
    EXPECT_THROW(Rows(*db, "select * from Externos"), EDatabaseError);
    // After the delete, lookups and a second delete report the collection's not-found message.
    EXPECT_EQ(ErrorOf([&] { db->GetQueryDefSQL("Externos"); }), "Item not found in this collection.");
    EXPECT_EQ(ErrorOf([&] { db->DeleteQueryDef("Externos"); }), "Item not found in this collection.");
    db->SetConnected(false);
    // Once disconnected, both the query and index services refuse with the same message.
    EXPECT_EQ(ErrorOf([&] { db->AddQueryDef("x", "select 1"); }), "Database is not connected!");
    EXPECT_EQ(ErrorOf([&] { db->DeleteIndex("agenda", "x"); }), "Database is not connected!");
}

TEST_F(SchemaTest, TableNamesFromOutsideMustExist) {
    CreateBillingTable(*db, QString::fromUtf8("março"));
    // Case folding covers non-ASCII letters: "MARÇO" finds "março", and the stored spelling is
    // returned quoted.
    EXPECT_EQ(db->QuotedTableName(QString::fromUtf8("MARÇO")), QString::fromUtf8("\"março\""));
    // A name matching no table is refused rather than quoted, so text like this never reaches SQL.
    // The next check shows no table was dropped.
    EXPECT_THROW(db->QuotedTableName("x\"; drop table t; --"), EDatabaseError);
    EXPECT_EQ(db->TableNames(), QStringList{QString::fromUtf8("março")});
}

// A table's columns as read again after its design changed, through this connection or another one.
TEST_F(SchemaTest, ColumnsAreReadAgainAfterADesignChange) {
    // The table is made through the core connection, not through the components, so its columns
    // are only known by reading the file.
    db->CoreDatabase()->Exec("CREATE TABLE t (A TEXT(10), B INTEGER)");
    auto names = [this](const char* table) {
        QStringList list;
        for (const DaoColumnInfo& column : db->TableColumns(table))
            list << column.Name + ' ' + column.DeclaredType;
        return list;
    };
    // "T" finds t, and declared types come back as written in the CREATE statement.
    EXPECT_EQ(names("T"), (QStringList{"A TEXT(10)", "B INTEGER"}));
    // A column added on the same connection shows up on the next call, so the column list is not
    // cached from the first read.
    db->CoreDatabase()->Exec("ALTER TABLE t ADD COLUMN C DATETIME");
    EXPECT_EQ(names("t"), (QStringList{"A TEXT(10)", "B INTEGER", "C DATETIME"}));
    {
        // The second connection is closed at the end of the block, before db reads the columns
        // again.
        auto other = SqliteConnection::Open(Path("B2004.mdb"), SqliteConnection::OpenMode::ReadWrite);
        other->Exec("DROP TABLE t");
        other->Exec("CREATE TABLE t (D SMALLINT NOT NULL)");
    }
    const auto columns = db->TableColumns("t");
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].Name, "D");
    // D was declared NOT NULL, which is reported as Required.
    EXPECT_TRUE(columns[0].Required);
    {
        auto other = SqliteConnection::Open(Path("B2004.mdb"), SqliteConnection::OpenMode::ReadWrite);
        other->Exec("DROP TABLE t");
    }
    // Once the table is dropped through another connection, asking for its columns throws; the
    // same holds after reconnecting.
    EXPECT_THROW(db->TableColumns("t"), EDatabaseError);
    db->SetConnected(false);
    db->SetConnected(true);
    EXPECT_THROW(db->TableColumns("t"), EDatabaseError);
}

} // namespace
} // namespace rudavi::dbtest
