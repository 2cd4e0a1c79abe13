// The main window as the configuration editors see it: the image, the link's view and the texts are
// the window's own; the prompts, the modal runner and the console's redraws are the window's services;
// and the "Configuração do Pabx" menu is offered from the start and follows the link's rules.
#include "MainWindowFixture.h"
#include "editors/TFidelidade.h"
#include "editors/TOpcoes.h"
#include "editors/TPlacas.h"
#include "editors/TTroncoFeixe.h"
#include "link/ConsoleViews.h"
#include "link/PabxLink.h"
#include "settings/LangText.h"
#include "shell/MainWindowEditorContext.h"
#include "shell/MainWindowServices.h"
#include "shell/TCfg_Ini.h"
#include "support/LinkStates.h"
#include "support/NullLinkHost.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace rudavi::test {
namespace {

// The console's windows as a record of what they were asked.
struct RecordingViews : ConsoleViews {
    void RedrawExtension(int code) override { calls << QStringLiteral("extension %1").arg(code); }
    void RedrawTrunk(int trunk) override { calls << QStringLiteral("trunk %1").arg(trunk); }
    void RefreshQueue() override { calls << QStringLiteral("queue"); }
    void RefreshHuntGroupBoards() override { calls << QStringLiteral("hunt groups"); }
    void RefreshHuntGroupBoard(int group) override { calls << QStringLiteral("hunt group %1").arg(group); }
    void SaveAllWindowPositions(bool rebuildBoards) override {
        calls << QStringLiteral("save positions %1").arg(rebuildBoards);
    }
    void DrawBoardsPicture() override { calls << QStringLiteral("boards picture"); }
    QStringList calls;
};

TEST(MainWindowEditorContext, TheConsoleHooksWriteTheStateTablesAndReachTheViews) {
    PabxConfig config;
    StateTables tables;
    RecordingViews views;
    ScriptedPrompts prompts;
    const LangText lang{ProgramFolder(QString())}; // never opened: every text is empty
    const std::function<int(QDialog&)> runModal;
    const MainWindowServices services(lang, runModal);
    MainWindowEditorContext context(
        {.config = config, .tables = tables, .console = views, .prompts = prompts, .services = services});

    context.SetExtensionDisplayState(200, 1);
    context.SetExtensionDisplayState(201, 1); // past the table: nothing
    context.SetExtensionDisplayState(-1, 1);
    context.SetTrunkDisplayState(63, 23);
    context.SetTrunkDisplayState(64, 15);
    context.RedrawExtension(200);
    context.RedrawTrunk(63);
    context.SaveAllWindowPositions(true);
    context.DrawBoardsPicture();

    StateTables expected;
    expected.ExtensionStateTable[200].state = 1;
    expected.TrunkStateTable[63] = 23;
    EXPECT_EQ(tables.ExtensionStateTable, expected.ExtensionStateTable);
    EXPECT_EQ(tables.TrunkStateTable, expected.TrunkStateTable);
    EXPECT_EQ(views.calls, QStringList({"extension 200", "trunk 63", "save positions 1", "boards picture"}));
    // Without a link and without texts the views are empty.
    EXPECT_FALSE(context.Link().present);
    EXPECT_EQ(context.Link().boardTypes[15], 255);
    EXPECT_TRUE(context.GetLangText(0, LangSection::Range).isEmpty());
    EXPECT_EQ(&context.Config(), &config);
    EXPECT_EQ(&context.EditorPrompts(), &prompts);
}

class EditorContextTest : public MainWindowFixture {};

TEST_F(EditorContextTest, TheWindowLendsItsImageLinkTextsPromptsAndModalRunner) {
    SetUpStation();
    TMainForm& form = Start();
    EditorContext& context = form.Editors();
    EXPECT_EQ(&context.Config(), &form.Config());
    EXPECT_EQ(&context.EditorPrompts(), &prompts_);
    EXPECT_EQ(context.GetLangText(4, LangSection::Range), form.Lang().GetLangText(4, LangSection::Range));
    EXPECT_FALSE(context.GetLangText(4, LangSection::Range).isEmpty());
    EXPECT_FALSE(context.Link().present);

    SinkPort port;
    form.LinkControl().SetLink(form.LinkControl().NewLink(&port, 5));
    PabxLink& link = *form.LinkControl().Link();
    link.GoOnLine();
    link.TakeIdentification(31);
    TakeFamilyFlags(link, {1, 0, 1, 0, 1, 1});
    std::array<uint8_t, 16> boards;
    boards.fill(255);
    boards[0] = 8;
    boards[3] = 5;
    TakeBoardTypes(link, boards);
    const EditorLinkView view = context.Link();
    EXPECT_TRUE(view.present);
    EXPECT_EQ(view.onLine, 1);
    EXPECT_EQ(view.variant, 31u);
    EXPECT_EQ(view.familyFlags, (std::array<uint8_t, 5>{1, 0, 1, 0, 1}));
    EXPECT_EQ(view.boardTypes, link.BoardTypes());

    // The editors show their dialogs through the window's runner, also one replaced after the start.
    QDialog dialog;
    EXPECT_EQ(context.RunModal(dialog), 1);
    EXPECT_EQ(modal_, &dialog);
    form.RunModal = [](QDialog&) { return 2; };
    EXPECT_EQ(context.RunModal(dialog), 2);

    context.SetExtensionDisplayState(7, 1);
    context.SetTrunkDisplayState(2, 15);
    EXPECT_EQ(form.Tables().ExtensionStateTable[7].state, 1u);
    EXPECT_EQ(form.Tables().TrunkStateTable[2], 15u);
    form.LinkControl().SetLink(nullptr);
    EXPECT_FALSE(context.Link().present);
}

TEST_F(EditorContextTest, TheEditorsMenuIsOfferedFromTheStartAndFollowsTheLink) {
    SetUpStation();
    TMainForm& form = Start();
    QAction* menu = form.MenuItem("ConfiguraodoPabx1");
    // The default image is loaded at the start: the editors' menu opens before any link.
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(menu->property("built").toBool());
    // An editor without an opener stays disabled; registering its opener offers it.
    QAction* operadora = form.MenuItem("Operadora1");
    EXPECT_TRUE(operadora->isEnabled());
    form.Windows().RegisterDialog(ModalDialog::Fidelidade, nullptr);
    EXPECT_FALSE(operadora->isEnabled());
    int opened = 0;
    form.Windows().RegisterDialog(ModalDialog::Fidelidade, [&](QWidget* parent) {
        ++opened;
        return std::make_unique<QDialog>(parent);
    });
    EXPECT_TRUE(operadora->isEnabled());
    // The boards dialog, the options and the trunks and trunk-groups editor are registered with the window.
    QAction* placas = form.MenuItem("ConfiguraPlacas1");
    EXPECT_TRUE(placas->isEnabled());
    EXPECT_TRUE(form.MenuItem("Opes1")->isEnabled());
    EXPECT_TRUE(form.MenuItem("TroncoseFeixes1")->isEnabled());
    operadora->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_NE(modal_, nullptr);

    // The link going down withdraws the menu; an attendant station's link-up offers it again.
    form.UpdateMenusForLinkState();
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(menu->property("linkEnabled").toBool());
    SinkPort port;
    form.LinkControl().SetLink(form.LinkControl().NewLink(&port, 0));
    ASSERT_EQ(form.Config().ExtensionCode(0), 0); // slot 0 holds the attendant's code
    form.LinkControl().Link()->GoOnLine();
    Identified(*form.LinkControl().Link());
    form.UpdateServiceMenus();
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(placas->isEnabled());
    form.UpdateMenusForLinkState();
    EXPECT_FALSE(menu->isEnabled());
    form.LinkControl().SetLink(nullptr);
}

TEST_F(EditorContextTest, TheTrunksAndTrunkGroupsItemOpensItsEditorOverTheWindowsImage) {
    SetUpStation();
    TMainForm& form = Start();
    QAction* item = form.MenuItem("TroncoseFeixes1");
    ASSERT_TRUE(item->isEnabled());
    QWidget* owner = nullptr;
    QString title;
    int trunks = 0;
    form.RunModal = [&](QDialog& dialog) {
        auto* editor = dynamic_cast<TTroncoFeixe*>(&dialog);
        EXPECT_NE(editor, nullptr);
        owner = dialog.parentWidget();
        if (editor) {
            editor->show();
            title = editor->windowTitle();
            trunks = editor->TrunkSelector()->count();
        }
        return 2;
    };
    item->trigger();
    EXPECT_EQ(owner, &form);
    EXPECT_EQ(title, form.Lang().GetLangText(0, LangSection::PrgCfgTf));
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(trunks, form.Config().TrunkCount());
}

TEST_F(EditorContextTest, TheBoardsItemOpensItsDialogOverTheWindowsImage) {
    SetUpStation();
    TMainForm& form = Start();
    QAction* item = form.MenuItem("ConfiguraPlacas1");
    ASSERT_TRUE(item->isEnabled());
    QWidget* owner = nullptr;
    QString title;
    int lists = 0;
    form.RunModal = [&](QDialog& dialog) {
        auto* boards = dynamic_cast<TPlacas*>(&dialog);
        EXPECT_NE(boards, nullptr);
        owner = dialog.parentWidget();
        if (boards) {
            boards->show();
            title = boards->windowTitle();
            for (int s = 0; s < board_slots::kSlotCount; ++s) lists += boards->SlotList(s)->isVisible();
            boards->CancelButton()->click();
        }
        return 2;
    };
    item->trigger();
    EXPECT_EQ(owner, &form);
    EXPECT_EQ(title, form.Lang().GetLangText(0, LangSection::PrgCfgPl));
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(lists, form.Config().BoardSlotCount());
}

// The general options window is made with the windows kept for the run and shown by its item each
// time; a new first-digit table renumbers the station's own extension in the settings file, in the
// settings in force and in the settings dialog.
TEST_F(EditorContextTest, TheOptionsItemShowsTheOptionsWindowKeptForTheRun) {
    SetUpStation("[CFG]\nPabx=130\nLanguage=0\nrede=0\nid=205\n");
    TMainForm& form = Start();
    QAction* item = form.MenuItem("Opes1");
    ASSERT_TRUE(item->isEnabled());
    ASSERT_NE(form.OptionsDialog(), nullptr);
    ASSERT_EQ(form.Config().RenumberFirstDigit("205"), "205"); // the default image's identity table
    std::vector<QDialog*> shown;
    QString title;
    QString stationId;
    form.RunModal = [&](QDialog& dialog) {
        shown.push_back(&dialog);
        auto* options = dynamic_cast<TOpcoes*>(&dialog);
        EXPECT_NE(options, nullptr);
        if (!options) return 2;
        options->show();
        title = options->windowTitle();
        stationId = options->SettingsIdText();
        // The dialled 2 and 5 change places.
        options->Pages()->setCurrentIndex(TOpcoes::Misc);
        options->FirstDigit(1)->setText("5");
        options->FirstDigit(4)->setText("2");
        options->OkButton()->click();
        EXPECT_FALSE(options->isVisible());
        return 1;
    };
    item->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], form.OptionsDialog());
    EXPECT_EQ(shown[0]->parentWidget(), &form);
    EXPECT_EQ(title, form.Lang().GetLangText(0, LangSection::PrgCfgOp));
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(stationId, "205");
    EXPECT_EQ(form.Config().RenumberFirstDigit("205"), "505");
    EXPECT_EQ(TIniFile(StationSettings::FileName(form.Folder())).ReadString("CFG", "id", ""), "505");
    EXPECT_EQ(form.Settings().Id, "505");
    EXPECT_EQ(form.Shell().StationId(), "505");
    // The settings dialog reads it at its showing.
    ASSERT_NE(form.SettingsDialog(), nullptr);
    form.SettingsDialog()->show();
    EXPECT_EQ(form.SettingsDialog()->Edit1->text(), "505");
    form.SettingsDialog()->hide();

    // The same window again, its station number taken back to the number plan's digits.
    form.RunModal = [&](QDialog& dialog) {
        shown.push_back(&dialog);
        if (auto* options = dynamic_cast<TOpcoes*>(&dialog)) {
            options->hide();
            options->show();
            stationId = options->SettingsIdText();
            options->hide();
        }
        return 2;
    };
    item->trigger();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_EQ(stationId, "205");
}

