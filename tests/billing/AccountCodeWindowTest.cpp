// The account-code dialogs offscreen over a real "cconta" table, with the main window's side scripted:
// the switching dialog's captions, modes and digit-only boxes, the commands it leaves in the facility
// queue and the codes it refuses; the register's grid in name order, its add, change and delete through
// the entry dialog, the entry dialog's checks, and its buttons offered only while a row exists.
#include "BillingWindowSupport.h"

#include "billing/AccountCodes.h"
#include "billing/AccountCodesHost.h"
#include "billing/TCadCConta.h"
#include "billing/TCodConta.h"
#include "billing/TEdCConta.h"
#include "config/ImageLayout.h"
#include "support/Bytes.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

using Kind = ScriptedPrompts::Kind;

// RUDAVI_GRAB_DIR=/some/folder saves the window's picture there, to look at.
void Grab(QWidget& window, const char* name) {
    // The variable is read on each call; when it is unset or empty, Grab does nothing, so ordinary
    // runs write no files.
    const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
    if (!dir.isEmpty()) window.grab().save(dir + QLatin1Char('/') + QLatin1String(name));
}

// Records one call to the fake host's QueueFacilityCommand. The defaulted equality lets a test
// compare a whole expected sequence with a single EXPECT_EQ.
struct Queued {
    uint8_t command;
    QByteArray data;
    uint32_t tag;
    bool operator==(const Queued&) const = default;
};

// Makes gtest print a mismatched Queued as its command number, its data bytes in hex and its tag.
// gtest finds it by argument-dependent lookup in this namespace.
void PrintTo(const Queued& q, std::ostream* os) {
    *os << "(" << int(q.command) << ", " << ToHex(q.data) << ", tag " << q.tag << ")";
}

// Takes the main window's side for the dialogs. It hands them the fixture's config, language text
// and scripted prompts, answers each modal dialog from a queue of scripted lambdas, and records
// facility commands instead of sending them.
class FakeAccountCodesHost : public AccountCodesHost {
public:
    // Members initialize in declaration order, so billing is built before tables; both rest on the
    // same fixture database.
    explicit FakeAccountCodesHost(WorkingTableFixture& data) : billing(data), tables(data.database) {
        // The identity first-digit table: the feature code's leading 1 goes out as 1.
        for (int i = 0; i < layout::kFirstDigitMapEntries; ++i)
            billing.config.Image()[layout::kFirstDigitMap + i] = static_cast<uint8_t>(i + 1);
    }
    AccountCodeTables& AccountCodes() override { return tables; }
    const PabxConfig& Config() const override { return billing.config; }
    const LangText& Lang() const override { return *billing.lang; }
    Prompts& Boxes() override { return billing.prompts; }
    // Each modal dialog takes the script at the front. A dialog with no script left fails the test
    // and counts as rejected, so a test that pushes no script also proves that no dialog opened.
    int RunModal(QDialog& dialog) override {
        if (modals.empty()) {
            ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
            return QDialog::Rejected;
        }
        // The script is popped before it runs, so it may push_front a script for a nested dialog
        // it opens itself.
        auto answer = std::move(modals.front());
        modals.pop_front();
        return answer(dialog);
    }
    void QueueFacilityCommand(uint8_t command, const QByteArray& data, uint32_t tag) override {
        queued.push_back({command, data, tag});
    }

    // Captions are looked up in the CConta section of the language text; GMss reads the GMss
    // section, which the dialogs' Ok, Cancel and apply buttons use.
    QString Text(int number) const { return billing.lang->GetLangText(number, LangSection::CConta); }
    QString GMss(int number) const { return billing.lang->GetLangText(number, LangSection::GMss); }

    FakeBillingHost billing;
    AccountCodeTables tables;
    // A FIFO of answers for RunModal. Each lambda receives the dialog, drives it and returns the
    // result code that stands for exec()'s return.
    std::deque<std::function<int(QDialog&)>> modals;
    // Every queued command is kept in call order; tests clear it between cases.
    std::vector<Queued> queued;
};

