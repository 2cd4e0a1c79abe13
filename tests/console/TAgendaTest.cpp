// The phone book window and its entry editor on a real SQLite "agenda": the letter tabs, the stored
// upper-case initial, the editor's checks off and on line, insert, edit and delete through the table
// with the list reopened, dialling with the first-digit renumbering, the list left alone by the
// name look-ups of other windows, and names that look like SQL.
#include "console/TAgenda.h"
#include "config/PabxConfig.h"
#include "config/ScriptedPrompts.h"
#include "console/AgendaHost.h"
#include "console/PhoneBook.h"
#include "console/TModificaAgenda.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTableManager.h"
#include "support/Bytes.h"
#include "support/StandardConfig.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace rudavi::test {
namespace {

// Stands in for the host the phone book window talks to: it owns the database and configuration,
// records every command sent to the exchange in order, answers message boxes from a script and
// counts extension repaints.
class FakeAgendaHost : public AgendaHost {
public:
    TDaoDatabase& Database() override { return database; }
    const PabxConfig& Config() override { return config; }
    bool LinkOnLine() override { return onLine; }
    void SendToPabx(uint8_t command, const QByteArray& data) override { sent.emplace_back(command, data); }
    // Section and number: "31 14" is Agenda 14.
    QString Text(int n, LangSection section) override {
        return QStringLiteral("%1 %2").arg(int(section)).arg(n);
    }
    Prompts& Prompter() override { return prompts; }
    // Only the entry editor is driven: any other dialog, or no fillEditor, comes back Rejected as
    // if cancelled. Otherwise the editor is shown, filled and its Ok pressed, and the result Ok
    // left on the dialog is returned, so the editor's own checks decide whether the window sees an
    // accepted entry.
    int RunModal(QDialog& dialog) override {
        auto* editor = dynamic_cast<TModificaAgenda*>(&dialog);
        if (!editor || !fillEditor) return QDialog::Rejected;
        dialog.show();
        fillEditor(*editor);
        editor->Button2Click();
        const int result = dialog.result();
        dialog.hide();
        return result;
    }
    // Counted so a test can check that Ok on the window repaints the extensions exactly once.
    void RepaintExtensions() override { ++repaints; }

    TDaoDatabase database;
    PabxConfig config;
    // Read by LinkOnLine, so flipping it switches the window and editor between their off-line and
    // on-line behaviour.
    bool onLine = false;
    // Each pair is the command byte and its payload, kept in sending order.
    std::vector<std::pair<int, QByteArray>> sent;
    ScriptedPrompts prompts;
    // Types into the editor; its Ok is then pressed.
    std::function<void(TModificaAgenda&)> fillEditor;
    int repaints = 0;
};

class TAgendaTest : public ::testing::Test {
protected:
    // Builds a fresh agenda table in a temporary file with four rows. "1abc" and "Érico" start
    // with no plain letter and so belong to tab 0, "Bob" belongs to tab 2, and "Caixa" is the one
    // internal entry.
    TAgendaTest() {
        test::LoadStandardImage(host.config, 72);
        // The exchange's internal 0 is dialled as 5 (and 5 as 0).
        host.config.SetFirstDigitMap(QStringLiteral("1 2 3 4 0 6 7 8 9 5 "));

        const QString file = dir.filePath(QStringLiteral("rudavi.mdb"));
        host.database.CreateMdbFile(file);
        host.database.SetDatabase(file);
        host.database.SetConnected(true);
        TDaoTableManager manager(&host.database);
        manager.TableName = QStringLiteral("agenda");
        manager.FieldDefs().Add(QStringLiteral("AGENDANO"), ftAutoInc);
        manager.FieldDefs().Add(QStringLiteral("NOME"), ftString, 50);
        manager.FieldDefs().Add(QStringLiteral("NUMERO"), ftString, 20);
        manager.FieldDefs().Add(QStringLiteral("INTERNO"), ftBoolean);
        manager.BuildTable();
        Put(QStringLiteral("1abc"), QStringLiteral("22"), false);
        Put(QStringLiteral("\u00C9rico"), QStringLiteral("33"), false);
        Put(QStringLiteral("Bob"), QStringLiteral("44"), false);
        Put(QStringLiteral("Caixa"), QStringLiteral("205"), true);
        // Left disconnected so each test sees the window open and give back the connection itself.
        host.database.SetConnected(false);
    }
    // The window goes first, while the host and database it refers to still exist.
    ~TAgendaTest() override { window.reset(); }

