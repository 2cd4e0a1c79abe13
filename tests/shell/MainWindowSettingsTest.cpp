// The settings dialog inside the main window: a new station is set up from it at the first show (and
// nothing else of the show runs), the settings menu item and its tool button open it and the menus
// follow the model chosen, a language chosen translates the main menu at once, and the loop-back
// test started from it reads the main window's port through its received-data event (a
// pseudo-terminal plays the plug). The modal runs are scripted through the window's RunModal.
#include "MainWindowFixture.h"

#include "settings/LangText.h"
#include "settings/LanguageTexts.h"
#include "settings/TIniFile.h"
#include "shell/MainMenuItems.h"
#include "shell/TCfg_Ini.h"
#include "shell/TTesteLoop.h"
#include "support/ManualIntervalTimer.h"
#include "support/PtyPair.h"
#include "support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace rudavi;
using namespace rudavi::test;

namespace {

using Kind = ScriptedPrompts::Kind;

class MainWindowSettingsTest : public MainWindowFixture {
protected:
    static TCfg_Ini& Dialog(QDialog& dialog) {
        auto* settings = qobject_cast<TCfg_Ini*>(&dialog);
        EXPECT_NE(settings, nullptr);
        return *settings;
    }
    TIniFile SettingsFile() const { return TIniFile(Path("ini/rudavi.ini")); }
    bool Model72Menus(TMainForm& form) const {
        const bool importShown = form.MenuItem(QString::fromLatin1(kModel72OnlyItem))->isVisible();
        bool consoleHidden = true;
        for (const char* item : Model72HiddenItems())
            consoleHidden = consoleHidden && !form.MenuItem(QString::fromLatin1(item))->isVisible();
        EXPECT_EQ(importShown, consoleHidden) << "the model's menus are half applied";
        return importShown;
    }
};

TEST_F(MainWindowSettingsTest, ANewStationIsSetUpFromTheDialogAtTheFirstShow) {
    // No settings file and no network database. Whether the user confirms or cancels, the first show
    // neither checks Net.mdb nor opens the link, even with "open the link at start" ticked.
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        QFile::remove(Path("ini/rudavi.ini"));
        prompts_.boxes.clear();
        TMainForm& form = Start();
        int shown = 0;
        onModal_ = [&](QDialog& dialog) {
            ++shown;
            TCfg_Ini& d = Dialog(dialog);
            ASSERT_EQ(&d, form.SettingsDialog());
            d.show();
            EXPECT_EQ(d.PabxBox->currentIndex(), -1);
            d.PabxBox->setCurrentIndex(2); // QM-72
            d.PabxBoxChange();
            d.ComRede->setChecked(false); // one station wired to the exchange
            d.CheckBox2->setChecked(true);
            d.SerialComboBox1->SetText(QStringLiteral("/dev/ttyRudaviFirstRun"));
            confirm ? d.Button1Click() : d.Button2Click();
            EXPECT_FALSE(d.isVisible());
        };
        form.show();
        QApplication::processEvents();

        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(prompts_.boxes.empty()); // no word about Net.mdb
        EXPECT_FALSE(form.FormClosed());
        EXPECT_EQ(terminated_, 0);
        EXPECT_EQ(form.LinkControl().Link(), nullptr);
        EXPECT_FALSE(form.LinkControl().Timer1.isActive());
        EXPECT_FALSE(QFile::exists(Path("Net.mdb")));
        // The model acts as soon as it is chosen, and its menus follow.
        EXPECT_EQ(form.Config().Model(), 72);
        EXPECT_TRUE(Model72Menus(form));
        EXPECT_EQ(QFile::exists(Path("ini/rudavi.ini")), confirm);
        if (confirm) {
            EXPECT_EQ(SettingsFile().ReadInteger("CFG", "Pabx", 0), 72);
            EXPECT_TRUE(SettingsFile().ReadBool("CFG", "abrircom", false));
            EXPECT_EQ(form.Settings().SerialMaster, 1);
            // The port chosen is the one the link opens next.
            EXPECT_EQ(form.LinkControl().ComPort1.Port(), "/dev/ttyRudaviFirstRun");
            EXPECT_EQ(form.StatusPanelText(0), "QM-72 / 42");
        } else {
            EXPECT_EQ(form.Settings().SerialMaster, 0);
            EXPECT_NE(form.LinkControl().ComPort1.Port(), "/dev/ttyRudaviFirstRun");
        }
        form_.reset();
    }
}