class AccountCodeWindowTest : public ::testing::Test {
protected:
    // Rows written behind the dialogs' backs, the database left as it was found.
    void Register(std::initializer_list<std::pair<const char*, const char*>> rows) {
        // The connection state is saved, the database is opened for the inserts and the state is
        // restored, so tests that check the dialog's own connect and disconnect are not disturbed.
        const bool was = data.database.Connected();
        data.database.SetConnected(true);
        // Each pair is (code, name), and codes are stored as the text given, so "007" keeps its
        // leading zeros.
        for (const auto& [code, name] : rows)
            data.database.Execute(QStringLiteral("insert into cconta (NOME, CONTA) values (:n, :c)"),
                                  {{QStringLiteral("n"), QString::fromUtf8(name)},
                                   {QStringLiteral("c"), QString::fromLatin1(code)}});
        if (!was) data.database.SetConnected(false);
    }
    // The stored rows, "NAME=CODE", by code.
    QStringList Stored() {
        const bool was = data.database.Connected();
        data.database.SetConnected(true);
        QStringList rows;
        // A separate table object sorted by code reads the rows, so the check does not depend on
        // the dialogs' tables or move their position.
        TDaoTable table;
        table.SetDatabase(&data.database);
        table.SetSQL({QStringLiteral("select * from cconta")});
        table.SetSortedBy({QStringLiteral("[CONTA] ASC")});
        table.Open();
        // Every row is read; an empty table gives an empty list.
        for (table.First(); !table.Eof(); table.Next())
            rows << table.FieldValues(QStringLiteral("NOME")).toString() + u'=' +
                        table.FieldValues(QStringLiteral("CONTA")).toString();
        table.Close();
        if (!was) data.database.SetConnected(false);
        return rows;
    }
    // The register grid's rows as shown, "NAME=CODE".
    static QStringList Grid(const TCadCConta& window) {
        QStringList rows;
        // Reads the grid's model rather than the database, with column 0 as name and column 1 as
        // code, so the result is what the window last showed.
        const QAbstractItemModel* model = window.DBGrid1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, 0).data().toString() + u'=' + model->index(row, 1).data().toString();
        return rows;
    }
    // The entry dialog answered: the name and code typed, then Ok (or Cancel when `ok` is false).
    std::function<int(QDialog&)> Entry(const QString& name, const QString& code, bool ok = true) {
        // The arguments are captured by value because the lambda runs later inside RunModal, after
        // this call has returned.
        return [name, code, ok](QDialog& dialog) {
            // If some other dialog came up, the test fails and the lambda returns Rejected instead
            // of driving the wrong widgets.
            auto* entry = dynamic_cast<TEdCConta*>(&dialog);
            if (!entry) {
                ADD_FAILURE() << "not the entry dialog";
                return int(QDialog::Rejected);
            }
            // The dialog is shown first, so its show-time setup runs before the fields are filled,
            // as it would for a user.
            entry->show();
            entry->Edit1->setText(name);
            entry->ComboBox1->setEditText(code);
            if (ok)
                entry->Button1->click();
            else
                entry->Button2->click();
            // Hiding the dialog stands in for exec() ending; result() is whatever the clicked
            // button left.
            entry->hide();
            return entry->result();
        };
    }
    ScriptedPrompts& Boxes() { return host.billing.prompts; }

    WorkingTableFixture data;
    // Declared after data, so the fixture exists before the host takes its reference.
    FakeAccountCodesHost host{data};
};

// ---- TCodConta