    // Binds by position in the order of the named parameters. The database must already be
    // connected, which is why a later test wraps its call in a PhoneBookConnection.
    void Put(const QString& name, const QString& number, bool internal) {
        SqliteStatement insert = host.database.PrepareSql(
            QStringLiteral("insert into agenda (NOME, NUMERO, INTERNO) values (:nome, :numero, :interno)"));
        insert.Bind(0, name);
        insert.Bind(1, number);
        insert.Bind(2, internal);
        insert.Execute();
    }
    // Every entry's row count, whatever the window does with its query.
    int Count(const QString& where) {
        // Holds its own connection for the query, so the count works whether or not the window is
        // open. The where text is pasted in as is, and -1 means no row came back.
        PhoneBookConnection connected(host.database);
        SqliteStatement count =
            host.database.PrepareSql(QStringLiteral("select count(*) from agenda where ") + where);
        return count.Step() ? count.Text(0).toInt() : -1;
    }

    // Any earlier window is replaced. Showing it runs the window's show-time work, such as
    // enabling the dial button from the link state.
    TAgenda& Open() {
        window = std::make_unique<TAgenda>(host);
        window->show();
        return *window;
    }
    QStringList Names() const {
        // Column 0 of the external grid, so the result follows whichever letter tab is current.
        QAbstractItemModel* model = window->ExternalGrid()->model();
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row) names << model->index(row, 0).data().toString();
        return names;
    }
    QStringList NamesUnderTab(int tab) {
        window->TabControl()->setCurrentIndex(tab);
        return Names();
    }
    void Type(const QString& name, const QString& number) {
        // Captured by value, so the lambda can run later inside RunModal after the arguments are
        // gone.
        host.fillEditor = [name, number](TModificaAgenda& editor) {
            editor.SetName(name);
            editor.SetNumber(number);
        };
    }

    // Declared before the host, so the database file outlives the host's database object.
    QTemporaryDir dir;
    FakeAgendaHost host;
    std::unique_ptr<TAgenda> window;
};

TEST_F(TAgendaTest, EveryEntryIsUnderExactlyOneTabAndANewNameSelectsItsTab) {
    TAgenda& agenda = Open();
    // Tab 0 for names without a plain initial, then one tab per letter A to Z.
    EXPECT_EQ(agenda.TabControl()->count(), 27);
    EXPECT_EQ(agenda.TabControl()->currentIndex(), 0);
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("1abc"), QStringLiteral("\u00C9rico")}));
    // Column headers are texts 8 and 9 of section 31, shown by the fake as "31 8" and "31 9".
    EXPECT_EQ(agenda.ExternalGrid()->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("31 8"));
    EXPECT_EQ(agenda.ExternalGrid()->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("31 9"));
    for (int tab = 1; tab < 27; ++tab) {
        // "Caixa" is internal and never appears in the external list under any tab.
        const QStringList expected = tab == 2 ? QStringList{QStringLiteral("Bob")} : QStringList{};
        EXPECT_EQ(NamesUnderTab(tab), expected) << PhoneBook::TabCaption(tab).toStdString();
    }
    // A screenshot for looking at by eye; nothing checks it.
    agenda.grab().save(QStringLiteral("/tmp/i29-agenda-empty-tab.png"));

    // Typed as "ana" and stored as "Ana", so the window jumps to tab 1. It is saved as external
    // because the external page is the current one.
    Type(QStringLiteral("ana"), QStringLiteral("0114"));
    agenda.Button4Click();
    EXPECT_EQ(agenda.TabControl()->currentIndex(), 1);
    EXPECT_EQ(Names(), QStringList{QStringLiteral("Ana")});
    EXPECT_EQ(Count(QStringLiteral("NOME = 'Ana' and NUMERO = '0114' and INTERNO = false")), 1);
    // The new row is selected, so editing becomes possible at once.
    EXPECT_TRUE(agenda.EditButton()->isEnabled());
    EXPECT_EQ(NamesUnderTab(0), (QStringList{QStringLiteral("1abc"), QStringLiteral("\u00C9rico")}));
    agenda.grab().save(QStringLiteral("/tmp/i29-agenda-external.png"));
}

