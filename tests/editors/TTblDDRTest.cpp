// The direct-dial table: its cell texts and values, its rows, the cell rule typed key by key into the
// grid's cell editor, and Ok writing the DDR map and the image's arrays from it while Cancel touches
// neither.
#include "editors/TTblDDR.h"
#include "editors/TPrgTd.h"

#include "DigitalTrunkTestSupport.h"
#include "FakeEditorContext.h"

#include "editors/DdrTable.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace rudavi {
namespace {

using test::E1Config;
using test::FakeEditorContext;
using test::PressKey;
using test::Type;

constexpr int kDdr = 5968;

uint16_t DdrAt(const PabxConfig& config, int b, int k, int slot) {
    return layout::GetU16(config.Image(), kDdr + 672 * b + 336 * k + 2 * slot);
}

// Opens the editor of a cell, types `keys` into it, and reads what it shows; `commit` presses Enter.
QString EditCell(TTblDDR& table, int row, int column, const QString& keys, bool commit = true) {
    QTableWidget* grid = table.Grid();
    grid->setCurrentCell(row, column);
    grid->editItem(grid->item(row, column));
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(row, column)));
    EXPECT_NE(editor, nullptr);
    if (!editor) return {};
    editor->selectAll();
    Type(editor, keys);
    const QString shown = editor->text();
    if (commit) {
        PressKey(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(); // the view commits the edit from the event loop
    }
    return shown;
}

TEST(DdrTable, CellTextsAndValues) {
    struct Format {
        uint16_t value;
        int digits;
        const char* text;
    } formats[] = {{7, 4, "0007"},    {7, 3, "007"},  {12345, 4, "2345"},
                   {12345, 3, "345"}, {65535, 4, ""}, {0, 3, "000"}};
    for (const Format& f : formats) EXPECT_EQ(ddr_table::FormatDdrCell(f.value, f.digits), f.text) << f.value;
    struct Parse {
        const char* text;
        uint16_t value;
    } parses[] = {{"0007", 7}, {"007", 7}, {"7", 7}, {"", 65535}, {"1234", 1234}, {"000", 0}};
    for (const Parse& p : parses) EXPECT_EQ(ddr_table::ParseDdrCell(p.text), p.value) << p.text;
}

TEST(TTblDDR, OneRowPerNumberInCodeOrderWithTheColumnsOfTheInterfaces) {
    PabxConfig config = E1Config(2);
    config.SetExtensionCode(1, 5); // slot 5 takes code 1, slot 1 code 5
    config.SetExtensionCode(5, 1);
    config.ClearExtensionCode(7);
    config.Image()[kDdr + 2 * 5] = 7; // interface 0 base 0 of slot 5
    config.Image()[kDdr + 2 * 5 + 1] = 0;
    config.RebuildCodeIndex();
    FakeEditorContext context(std::move(config));
    for (const int e1 : {1, 2}) {
        TTblDDR table(nullptr, context);
        table.SetE1Count(e1);
        table.SetDigitCount(0, 4);
        table.SetDigitCount(1, 3);
        table.show();
        QTableWidget* grid = table.Grid();
        EXPECT_EQ(grid->columnCount(), e1 == 2 ? 5 : 3);
        EXPECT_EQ(grid->rowCount(), context.config.ExtensionCount() - 1) << "slot 7 has no number";
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "38/3");
        EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "T1 Base2");
        EXPECT_EQ(grid->item(1, 0)->text(), "200");
        EXPECT_EQ(grid->item(1, 1)->text(), "0007") << "code 1 is slot 5's";
        EXPECT_EQ(grid->item(6, 0)->text(), "205");
        EXPECT_EQ(grid->item(7, 0)->text(), "207") << "no row for code 7";
        if (e1 == 2) EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), "T2 Base2");
        EXPECT_FALSE(grid->item(1, 0)->flags() & Qt::ItemIsEditable);
    }
}

TEST(TTblDDR, OkWritesTheMapAndTheArraysAndCancelNeither) {
    PabxConfig config = E1Config(1);
    config.ClearExtensionCode(7);
    // Interface 1 holds numbers for code 6 that a one-E1 table does not show.
    config.Image()[kDdr + 672 + 2 * 6] = 0x22;
    config.Image()[kDdr + 672 + 2 * 6 + 1] = 0x00;
    config.Image()[kDdr + 672 + 336 + 2 * 6] = 0x33;
    config.Image()[kDdr + 672 + 336 + 2 * 6 + 1] = 0x00;
    config.RebuildCodeIndex();
    FakeEditorContext context(std::move(config));
    const auto before = context.config.Image();
    {
        TTblDDR table(nullptr, context);
        table.SetDigitCount(0, 4);
        table.show();
        EditCell(table, 6, 1, "1234");
        table.CancelButton()->click();
        EXPECT_EQ(context.config.Image(), before);
        EXPECT_EQ(context.config.DdrMap().at(6)[0], 65535);
    }
    TTblDDR table(nullptr, context);
    table.SetDigitCount(0, 4);
    table.show();
    EXPECT_EQ(EditCell(table, 6, 1, "1234"), "1234");
    EditCell(table, 6, 2, "7", false);
    table.OkButton()->click(); // an edit still open is committed first
    EXPECT_FALSE(table.isVisible());
    EXPECT_EQ(context.config.Image()[kDdr + 2 * 6], 0xD2);
    EXPECT_EQ(context.config.Image()[kDdr + 2 * 6 + 1], 0x04);
    EXPECT_EQ(DdrAt(context.config, 0, 1, 6), 7);
    EXPECT_EQ(DdrAt(context.config, 1, 0, 6), 0x22) << "one E1: the map keeps interface 1's numbers";
    EXPECT_EQ(DdrAt(context.config, 1, 1, 6), 0x33);
    EXPECT_EQ((context.config.DdrMap().at(6)), (PabxConfig::DdrNumbers{1234, 7, 0x22, 0x33}));
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(DdrAt(context.config, b, k, 7), 65535) << "slot 7 has no number";
    EXPECT_EQ(DdrAt(context.config, 0, 0, 5), 65535);
}