TEST_F(AccountCodeWindowTest, TheSwitchingDialogShowsInOneCodeModeWithTheDatabaseOpen) {
    {
        // Constructing the dialog alone, before any show, connects the database and opens the
        // table.
        TCodConta dialog(host);
        EXPECT_TRUE(data.database.Connected());
        EXPECT_TRUE(host.tables.CContaT.Active());
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), host.Text(0));
        EXPECT_EQ(dialog.GroupBox1->title(), host.Text(1));
        EXPECT_EQ(dialog.RadioButton1->text(), host.Text(2));
        EXPECT_EQ(dialog.RadioButton2->text(), host.Text(3));
        EXPECT_EQ(dialog.GroupBox2->title(), host.Text(11));
        EXPECT_EQ(dialog.Label1->text(), host.Text(4));
        EXPECT_EQ(dialog.Button4->text(), host.Text(5));
        EXPECT_EQ(dialog.Button1->text(), host.GMss(1));
        EXPECT_EQ(dialog.Button2->text(), host.GMss(2));
        EXPECT_EQ(dialog.Button3->text(), host.GMss(3));
        // Guards against a vacuous pass, where an empty caption would equal an unset widget text.
        for (int n : {0, 1, 2, 3, 4, 5, 11}) EXPECT_FALSE(host.Text(n).isEmpty()) << n;
        EXPECT_TRUE(dialog.Button1->isDefault());
        EXPECT_TRUE(dialog.RadioButton1->isChecked());
        EXPECT_FALSE(dialog.Range->isChecked());
        EXPECT_FALSE(dialog.Max->isVisible());
        EXPECT_FALSE(dialog.Label1->isVisible());
        EXPECT_EQ(dialog.Min->currentText(), QString());
        // The code list holds 250 entries, 000 through 249, padded to three digits.
        ASSERT_EQ(dialog.Min->count(), 250);
        EXPECT_EQ(dialog.Min->itemText(0), "000");
        EXPECT_EQ(dialog.Min->itemText(249), "249");
        Grab(dialog, "codconta.png");

        // Shown again after a range and switch off: one-code mode and switch on once more.
        dialog.Range->click();
        // Switched off so the second show can prove that it resets the dialog to on.
        dialog.RadioButton2->setChecked(true);
        dialog.hide();
        // The reset happens on every show, not only the first.
        dialog.show();
        EXPECT_FALSE(dialog.Range->isChecked());
        EXPECT_FALSE(dialog.Max->isVisible());
        EXPECT_TRUE(dialog.RadioButton1->isChecked());
        EXPECT_EQ(dialog.Min->currentText(), QString());
    }
    // Leaving the block destroyed the dialog, which undid the connection it had made.
    EXPECT_FALSE(data.database.Connected()) << "connected by the dialog, disconnected when it goes";
    EXPECT_FALSE(host.tables.CContaT.Active());
}

TEST_F(AccountCodeWindowTest, ADatabaseConnectedBeforeStaysConnected) {
    // When the database is connected before construction, the dialog leaves the connection alone
    // but still closes its table.
    data.database.SetConnected(true);
    { TCodConta dialog(host); }
    EXPECT_TRUE(data.database.Connected());
    EXPECT_FALSE(host.tables.CContaT.Active());
}