TEST_F(TAgendaTest, AnInternalNumberMustBeAnExtensionOnlyOnLine) {
    // Premise for the on-line check: in this image 250 finds slot 255, and the check below refuses
    // that number.
    ASSERT_EQ(host.config.FindExtensionSlot(QStringLiteral("250")), 255);
    TAgenda& agenda = Open();
    agenda.PageControl()->setCurrentIndex(1);
    QAbstractItemModel* model = agenda.InternalGrid()->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Caixa"));
    agenda.grab().save(QStringLiteral("/tmp/i29-agenda-internal.png"));

    host.onLine = true;
    // On line, a number that is no extension is refused with box "11 42" and nothing is stored, as
    // the count of internal rows staying at 1 shows.
    for (const char* number : {"250", "455"}) {
        Type(QStringLiteral("Sala"), QString::fromLatin1(number));
        agenda.Button4Click();
        ASSERT_FALSE(host.prompts.boxes.empty());
        EXPECT_EQ(host.prompts.boxes.back().text, QStringLiteral("11 42")) << number;
        EXPECT_EQ(host.prompts.boxes.back().caption, QStringLiteral("Rudavi"));
    }
    EXPECT_EQ(Count(QStringLiteral("INTERNO = true")), 1);

    // Off line the extension check is skipped, so the same 250 is accepted and "sala" gets its
    // upper-case initial.
    host.onLine = false;
    Type(QStringLiteral("sala"), QStringLiteral("250"));
    agenda.Button4Click();
    EXPECT_EQ(Count(QStringLiteral("NOME = 'Sala' and NUMERO = '250' and INTERNO = true")), 1);
    // The model pointer taken before the insert now shows two rows, so the list was reopened in
    // the same model.
    EXPECT_EQ(model->rowCount(), 2);
    // The letter tabs stay as they were.
    EXPECT_EQ(agenda.TabControl()->currentIndex(), 0);
}

TEST_F(TAgendaTest, TheEditorAsksForANameAndANumber) {
    TAgenda& agenda = Open();
    struct Row {
        const char* name;
        const char* number;
        const char* box;
    };
    // A blank name gives box "31 12" and an empty number gives "31 13". Neither row is stored, so
    // the count stays at the four rows from setup.
    const Row rows[] = {{"   ", "44", "31 12"}, {"Rita", "", "31 13"}};
    for (const Row& row : rows) {
        Type(QString::fromLatin1(row.name), QString::fromLatin1(row.number));
        agenda.Button4Click();
        ASSERT_FALSE(host.prompts.boxes.empty());
        EXPECT_EQ(host.prompts.boxes.back().text, QString::fromLatin1(row.box));
    }
    EXPECT_EQ(Count(QStringLiteral("1 = 1")), 4);
    // Only digits, "*" and "#" go into an external number.
    host.fillEditor = [](TModificaAgenda& editor) {
        editor.SetName(QStringLiteral("Teco"));
        editor.Edit2()->setText(QStringLiteral("1a2*b#3"));
        // Checked inside the editor run: the number field drops the letters as the text is set.
        EXPECT_EQ(editor.Edit2()->text(), QStringLiteral("12*#3"));
    };
    agenda.Button4Click();
    EXPECT_EQ(Count(QStringLiteral("NOME = 'Teco' and NUMERO = '12*#3'")), 1);
}

TEST_F(TAgendaTest, DeletingTheLastRowDisablesEditAndDelete) {
    TAgenda& agenda = Open();
    agenda.PageControl()->setCurrentIndex(1);
    // The internal page's only row, "Caixa", is current, so delete is offered.
    ASSERT_TRUE(agenda.DeleteButton()->isEnabled());
    host.prompts.answers = {true};
    agenda.Button3Click();
    ASSERT_EQ(host.prompts.boxes.size(), 1u);
    // The question lists the name with a comma, its number and a blank line, then Agenda text 14.
    EXPECT_EQ(host.prompts.boxes[0].text, QStringLiteral("Caixa,\r\n205\r\n\r\n31 14"));
    EXPECT_EQ(host.prompts.boxes[0].caption, QStringLiteral("Rudavi"));
    EXPECT_EQ(Count(QStringLiteral("INTERNO = true")), 0);
    EXPECT_FALSE(agenda.DeleteButton()->isEnabled());
    EXPECT_FALSE(agenda.EditButton()->isEnabled());
    EXPECT_EQ(agenda.InternalGrid()->model()->rowCount(), 0);
}

TEST_F(TAgendaTest, EditingARowDeletedMeanwhileChangesNothing) {
    TAgenda& agenda = Open();
    EXPECT_EQ(NamesUnderTab(2), QStringList{QStringLiteral("Bob")});
    {
        PhoneBookConnection connected(host.database);
        host.database.PrepareSql(QStringLiteral("delete from agenda where NOME = 'Bob'")).Execute();
    }
    Type(QStringLiteral("Bobby"), QStringLiteral("45"));
    agenda.Button5Click();
    EXPECT_EQ(Count(QStringLiteral("NOME like 'Bob*'")), 0);
    // No row was added either, so the edit of the vanished entry neither updated nor inserted
    // anything.
    EXPECT_EQ(Count(QStringLiteral("1 = 1")), 3);

    // An entry still there is edited in place.
    EXPECT_EQ(NamesUnderTab(0).size(), 2);
    // Edits the current row of tab 0, which is "1abc". The rename to "Zeca" moves the window to
    // tab 26.
    Type(QStringLiteral("Zeca"), QStringLiteral("99"));
    agenda.Button5Click();
    EXPECT_EQ(Count(QStringLiteral("NOME = 'Zeca' and NUMERO = '99'")), 1);
    EXPECT_EQ(Count(QStringLiteral("NOME = '1abc'")), 0);
    EXPECT_EQ(agenda.TabControl()->currentIndex(), 26);
    EXPECT_EQ(Names(), QStringList{QStringLiteral("Zeca")});
}