TEST_F(MainWindowSettingsTest, TheSettingsMenuAndItsToolButtonOpenTheDialogAndTheMenusFollowTheModel) {
    SetUpStation("[CFG]\nPabx=130\nLanguage=0\nrede=0\nServer=1\n");
    TMainForm& form = Start();
    form.show();
    QApplication::processEvents();
    QAction* item = form.MenuItem(QStringLiteral("ConfiguraRudavi1"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(form.MenuItem(QStringLiteral("arquivo1"))->isEnabled()); // its menu opens
    EXPECT_FALSE(Model72Menus(form));

    struct Case {
        const char* name;
        bool toolButton;
        int modelIndex;
        bool confirm;
        int model;       // in force afterwards
        int storedModel; // in the file afterwards
        bool model72Menus;
    };
    const Case cases[] = {
        {"menu, QM-72, OK", false, 2, true, 72, 72, true},
        // Cancel skips the file, but the model chosen acts at once all the same.
        {"tool button, QM-130, Cancel", true, 0, false, 130, 72, false},
        {"tool button, QM-200, OK", true, 1, true, 200, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int shown = 0;
        onModal_ = [&](QDialog& dialog) {
            ++shown;
            TCfg_Ini& d = Dialog(dialog);
            d.show();
            const bool menusBefore = Model72Menus(form);
            d.PabxBox->setCurrentIndex(c.modelIndex);
            d.PabxBoxChange();
            // The menus follow once the dialog is closed.
            EXPECT_EQ(Model72Menus(form), menusBefore);
            c.confirm ? d.Button1Click() : d.Button2Click();
        };
        if (c.toolButton) {
            auto* button = form.findChild<QToolButton*>(QStringLiteral("ToolButton12"));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isEnabled());
            button->click();
        } else {
            item->trigger();
        }
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(form.Config().Model(), c.model);
        EXPECT_EQ(SettingsFile().ReadInteger("CFG", "Pabx", 0), c.storedModel);
        EXPECT_EQ(Model72Menus(form), c.model72Menus);
    }
    EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(MainWindowSettingsTest, ALanguageChosenInTheDialogTranslatesTheMainMenu) {
    WriteFile("ini/lang.ini",
              "[Langs]\n0=Português\n1=English\n[LangFile]\n0=lang_por.ini\n1=lang_eng.ini\n");
    WriteFile("ini/lang_eng.ini", "[Menu]\n0=&File\n1=&Settings\n31=E&xit\n");
    SetUpStation("[CFG]\nPabx=130\nLanguage=0\nrede=0\nServer=1\n");
    TMainForm& form = Start();
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.MenuItem(QStringLiteral("arquivo1"))->text(), "&Arquivo");
    const QString portugueseSettings = form.MenuItem(QStringLiteral("ConfiguraRudavi1"))->text();

    onModal_ = [&](QDialog& dialog) {
        TCfg_Ini& d = Dialog(dialog);
        d.show();
        d.LangBox->setCurrentIndex(1);
        d.LangBoxChange();
        // At once, before OK.
        EXPECT_EQ(form.MenuItem(QStringLiteral("arquivo1"))->text(), "&File");
        d.Button1Click();
    };
    form.MenuItem(QStringLiteral("ConfiguraRudavi1"))->trigger();
    EXPECT_EQ(form.MenuItem(QStringLiteral("arquivo1"))->text(), "&File");
    EXPECT_EQ(form.MenuItem(QStringLiteral("ConfiguraRudavi1"))->text(), "&Settings");
    EXPECT_EQ(form.MenuItem(QStringLiteral("saida1"))->text(), "E&xit");
    EXPECT_NE(portugueseSettings, "&Settings");
    EXPECT_EQ(form.Lang().GetLangText(0, LangSection::Menu), "&File");
    EXPECT_EQ(SettingsFile().ReadInteger("CFG", "Language", -1), 1);

    // And back.
    onModal_ = [&](QDialog& dialog) {
        TCfg_Ini& d = Dialog(dialog);
        d.show();
        d.LangBox->setCurrentIndex(0);
        d.LangBoxChange();
        d.Button2Click();
    };
    form.MenuItem(QStringLiteral("ConfiguraRudavi1"))->trigger();
    EXPECT_EQ(form.MenuItem(QStringLiteral("arquivo1"))->text(), "&Arquivo");
    EXPECT_EQ(form.MenuItem(QStringLiteral("ConfiguraRudavi1"))->text(), portugueseSettings);
}

// The texts are read when the language file is opened and shared with the splash's reading; a file
// edited on disk is read again at the first lookup after the event loop's next turn, so the captions
// translated after the edit show it,
// and a language chosen in the settings dialog (the same language again as well) shows its file as it
// is now.
TEST_F(MainWindowSettingsTest, TheLanguageFileIsSharedWithTheSplashAndFollowedOnDisk) {
    WriteFile("ini/lang.ini",
              "[Langs]\n0=Português\n1=English\n[LangFile]\n0=lang_por.ini\n1=lang_eng.ini\n");
    WriteFile("ini/lang_eng.ini", "[Menu]\n0=&File\n[GMss]\n7=Loading\n");
    SetUpStation("[CFG]\nPabx=130\nLanguage=1\nrede=0\nServer=1\n");
    // The splash reads the file before the main window: both hold one copy of its texts.
    EXPECT_EQ(ReadSplashText(Folder()), "Loading");
    const auto splashCopy = LanguageTexts::Read(Folder().FilePath("ini/lang_eng.ini"));
    TMainForm& form = Start();
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.Lang().Texts(), splashCopy);
    EXPECT_EQ(form.MenuItem(QStringLiteral("arquivo1"))->text(), "&File");

    // Edited on disk while the program runs: once the program is back in its event loop the next lookup
    // reads it, the captions shown so far stay until they are translated again.
    WriteFile("ini/lang_eng.ini", "[Menu]\n0=&Files\n[GMss]\n7=Loading\n");
    QApplication::processEvents();
    EXPECT_EQ(form.MenuItem(QStringLiteral("arquivo1"))->text(), "&File");
    EXPECT_EQ(form.Lang().GetLangText(0, LangSection::Menu), "&Files");
    form.TranslateMainMenu();
    EXPECT_EQ(form.MenuItem(QStringLiteral("arquivo1"))->text(), "&Files");
    WriteFile("ini/lang_eng.ini", "[Menu]\n0=&File\n[GMss]\n7=Loading\n");

    struct Case {
        const char* name;
        int language;
        const char* fileMenu;
    };
    const Case cases[] = {
        {"the same language chosen again shows its file as it is now", 1, "&File"},
        {"another language", 0, "&Arquivo"},
        {"back to the first file", 1, "&File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        onModal_ = [&](QDialog& dialog) {
            TCfg_Ini& d = Dialog(dialog);
            d.show();
            d.LangBox->setCurrentIndex(c.language);
            d.LangBoxChange();
            d.Button1Click();
        };
        form.MenuItem(QStringLiteral("ConfiguraRudavi1"))->trigger();
        EXPECT_EQ(form.MenuItem(QStringLiteral("arquivo1"))->text(), c.fileMenu);
        EXPECT_EQ(form.Lang().GetLangText(0, LangSection::Menu), c.fileMenu);
    }
    // A second reader of the unchanged file shares the window's copy.
    EXPECT_EQ(LangText(Folder(), 1).Texts(), form.Lang().Texts());
}

TEST_F(MainWindowSettingsTest, TheLoopTestReadsTheMainWindowsPortWhileItsWindowIsShown) {
    PtyPair pty;
    SetUpStation("[CFG]\nPabx=130\nLanguage=0\nrede=0\nServer=1\n[Serial]\nPort=" + pty.SlavePath().toUtf8() +
                 "\n");
    TMainForm& form = Start();
    form.show();
    QApplication::processEvents();
    ASSERT_EQ(form.LinkControl().Link(), nullptr);

    const QByteArray text = TTesteLoop::kTestText;
    onModal_ = [&](QDialog& dialog) {
        TCfg_Ini& d = Dialog(dialog);
        d.show();
        ManualIntervalTimer* timer1 = nullptr;
        ManualIntervalTimer* timer2 = nullptr;
        d.PrepareLoopTest = [&](TTesteLoop& loop) {
            auto t1 = std::make_unique<ManualIntervalTimer>();
            auto t2 = std::make_unique<ManualIntervalTimer>();
            timer1 = t1.get();
            timer2 = t2.get();
            loop.SetTimers(std::move(t1), std::move(t2));
        };
        prompts_.answers = {true}; // the plug is fitted
        d.Button5Click();
        TTesteLoop* loop = d.LoopTestForm();
        ASSERT_NE(loop, nullptr);
        ASSERT_TRUE(loop->isVisible());
        timer1->Fire(); // opens the main window's port
        ASSERT_TRUE(form.LinkControl().ComPort1.Connected());
        timer1->Fire(); // sends the text
        EXPECT_EQ(pty.Read(text.size()), text);
        timer1->Fire(); // waits for the echo
        // The plug echoes in two pieces; they come through the main window's received-data event.
        pty.Write(text.left(30));
        EXPECT_TRUE(WaitUntil([&] { return loop->Received().size() >= 30; }));
        pty.Write(text.mid(30));
        EXPECT_TRUE(WaitUntil([&] { return loop->Received().size() >= text.size(); }));
        EXPECT_EQ(loop->Received(), text);
        timer2->Fire();
        timer1->Fire(); // the result
        timer1->Fire(); // closes
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(d.LoopTestForm(), nullptr);
        // With the window gone the bytes have no reader: they stay in the port.
        pty.Write("late");
        RunEventLoopFor(50);
        d.Button2Click();
    };
    form.MenuItem(QStringLiteral("ConfiguraRudavi1"))->trigger();

    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[0].kind, Kind::Question);
    EXPECT_EQ(prompts_.boxes[1].kind, Kind::Information);
    EXPECT_EQ(prompts_.boxes[1].text, form.Lang().GetLangText(32, LangSection::IniCfg));
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
}