TEST_F(AccountCodeWindowTest, TheRangeButtonShowsTheLastCodeFromTheFirst) {
    TCodConta dialog(host);
    dialog.show();
    // An empty first code becomes 000 without leaving range mode.
    dialog.Range->click();
    EXPECT_TRUE(dialog.Range->isChecked());
    // Clicking Range with an empty first code fills it with 000.
    EXPECT_EQ(dialog.Min->currentText(), "000");
    EXPECT_TRUE(dialog.Max->isVisible());
    EXPECT_TRUE(dialog.Label1->isVisible());
    EXPECT_EQ(dialog.Max->count(), 250);
    // Entering range mode moves the focus to the last-code box.
    EXPECT_EQ(dialog.focusWidget(), dialog.Max);
    Grab(dialog, "codconta-range.png");

    // Up again: one-code mode, the focus on the first code.
    dialog.Range->click();
    EXPECT_FALSE(dialog.Max->isVisible());
    EXPECT_FALSE(dialog.Label1->isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.Min);

    // Typing into the first code leaves range mode; letters vanish as they are typed.
    dialog.Min->lineEdit()->clear();
    // insert, unlike setText, goes through the digit filter as typing would, so the letter is
    // dropped and 12 remains.
    dialog.Min->lineEdit()->insert(QStringLiteral("1a2"));
    EXPECT_EQ(dialog.Min->currentText(), "12");
    dialog.Range->click();
    // The last-code list starts at the first code: with 12 first, 250 - 12 = 238 entries remain,
    // 012 through 249.
    EXPECT_EQ(dialog.Max->count(), 250 - 12);
    EXPECT_EQ(dialog.Max->currentText(), "012") << "Max starts equal to Min";
    dialog.Max->lineEdit()->clear();
    dialog.Max->lineEdit()->insert(QStringLiteral("x20"));
    EXPECT_EQ(dialog.Max->currentText(), "20");
    EXPECT_TRUE(dialog.Range->isChecked()) << "a change of Max stays in range mode";
    // Any edit to the first code, even one appended digit, leaves range mode and hides the
    // last-code box.
    dialog.Min->lineEdit()->insert(QStringLiteral("3"));
    EXPECT_FALSE(dialog.Range->isChecked());
    EXPECT_FALSE(dialog.Max->isVisible());

    // A first code above 249: the last-code box is shown empty.
    dialog.Min->setEditText(QStringLiteral("300"));
    dialog.Range->click();
    EXPECT_TRUE(dialog.Max->isVisible());
    EXPECT_EQ(dialog.Max->count(), 0);
}

// One row of the apply table. on picks the first radio button, range clicks Range before Max is
// filled, and packed is the expected hex of the first queued command.
struct ApplyCase {
    const char* name;
    bool on;
    bool range;
    const char* min;
    const char* max;
    const char* packed; // null: refused, nothing queued
};

