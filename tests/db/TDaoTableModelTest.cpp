/*
 * Checks that the grid model over a table component mirrors the table: rows and columns exist only
 * while it is open, and cell text and edit values come from the current fields. Edits and appends
 * show at once. An attached selection model moves the view's current row and the table's current
 * record together.
 */
#include "DbTestSupport.h"

#include "db/TDaoTable.h"
#include "db/TDaoTableModel.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace rudavi::dbtest {
namespace {

class DaoTableModelTest : public DbTest {
protected:
    // Three rows are inserted out of order and sorted by NOME, so the grid reads Ana, Caio, Eva,
    // while Eva, inserted first, keeps AGENDANO 1.
    void SetUp() override {
        DbTest::SetUp();
        db = CreateAndConnect("rudavi.mdb");
        CreateAgenda(*db);
        for (const char* name : {"Eva", "Ana", "Caio"})
            db->Execute("INSERT INTO agenda (NOME, NUMERO, INTERNO) VALUES (:n, '10', false)",
                        {{"n", QString(name)}});
        table.SetDatabase(db.get());
        table.SetTableName("agenda");
        table.SetSortedBy({"[NOME]"});
    }
    std::unique_ptr<TDaoDatabase> db;
    TDaoTable table;
};

TEST_F(DaoTableModelTest, RowsColumnsAndTexts) {
    TDaoTableModel model(table);
    EXPECT_EQ(model.rowCount(), 0);
    table.Open();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "NOME");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Ana");
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "Eva");
    EXPECT_EQ(model.data(model.index(2, 3)).toString(), "False");
    // The edit role gives the raw value, not text: Eva, grid row 2, holds AGENDANO 1.
    EXPECT_EQ(model.data(model.index(2, 0), Qt::EditRole), QVariant(1));
    // An edit shows in the grid before and after it is posted; an append adds a row.
    table.Edit();
    table.FieldByName("NOME").SetAsString("Ana Lima");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Ana Lima");
    table.Post();
    table.Append();
    table.FieldByName("NOME").SetAsString("Zeca");
    table.Post();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), "Zeca");
    table.Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(DaoTableModelTest, SelectedGridRowIsTheCurrentRecord) {
    table.Open();
    QTableView view;
    TDaoTableModel model(table);
    view.setModel(&model);
    model.AttachSelectionModel(view.selectionModel());
    view.show();
    EXPECT_EQ(view.currentIndex().row(), 0);
    // Selecting a grid row moves the dataset.
    view.selectRow(2);
    // Grid rows count from 0 and RecNo from 1, so grid row 2 is record 3.
    EXPECT_EQ(table.RecNo(), 3);
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Eva");
    view.setCurrentIndex(model.index(1, 1));
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Caio");
    // Moving the dataset moves the grid.
    table.First();
    EXPECT_EQ(view.currentIndex().row(), 0);
    // Locate matches 'eva' to Eva regardless of case, and a failed Locate leaves the record where
    // it was.
    ASSERT_TRUE(table.Locate("NOME", "eva"));
    EXPECT_EQ(view.currentIndex().row(), 2);
    EXPECT_FALSE(table.Locate("NOME", "Nobody"));
    EXPECT_EQ(table.RecNo(), 3);
    // Field names are joined by ';' and matched by a list of values; with the partial-key option,
    // 'ca' finds Caio, grid row 1.
    EXPECT_TRUE(table.Locate("NOME;INTERNO", QVariantList{"ca", false}, TDaoTable::loPartialKey));
    EXPECT_EQ(view.currentIndex().row(), 1);
}

} // namespace
} // namespace rudavi::dbtest