TEST_F(EditorContextTest, TheCarrierRoutingItemOpensItsDialogOverTheWindowsImage) {
    SetUpStation();
    TMainForm& form = Start();
    QAction* item = form.MenuItem("Operadora1");
    ASSERT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->property("built").toBool());
    form.Config().SetRoutingEnabled(1);
    form.Config().SetCarrierCode(1, 41);
    QWidget* owner = nullptr;
    QString title, code;
    bool routingOn = false;
    int runs = 0;
    form.RunModal = [&](QDialog& dialog) {
        ++runs;
        auto* editor = dynamic_cast<TFidelidade*>(&dialog);
        EXPECT_NE(editor, nullptr);
        owner = dialog.parentWidget();
        if (editor) {
            editor->show();
            title = editor->windowTitle();
            code = editor->CarrierCode(1)->text();
            routingOn = editor->RoutingOn()->isChecked();
        }
        return 2;
    };
    item->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(owner, &form);
    EXPECT_EQ(title, form.Lang().GetLangText(0, LangSection::PrgCfgOr));
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(code, "41");
    EXPECT_TRUE(routingOn);
}

// The digital trunk dialog reads "Argent" through the window at every show: the window's context
// reads the machine-wide setting again at each call.
TEST_F(EditorContextTest, TheSettingArgentIsReadAgainAtEachCall) {
    SetUpStation();
    TMainForm& form = Start();
    const EditorContext& context = form.Editors();
    EXPECT_FALSE(context.ArgentSetting()) << "absent";
    struct Case {
        const char* name;
        QVariant value;
        bool on;
    } cases[] = {{"true", QVariant(true), true},
                 {"zero", QVariant(0), false},
                 {"one", QVariant(1), true},
                 {"text", QVariant("maybe"), false},
                 {"true as text", QVariant("true"), true},
                 {"false", QVariant(false), false}};
    for (const Case& c : cases) {
        WriteArgent(c.value);
        EXPECT_EQ(context.ArgentSetting(), c.on) << c.name;
    }
}

} // namespace
} // namespace rudavi::test