TEST_F(TAgendaTest, DiallingSendsTheNumberOnlyOnLine) {
    {
        PhoneBookConnection connected(host.database);
        Put(QStringLiteral("Ana"), QStringLiteral("0114"), false);
    }
    TAgenda& agenda = Open();
    EXPECT_FALSE(agenda.DialButton()->isEnabled());
    // Switching to tab 1 makes Ana current before dialling.
    NamesUnderTab(1);
    agenda.Button2Click(); // off line: nothing
    EXPECT_TRUE(host.sent.empty());
    // Hidden and shown again so the show-time check reads the new link state and enables dialling.
    window->hide();

    host.onLine = true;
    window->show();
    EXPECT_TRUE(agenda.DialButton()->isEnabled());
    NamesUnderTab(1);
    agenda.Button2Click();
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].first, 35);
    // The external number goes out through the first-digit renumbering set in the fixture, and the
    // window hides after dialling.
    EXPECT_EQ(ToHex(host.sent[0].second), "5A 11 40");
    EXPECT_FALSE(agenda.isVisible());

    window->show();
    // The internal page's "Caixa" is dialled next, without renumbering.
    agenda.PageControl()->setCurrentIndex(1);
    agenda.Button2Click();
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(ToHex(host.sent[1].second), "2A 50"); // "205" as stored, 0 packed as A
}

TEST_F(TAgendaTest, NameLookUpsElsewhereLeaveTheListAndItsRowAsTheyWere) {
    TAgenda& agenda = Open();
    ASSERT_EQ(Names().size(), 2);
    // Makes "Érico", row 1 of tab 0, current in both the grid and the window's query.
    agenda.ExternalGrid()->selectionModel()->setCurrentIndex(agenda.ExternalGrid()->model()->index(1, 0),
                                                             QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
    ASSERT_EQ(agenda.Book().AgendaQuery.CurrentRow(), 1);
    // What a list-mode redraw of the extensions and the cell detail popup read meanwhile.
    EXPECT_EQ(PhoneBookName(host.database, QStringLiteral("205"), true), QStringLiteral("Caixa"));
    EXPECT_EQ(PhoneBookName(host.database, QStringLiteral("44"), false), QStringLiteral("Bob"));
    // The look-up also matches the internal flag, so the external 44 is not found as an internal
    // number.
    EXPECT_EQ(PhoneBookName(host.database, QStringLiteral("44"), true), QString());
    // The window still holds its connection after the look-ups.
    EXPECT_TRUE(host.database.Connected());
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("1abc"), QStringLiteral("\u00C9rico")}));
    EXPECT_EQ(agenda.Book().AgendaQuery.CurrentRow(), 1);
    EXPECT_EQ(agenda.ExternalGrid()->currentIndex().row(), 1);
    host.prompts.answers = {true};
    // Deleting now removes "Érico" (number 33), not "1abc", so the look-ups left the query's
    // current row in place.
    agenda.Button3Click();
    EXPECT_EQ(Count(QStringLiteral("NOME = '1abc'")), 1);
    EXPECT_EQ(Count(QStringLiteral("NUMERO = '33'")), 0);
    // Closing gives the connection back.
    agenda.close();
    EXPECT_FALSE(host.database.Connected());
}

TEST_F(TAgendaTest, ANameThatLooksLikeSqlIsStoredAndFoundLiterally) {
    TAgenda& agenda = Open();
    // Its first character is no letter, so the entry lands under tab 0.
    const QString name = QStringLiteral("' or ''='");
    Type(name, QStringLiteral("77"));
    agenda.Button4Click();
    EXPECT_EQ(agenda.TabControl()->currentIndex(), 0);
    EXPECT_TRUE(Names().contains(name));
    EXPECT_EQ(PhoneBookName(host.database, QStringLiteral("77"), false), name);
    // Searching with the name as a number finds nothing, so the quotes were never read as SQL.
    EXPECT_EQ(PhoneBookName(host.database, name, false), QString());
    EXPECT_EQ(Count(QStringLiteral("1 = 1")), 5);
}

TEST_F(TAgendaTest, OkRepaintsTheExtensionsAndCloses) {
    TAgenda& agenda = Open();
    // Ok repaints once, closes the window and releases the database.
    agenda.Button1Click();
    EXPECT_EQ(host.repaints, 1);
    EXPECT_FALSE(agenda.isVisible());
    EXPECT_FALSE(host.database.Connected());
}

} // namespace
} // namespace rudavi::test