// What the window shows from the settings at start (its language, the function keys' captions and
// keys, the menu captions, the model, role and port panels) is what the settings dialog would set
// from the same settings, on a new station and on stations set up in several ways; and the dialog,
// made on its first use, does not take back what the window has shown since (the network's state in
// the role panel, a menu caption of the moment).
TEST_F(MainWindowSettingsTest, TheWindowStartsAsTheSettingsDialogWouldSetItAndTheDialogsFirstUseKeepsIt) {
    struct Case {
        const char* name;
        const char* settings; // nullptr: a new station, no settings file
    };
    const Case cases[] = {
        {"new station", nullptr},
        {"server without network", "[CFG]\nPabx=130\nLanguage=0\nrede=0\n[Serial]\nPort=/dev/ttyS3\n"},
        {"client station",
         "[CFG]\nPabx=72\nLanguage=0\nrede=1\nServer=0\nHost=10.1.2.3\nPort=1030\n[Btts]\n0=4\n1=7\n"},
        {"server station with billing", "[CFG]\nPabx=200\nLanguage=0\nrede=1\nServer=1\ntarifador=1\n"},
        {"language number not in the list", "[CFG]\nPabx=130\nLanguage=9\nrede=0\n"},
    };
    struct Shown {
        QString languageFile;
        QStringList panels, keys, menus;
    };
    const auto shown = [](TMainForm& form) {
        Shown s;
        s.languageFile = form.Lang().FileName();
        for (int panel = 0; panel < 4; ++panel) s.panels << form.StatusPanelText(panel);
        for (int key = 0; key < kSoftKeyCount; ++key)
            s.keys << form.SoftKey(key)->text() + u'|' + form.SoftKey(key)->shortcut().toString();
        for (QAction* action : form.findChildren<QAction*>())
            if (!action->objectName().isEmpty()) s.menus << action->objectName() + u'=' + action->text();
        return s;
    };
    SeedNetworkDatabaseForTest();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form_.reset();
        QFile::remove(Path("ini/rudavi.ini"));
        if (c.settings) WriteSettings(c.settings);
        TMainForm& form = Start();
        const Shown atStart = shown(form);

        // The dialog's own setting of the window, from the same settings, changes nothing.
        TCfg_Ini* dialog = form.SettingsDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->PabxBox->currentText(), form.StatusPanelText(0));
        EXPECT_FALSE(dialog->windowTitle().isEmpty());
        dialog->ApplyLanguage();
        dialog->UpdateMainStatusBar();
        EXPECT_EQ(shown(form).panels, atStart.panels);
        EXPECT_EQ(shown(form).keys, atStart.keys);
        EXPECT_EQ(shown(form).menus, atStart.menus);
        EXPECT_EQ(shown(form).languageFile, atStart.languageFile);
    }

    // Made on its first use after the window has shown the network's state: the window keeps it.
    form_.reset();
    WriteSettings("[CFG]\nPabx=130\nLanguage=0\nrede=1\nServer=0\nHost=10.1.2.3\n");
    TMainForm& form = Start();
    form.SetStatusPanelText(2, QStringLiteral("Conectando..."));
    QAction* item = form.MenuItem(QStringLiteral("AbreComunicacao1"));
    ASSERT_NE(item, nullptr);
    item->setText(QStringLiteral("Fechar comunicação"));
    ASSERT_NE(form.SettingsDialog(), nullptr);
    EXPECT_EQ(form.StatusPanelText(2), "Conectando...");
    EXPECT_EQ(item->text(), "Fechar comunicação");
}

} // namespace