TEST(TTblDDR, TheCellRuleUndoesABadKeyAndClearsOnlyTheSameNumberOnCommit) {
    PabxConfig config = E1Config(1);
    config.Image()[kDdr + 2 * 9] = 7; // slot 9: 0007
    config.Image()[kDdr + 2 * 9 + 1] = 0;
    config.RebuildCodeIndex();
    FakeEditorContext context(std::move(config));
    TTblDDR table(nullptr, context);
    table.SetDigitCount(0, 4);
    table.show();
    QTableWidget* grid = table.Grid();
    EditCell(table, 2, 1, "1");
    EditCell(table, 3, 1, "12");
    EXPECT_EQ(EditCell(table, 4, 1, "1234"), "1234");
    EXPECT_EQ(grid->item(2, 1)->text(), "1") << "typing 1234 keeps another extension's 1";
    EXPECT_EQ(grid->item(3, 1)->text(), "12");
    EXPECT_EQ(grid->item(9, 1)->text(), "0007");
    EXPECT_EQ(EditCell(table, 5, 1, "7"), "7");
    EXPECT_EQ(grid->item(9, 1)->text(), "") << "0007 and 7 are one number";
    EXPECT_EQ(grid->item(5, 1)->text(), "7");

    EXPECT_EQ(EditCell(table, 6, 1, "12345"), "1234") << "a fifth digit";
    EXPECT_EQ(EditCell(table, 7, 1, "12a"), "12") << "a letter";
    table.SetDigitCount(0, 3);
    EXPECT_EQ(EditCell(table, 8, 1, "1234"), "123") << "a fourth digit with 3";
}

// A number stored with more digits than the interface now dials (4321 under 3 digits, 12345 under 4)
// shows its last digits. Ok keeps what the image holds for every cell the installer left as it was, and
// stores what a changed cell shows.
TEST(TTblDDR, AStoredNumberLongerThanTheDigitCountIsKeptUnlessItsCellIsChanged) {
    PabxConfig config = E1Config(1);
    const auto store = [&](int slot, int k, uint16_t v) {
        layout::SetU16(config.Image(), kDdr + 336 * k + 2 * slot, v);
    };
    store(4, 0, 4321);
    store(5, 0, 4321);
    store(6, 0, 12345);
    store(6, 1, 987);
    config.RebuildCodeIndex();
    config.RebuildDdrMap();
    for (const int digits : {3, 4}) {
        SCOPED_TRACE(digits);
        FakeEditorContext context(config);
        TTblDDR table(nullptr, context);
        table.SetDigitCount(0, digits);
        table.show();
        QTableWidget* grid = table.Grid();
        EXPECT_EQ(grid->item(4, 1)->text(), digits == 3 ? "321" : "4321");
        EXPECT_EQ(grid->item(6, 1)->text(), digits == 3 ? "345" : "2345");
        EditCell(table, 5, 1, digits == 3 ? "322" : "4322"); // a changed cell stores what it shows
        table.OkButton()->click();
        EXPECT_EQ(DdrAt(context.config, 0, 0, 4), 4321) << "untouched";
        EXPECT_EQ(DdrAt(context.config, 0, 0, 5), digits == 3 ? 322 : 4322);
        EXPECT_EQ(DdrAt(context.config, 0, 0, 6), 12345) << "untouched";
        EXPECT_EQ(DdrAt(context.config, 0, 1, 6), 987);
        EXPECT_EQ(context.config.DdrMap().at(4)[0], 4321);
    }
}

// The route the installer takes: an E1 interface whose channels form their own trunk group fixes 3
// digits in the E1 dialog, which opens the table with them; opening the table and pressing Ok leaves a
// stored 4321 as it was.
TEST(TTblDDR, TheOwnGroupsThreeDigitsCutNoStoredNumber) {
    PabxConfig config = E1Config(1);
    config.SetDigitalTrunkDigitCount(0, 4);
    config.SetDigitalTrunkOwnGroup(0, 1);
    layout::SetU16(config.Image(), kDdr + 2 * 4, 4321);
    config.RebuildCodeIndex();
    config.RebuildDdrMap();
    FakeEditorContext context(std::move(config));
    QString shown;
    context.runModal = [&](QDialog& dialog) {
        auto* table = dynamic_cast<TTblDDR*>(&dialog);
        EXPECT_NE(table, nullptr);
        if (!table) return 2;
        table->show();
        EXPECT_EQ(table->DigitCount(0), 3);
        shown = table->Grid()->item(4, 1)->text();
        table->OkButton()->click();
        return table->result();
    };
    TPrgTd dialog(nullptr, context);
    dialog.SetE1Count(1);
    dialog.show();
    ASSERT_TRUE(dialog.InterfacePage(0).ownGroup->isChecked());
    dialog.DdrTableButton()->click();
    EXPECT_EQ(shown, "321");
    EXPECT_EQ(DdrAt(context.config, 0, 0, 4), 4321);
}

} // namespace
} // namespace rudavi