TEST_F(AccountCodeWindowTest, OnlyRegisteredCodesReachTheQueue) {
    // Only 005 to 009 exist, so a range passes only when every code in it is registered; 5 to 10
    // fails on 010.
    Register({{"005", "Cinco"}, {"006", "Seis"}, {"007", "Sete"}, {"008", "Oito"}, {"009", "Nove"}});
    // Each accepted case queues exactly two commands; each refused one queues none and shows one
    // error box.
    const ApplyCase cases[] = {
        {"code 7 on", true, false, "7", "", "1B 4A A7"},
        {"code 7 off", false, false, "007", "", "1B 5A A7"},
        {"range 5-9 on", true, true, "5", "9", "1B 1A A5 AA 90"},
        {"range 5-9 off", false, true, "5", "9", "1B 2A A5 AA 90"},
        {"range 5-10 stops at 010", true, true, "5", "10", nullptr},
        {"code 4 is not registered", true, false, "4", "", nullptr},
        {"empty box is code 000, not registered", true, false, "", "", nullptr},
        {"backwards range 10-5", true, true, "10", "5", nullptr},
        {"backwards range 9-5 of registered codes", true, true, "9", "5", nullptr},
        {"code 300", true, false, "300", "", nullptr},
        {"range from 300", true, true, "300", "", nullptr},
    };
    for (const ApplyCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The queue and boxes are cleared and a fresh dialog is built for each row, so no state
        // carries from one case to the next.
        host.queued.clear();
        Boxes().boxes.clear();
        TCodConta dialog(host);
        dialog.show();
        (row.on ? dialog.RadioButton1 : dialog.RadioButton2)->setChecked(true);
        dialog.Min->setEditText(QString::fromLatin1(row.min));
        if (row.range) {
            // Range is clicked before Max is set, because the click refills Max from Min.
            dialog.Range->click();
            dialog.Max->setEditText(QString::fromLatin1(row.max));
        }
        dialog.Button1->click();
        if (row.packed) {
            // The expected order is command 35 with the packed bytes and tag 2, then command 34
            // with one zero byte and tag 0.
            EXPECT_EQ(host.queued, (std::vector<Queued>{{35, Hex(row.packed), 2}, {34, Hex("00"), 0}}));
            EXPECT_TRUE(Boxes().boxes.empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << "a successful Ok closes the dialog";
            EXPECT_FALSE(dialog.isVisible());
        } else {
            EXPECT_TRUE(host.queued.empty());
            ASSERT_EQ(Boxes().boxes.size(), 1u);
            EXPECT_EQ(Boxes().boxes[0].kind, Kind::Error);
            EXPECT_EQ(Boxes().boxes[0].text, host.Text(6));
            EXPECT_EQ(Boxes().boxes[0].caption, "Rudavi");
            EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
            // A refusal puts the focus on Cadastre, where the missing code can be registered.
            EXPECT_EQ(dialog.focusWidget(), dialog.Button4) << "the focus on Cadastre";
        }
    }
    // Keeps the error-text comparison from passing on two empty strings.
    EXPECT_FALSE(host.Text(6).isEmpty());
}

// Button3 applies without closing the dialog; each apply queues its own pair of commands.
TEST_F(AccountCodeWindowTest, AplicaKeepsTheDialogOpenForTheNextCode) {
    Register({{"007", "Sete"}, {"120", "Cento e vinte"}});
    TCodConta dialog(host);
    dialog.show();
    dialog.Min->setEditText(QStringLiteral("7"));
    dialog.Button3->click();
    EXPECT_TRUE(dialog.isVisible());
    // The second code is sent off, switched between applies in the same open dialog.
    dialog.RadioButton2->setChecked(true);
    dialog.Min->setEditText(QStringLiteral("120"));
    dialog.Button3->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(
        host.queued,
        (std::vector<Queued>{
            {35, Hex("1B 4A A7"), 2}, {34, Hex("00"), 0}, {35, Hex("1B 51 2A"), 2}, {34, Hex("00"), 0}}));
    // Cancel sends nothing more.
    dialog.Button2->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(host.queued.size(), 4u);
    EXPECT_TRUE(Boxes().boxes.empty());
}

TEST_F(AccountCodeWindowTest, CadastreOpensTheRegisterAndLeavesTheBoxes) {
    TCodConta dialog(host);
    dialog.show();
    dialog.Min->setEditText(QStringLiteral("7"));
    bool opened = false;
    // The script for the register window pushes the entry script to the front so it runs next,
    // then adds through Button1 and closes with Button4.
    host.modals.push_back([&](QDialog& window) {
        opened = dynamic_cast<TCadCConta*>(&window) != nullptr;
        // Registered from the register: Ok afterwards sends the code.
        host.modals.push_front(Entry(QStringLiteral("Sete"), QStringLiteral("7")));
        window.show();
        static_cast<TCadCConta&>(window).Button1->click();
        static_cast<TCadCConta&>(window).Button4->click();
        return window.result();
    });
    dialog.Button4->click();
    EXPECT_TRUE(opened);
    // The first code typed before Cadastre survives the round trip through the register.
    EXPECT_EQ(dialog.Min->currentText(), "7");
    // Both scripts were consumed, so exactly the register and one entry dialog ran.
    EXPECT_TRUE(host.modals.empty());
    // 007 is now registered, so Ok queues the commands where it would have refused before.
    dialog.Button1->click();
    EXPECT_EQ(host.queued, (std::vector<Queued>{{35, Hex("1B 4A A7"), 2}, {34, Hex("00"), 0}}));
}

// ---- TCadCConta and TEdCConta

class RegisterWindowTest : public AccountCodeWindowTest {
protected:
    // The register tests open the window with the database already connected and the table open.
    // The destructor closes both tables and disconnects.
    RegisterWindowTest() {
        data.database.SetConnected(true);
        host.tables.CContaT.Open();
    }
    ~RegisterWindowTest() override {
        host.tables.CContaQuery.Close();
        host.tables.CContaT.Close();
        data.database.SetConnected(false);
    }
};

TEST_F(RegisterWindowTest, TheRegisterListsTheCodesByName) {
    Register({{"007", "Vendas"}, {"003", "Compras"}, {"120", "Almoxarifado"}});
    TCadCConta window(host);
    window.show();
    EXPECT_EQ(window.windowTitle(), host.Text(0));
    EXPECT_EQ(window.Button1->text(), host.Text(7));
    EXPECT_EQ(window.Button2->text(), host.Text(8));
    EXPECT_EQ(window.Button3->text(), host.Text(9));
    EXPECT_EQ(window.Button4->text(), host.GMss(1));
    // The header names come from the model's column names.
    EXPECT_EQ(window.HeaderControl1->model()->headerData(0, Qt::Horizontal).toString(), "nome");
    EXPECT_EQ(window.HeaderControl1->model()->headerData(1, Qt::Horizontal).toString(), "conta");
    EXPECT_GE(window.HeaderControl1->sectionSize(0), TCadCConta::kNameWidth);
    EXPECT_GE(window.HeaderControl1->sectionSize(1), TCadCConta::kCodeWidth);
    // The grid's own header stays hidden; HeaderControl1 is the header that is shown, with its
    // sections at least the kNameWidth and kCodeWidth widths.
    EXPECT_FALSE(window.DBGrid1->horizontalHeader()->isVisible());
    // Rows are shown in name order although they were inserted out of order.
    EXPECT_EQ(Grid(window), (QStringList{"Almoxarifado=120", "Compras=003", "Vendas=007"}));
    EXPECT_TRUE(window.Button2->isEnabled());
    EXPECT_TRUE(window.Button3->isEnabled());
    Grab(window, "cadcconta.png");
    window.Button4->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Ok closes the register window but leaves the query open for the caller.
    EXPECT_TRUE(host.tables.CContaQuery.Active()) << "the main window's query stays open";
}

TEST_F(RegisterWindowTest, AnEntryIsPaddedAndChecked) {
    TCadCConta window(host);
    window.show();
    EXPECT_FALSE(window.Button2->isEnabled()) << "an empty register offers no delete";
    EXPECT_FALSE(window.Button3->isEnabled());

    host.modals.push_back(Entry(QStringLiteral("Vendas"), QStringLiteral("5")));
    window.Button1->click();
    // An empty code is padded and stored as 000.
    host.modals.push_back(Entry(QStringLiteral("Geral"), QString()));
    window.Button1->click();
    // Stored sorts by code and the grid by name; here both orders happen to agree.
    EXPECT_EQ(Stored(), (QStringList{"Geral=000", "Vendas=005"}));
    EXPECT_EQ(Grid(window), (QStringList{"Geral=000", "Vendas=005"}));
    EXPECT_TRUE(window.Button2->isEnabled());
    EXPECT_TRUE(window.Button3->isEnabled());
    EXPECT_TRUE(Boxes().boxes.empty());

    // The entry's faults: the box, the focus on the field, the dialog open, nothing written.
    struct Fault {
        const char* name;
        QString entryName, code;
        int text;
        bool onName;
    };
    const Fault faults[] = {
        {"empty name", QString(), QStringLiteral("7"), 12, true},
        {"code 250", QStringLiteral("Fora"), QStringLiteral("250"), 13, false},
        {"code 999", QStringLiteral("Fora"), QStringLiteral("999"), 13, false},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        Boxes().boxes.clear();
        bool stayedOpen = false;
        QWidget* focus = nullptr;
        QString padded;
        // Captured by reference, because the lambda runs inside the Button1 click below, while
        // fault and these locals are still alive.
        host.modals.push_back([&](QDialog& dialog) {
            auto& entry = static_cast<TEdCConta&>(dialog);
            entry.show();
            entry.Edit1->setText(fault.entryName);
            entry.ComboBox1->setEditText(fault.code);
            entry.Button1->click();
            stayedOpen = entry.isVisible();
            focus = entry.focusWidget();
            // The code box is padded even when the entry is refused; it is compared with
            // AccountCodeText of the typed code.
            padded = entry.ComboBox1->currentText();
            EXPECT_EQ(focus, fault.onName ? static_cast<QWidget*>(entry.Edit1) : entry.ComboBox1);
            // Cancel after the refused Ok ends the entry without writing anything.
            entry.Button2->click();
            return entry.result();
        });
        window.Button1->click();
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(padded, AccountCodeText(fault.code));
        ASSERT_EQ(Boxes().boxes.size(), 1u);
        EXPECT_EQ(Boxes().boxes[0].kind, Kind::Error);
        EXPECT_EQ(Boxes().boxes[0].text, host.Text(fault.text));
        EXPECT_FALSE(host.Text(fault.text).isEmpty());
        EXPECT_EQ(Stored(), (QStringList{"Geral=000", "Vendas=005"}));
    }
}

TEST_F(RegisterWindowTest, TheEntryDialogKeepsDigitsOnlyAndStartsEmptyForANewEntry) {
    TEdCConta entry(host);
    // The entry's code list also holds the 250 padded codes, built at construction before any
    // show.
    ASSERT_EQ(entry.ComboBox1->count(), 250);
    EXPECT_EQ(entry.ComboBox1->itemText(7), "007");
    entry.show();
    EXPECT_EQ(entry.windowTitle(), host.Text(0));
    EXPECT_EQ(entry.Label1->text(), host.Text(10));
    EXPECT_EQ(entry.Label2->text(), host.Text(11));
    EXPECT_EQ(entry.Button1->text(), host.GMss(1));
    EXPECT_EQ(entry.Button2->text(), host.GMss(2));
    EXPECT_EQ(entry.Edit1->text(), QString());
    EXPECT_EQ(entry.ComboBox1->currentText(), QString());
    EXPECT_EQ(entry.focusWidget(), entry.Edit1);
    // Names are limited to 25 characters.
    EXPECT_EQ(entry.Edit1->maxLength(), 25);
    entry.ComboBox1->lineEdit()->insert(QStringLiteral("a1b"));
    entry.ComboBox1->lineEdit()->setCursorPosition(0);
    // A letter typed at the start is dropped and the caret stays after the digits, so "a1b" and
    // then "x" leave "1" with the caret at 1.
    entry.ComboBox1->lineEdit()->insert(QStringLiteral("x"));
    EXPECT_EQ(entry.ComboBox1->currentText(), "1");
    EXPECT_EQ(entry.ComboBox1->lineEdit()->cursorPosition(), 1) << "the caret at the end";
    Grab(entry, "edcconta.png");
}

TEST_F(RegisterWindowTest, AddingARegisteredCodeReplacesItsName) {
    Register({{"007", "Vendas"}});
    TCadCConta window(host);
    window.show();
    // "07" pads to 007, which matches the existing code, so that row takes the new name instead of
    // a second row being added.
    host.modals.push_back(Entry(QStringLiteral("Diretoria"), QStringLiteral("07")));
    window.Button1->click();
    EXPECT_EQ(Stored(), (QStringList{"Diretoria=007"}));
    EXPECT_EQ(Grid(window), (QStringList{"Diretoria=007"}));
}

TEST_F(RegisterWindowTest, ChangingToATakenCodeLeavesOneRow) {
    Register({{"003", "Compras"}, {"007", "Vendas"}, {"100", "Zelador"}});
    TCadCConta window(host);
    window.show();
    // Locating the row on the shared query selects it for the change button.
    ASSERT_TRUE(host.tables.CContaQuery.Locate(QStringLiteral("CONTA"), QStringLiteral("003")));
    std::pair<QString, QString> shown;
    host.modals.push_back([&](QDialog& dialog) {
        auto& entry = static_cast<TEdCConta&>(dialog);
        // The change opens the entry with Mode 1 and the fields filled in from the selected row.
        EXPECT_EQ(entry.Mode, 1);
        entry.show();
        shown = {entry.Edit1->text(), entry.ComboBox1->currentText()};
        // Once the filled-in values are read, the Entry helper does the typing and the Ok.
        return Entry(QStringLiteral("Compras e vendas"), QStringLiteral("7"))(dialog);
    });
    window.Button3->click();
    EXPECT_EQ(shown, (std::pair<QString, QString>{"Compras", "003"})) << "the change starts from the row";
    // Changing 003 to the taken 007 replaced Vendas and removed the old 003 row, leaving one row
    // per code.
    EXPECT_EQ(Stored(), (QStringList{"Compras e vendas=007", "Zelador=100"}));
    EXPECT_EQ(Grid(window), (QStringList{"Compras e vendas=007", "Zelador=100"}));
}

TEST_F(RegisterWindowTest, AChangeWhoseOldRowVanishedLosesNothing) {
    Register({{"003", "Compras"}, {"007", "Vendas"}});
    TCadCConta window(host);
    window.show();
    ASSERT_TRUE(host.tables.CContaQuery.Locate(QStringLiteral("CONTA"), QStringLiteral("003")));
    host.modals.push_back([&](QDialog& dialog) {
        // Meanwhile the old row goes.
        data.database.Execute(QStringLiteral("delete from cconta where CONTA = '003'"));
        return Entry(QStringLiteral("Compras e vendas"), QStringLiteral("7"))(dialog);
    });
    window.Button3->click();
    // With the old row gone, the change writes nothing: 007 keeps its name and 003 is not
    // recreated.
    EXPECT_EQ(Stored(), (QStringList{"Vendas=007"}));
    EXPECT_EQ(Grid(window), (QStringList{"Vendas=007"}));
}

TEST_F(RegisterWindowTest, DeletingAsksAndTheLastRowTakesDeleteAndEditAway) {
    Register({{"003", "Compras"}, {"007", "Vendas"}});
    TCadCConta window(host);
    window.show();
    ASSERT_TRUE(host.tables.CContaQuery.Locate(QStringLiteral("CONTA"), QStringLiteral("007")));
    // No: nothing goes.
    Boxes().answers = {false};
    window.Button2->click();
    ASSERT_EQ(Boxes().boxes.size(), 1u);
    EXPECT_EQ(Boxes().boxes[0].kind, Kind::Question);
    // The question text is the row's name, a C before its code, a blank line, then language text
    // 14.
    EXPECT_EQ(Boxes().boxes[0].text, "Vendas, C007\r\n\r\n" + host.Text(14));
    EXPECT_EQ(Boxes().boxes[0].caption, "Rudavi");
    EXPECT_FALSE(host.Text(14).isEmpty());
    EXPECT_EQ(Stored(), (QStringList{"Compras=003", "Vendas=007"}));
    // Cancel in an add: nothing is written.
    host.modals.push_back(Entry(QStringLiteral("Outra"), QStringLiteral("9"), false));
    window.Button1->click();
    EXPECT_EQ(Stored(), (QStringList{"Compras=003", "Vendas=007"}));

    // Two Yes answers, one for each of the two deletes that follow.
    Boxes().answers = {true, true};
    // Selects 007 again, so the first delete takes Vendas.
    ASSERT_TRUE(host.tables.CContaQuery.Locate(QStringLiteral("CONTA"), QStringLiteral("007")));
    window.Button2->click();
    EXPECT_EQ(Stored(), (QStringList{"Compras=003"}));
    EXPECT_EQ(Grid(window), (QStringList{"Compras=003"}));
    // One row remains, so delete stays enabled; the next delete takes the current row, 003.
    EXPECT_TRUE(window.Button2->isEnabled());
    window.Button2->click();
    EXPECT_EQ(Stored(), QStringList{});
    EXPECT_EQ(Grid(window), QStringList{});
    // With no row left, delete and change are both disabled.
    EXPECT_FALSE(window.Button2->isEnabled());
    EXPECT_FALSE(window.Button3->isEnabled());

    // A cancelled add on the empty register leaves them off.
    host.modals.push_back(Entry(QStringLiteral("Outra"), QStringLiteral("9"), false));
    // A cancelled add on the empty register does not enable them again.
    window.Button1->click();
    EXPECT_FALSE(window.Button2->isEnabled());
    EXPECT_FALSE(window.Button3->isEnabled());
    Grab(window, "cadcconta-empty.png");
}

} // namespace
} // namespace rudavi::test
