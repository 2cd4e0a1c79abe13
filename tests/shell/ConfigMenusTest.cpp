// The main window's configuration commands offscreen: the image as files (new, open, save, save as,
// the imports), the write of the image to the exchange, and the guards of the monitoring and utility
// commands. File choices, questions and the password come from scripted services; the link is a link
// object on a port that only counts what is written.
#include "FakeWindows.h"
#include "MainWindowFixture.h"
#include "console/TFacilidades.h"
#include "console/TSenha.h"
#include "link/E2promTransfer.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "settings/ChooseDefaultImage.h"
#include "support/LinkStates.h"
#include "support/NullLinkHost.h"
#include "support/PtyPair.h"
#include "support/ScriptedFileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>

#include <algorithm>

namespace rudavi::test {
namespace {

using Kind = ScriptedPrompts::Kind;

class ConfigMenusTest : public MainWindowFixture {
protected:
    TMainForm& StartStation(const QByteArray& settings = "[CFG]\nPabx=130\nLanguage=0\nrede=0\n") {
        QFile::remove(Path("Net.mdb")); // a test that starts the window again sets the station up again
        SetUpStation(settings);
        TMainForm& form = Start({.network = &network});
        form.SetFileDialogs(&files);
        form.ConsolePart().SetPasswordPrompt(&password);
        return form;
    }
    // An image of the model 130 that differs from the default one in one byte.
    QByteArray OtherImage(char mark = 0x5C) const {
        QByteArray image = ImageOf(DefaultImage::Variant::Standard);
        image[7300] = mark;
        return image;
    }
    // A link object on line, usable by the console or not.
    void LinkOnLine(TMainForm& form, uint8_t address = 5, bool consoleReady = true) {
        form.LinkControl().SetLink(form.LinkControl().NewLink(&port, address));
        form.LinkControl().Link()->GoOnLine();
        if (consoleReady) Identified(*form.LinkControl().Link());
        // The menus as the link-up leaves them.
        form.UpdateServiceMenus();
    }
    QByteArray ReadAll(const QString& relative) const {
        QFile file(Path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString InvalidText(TMainForm& form) const { return form.Lang().GetLangText(22, LangSection::GMss); }

    ScriptedFileDialogs files;
    ScriptedPassword password;
    RecordedNetwork network;
    SinkPort port;
};

TEST_F(ConfigMenusTest, OpeningAFileWithAnUpperCaseExtensionTakesItAndMakesItCurrent) {
    TMainForm& form = StartStation();
    WriteFile("x.E2P", OtherImage());
    files.Answer(Path("x.E2P"));
    form.MenuItem("Abre1")->trigger();

    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_FALSE(files.asked[0].save);
    EXPECT_EQ(files.asked[0].filter, "Config. do Pabx (*.e2p)|*.e2p");
    EXPECT_EQ(form.Config().ImageBytes(), OtherImage());
    EXPECT_EQ(form.State().cfgFileName, Path("x.E2P"));
    EXPECT_EQ(form.StatusPanelText(4), Path("x.E2P"));
    EXPECT_TRUE(prompts_.boxes.empty());
    // Without a link the image can be edited and reported on.
    EXPECT_TRUE(form.MenuItem("ConfiguraodoPabx1")->property("linkEnabled").toBool());
    EXPECT_TRUE(form.MenuItem("Relatrios1")->property("linkEnabled").toBool());
}

TEST_F(ConfigMenusTest, AFileOfAnotherKindOrSizeIsRefusedAndTheCurrentFileStays) {
    struct Case {
        const char* name;
        const char* file;
        QByteArray bytes; // empty: no file
        bool onLine;
    };
    const QByteArray image = OtherImage();
    const Case cases[] = {
        {"other extension", "x.cfg", image, false},
        {"one byte short", "short.e2p", image.left(7311), false},
        {"one byte long", "long.e2p", image + 'x', false},
        {"missing", "missing.e2p", {}, false},
        // On line a file of the wrong size is refused before anything is compared or asked.
        {"one byte short, on line", "short.e2p", image.left(7311), true},
    };
    for (const Case& c : cases) {
        TMainForm& form = StartStation();
        WriteFile("old.e2p", OtherImage(0x11));
        files.Answer(Path("old.e2p"));
        form.CfgFiles().Abre1Click();
        ASSERT_EQ(form.State().cfgFileName, Path("old.e2p")) << c.name;
        if (c.onLine) LinkOnLine(form);
        if (!c.bytes.isEmpty()) WriteFile(c.file, c.bytes);
        const QByteArray before = form.Config().ImageBytes();
        prompts_.boxes.clear();
        files.Answer(Path(c.file));
        form.CfgFiles().Abre1Click();

        ASSERT_EQ(prompts_.boxes.size(), 1u) << c.name;
        EXPECT_EQ(prompts_.boxes[0].kind, Kind::Error) << c.name;
        EXPECT_EQ(prompts_.boxes[0].text, InvalidText(form)) << c.name;
        EXPECT_EQ(prompts_.boxes[0].caption, "Rudavi") << c.name;
        EXPECT_EQ(form.Config().ImageBytes(), before) << c.name;
        EXPECT_EQ(form.State().cfgFileName, Path("old.e2p")) << c.name;
        EXPECT_EQ(form.StatusPanelText(4), Path("old.e2p")) << c.name;
        form_.reset();
        QFile::remove(Path(c.file));
    }
}

TEST_F(ConfigMenusTest, OnLineAnIdenticalFileOpensWithoutAQuestionAndNoToADifferentOneChangesNothing) {
    TMainForm& form = StartStation();
    LinkOnLine(form);
    WriteFile("same.e2p", form.Config().ImageBytes());
    files.Answer(Path("same.e2p"));
    form.CfgFiles().Abre1Click();
    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_EQ(form.State().cfgFileName, Path("same.e2p"));

    const QByteArray before = form.Config().ImageBytes();
    WriteFile("other.e2p", OtherImage());
    files.Answer(Path("other.e2p"));
    prompts_.answers = {false};
    form.CfgFiles().Abre1Click();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, Kind::Question);
    EXPECT_EQ(prompts_.boxes[0].text, form.Lang().GetLangText(39, LangSection::GMss));
    EXPECT_EQ(form.Config().ImageBytes(), before);
    EXPECT_EQ(form.State().cfgFileName, Path("same.e2p"));

    // Yes takes it.
    files.Answer(Path("other.e2p"));
    prompts_.answers = {true};
    form.CfgFiles().Abre1Click();
    EXPECT_EQ(form.Config().ImageBytes(), OtherImage());
    EXPECT_EQ(form.State().cfgFileName, Path("other.e2p"));
}

TEST_F(ConfigMenusTest, SaveWithoutACurrentFileAsksForANameAfterStartAndAfterNew) {
    TMainForm& form = StartStation();
    files.Answer(Path("first"));
    EXPECT_TRUE(form.CfgFiles().Salva1Click());
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_TRUE(files.asked[0].save);
    EXPECT_EQ(files.asked[0].filter, "Arquivo de Configuração|*.e2p");
    EXPECT_TRUE(files.asked[0].askOverwrite);
    // The configuration file's extension is given when the name has none.
    EXPECT_EQ(form.State().cfgFileName, Path("first.e2p"));
    EXPECT_EQ(form.StatusPanelText(4), Path("first.e2p"));
    EXPECT_EQ(ReadAll("first.e2p"), form.Config().ImageBytes());

    // "Novo" leaves the image without a file: the file opened before is not overwritten by a save.
    WriteFile("opened.e2p", OtherImage());
    files.Answer(Path("opened.e2p"));
    form.CfgFiles().Abre1Click();
    ASSERT_EQ(form.State().cfgFileName, Path("opened.e2p"));
    form.MenuItem("Novo1")->trigger();
    EXPECT_EQ(form.Config().ImageBytes(), ReadAll("ini/" + ChooseDefaultImage().section('/', -1)));
    EXPECT_TRUE(form.State().cfgFileName.isEmpty());
    EXPECT_TRUE(form.StatusPanelText(4).isEmpty());
    files.asked.clear();
    form.MenuItem("Salva1")->trigger(); // cancelled
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_TRUE(files.asked[0].save);
    EXPECT_EQ(ReadAll("opened.e2p"), OtherImage());
}

// A default image opened to start from is not written by "Salva" (nor by "Sim" in the save question of
// "Novo"): the user is told why, is asked for a name, and the default image stays as shipped. "Salva
// como" with the default image's own name writes over it on purpose.
TEST_F(ConfigMenusTest, SaveLeavesADefaultImageOpenedAsATemplateAndAsksForAName) {
    struct Case {
        const char* name;
        const char* image;
        bool throughNew; // "Sim" in the question of "Novo" instead of "Salva"
    };
    const Case cases[] = {
        {"Salva, the standard image", "ini/default.e2p", false},
        {"Salva, the Argentine image", "ini/defarg.e2p", false},
        {"Sim in the question of Novo", "ini/default.e2p", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMainForm& form = StartStation();
        const QByteArray shipped = ReadAll(c.image);
        files.Answer(Path(c.image));
        form.CfgFiles().Abre1Click();
        ASSERT_EQ(form.State().cfgFileName, Path(c.image));
        form.Config().Image()[7300] ^= 0x0F;
        const QByteArray edited = form.Config().ImageBytes();
        files.asked.clear();
        prompts_.boxes.clear();
        files.Answer(Path("mine"));
        if (c.throughNew) {
            prompts_.answers = {true};
            form.MenuItem("Novo1")->trigger();
        } else {
            EXPECT_TRUE(form.CfgFiles().Salva1Click());
        }
        EXPECT_EQ(ReadAll(c.image), shipped);
        EXPECT_EQ(ReadAll("mine.e2p"), edited);
        const auto info = std::find_if(prompts_.boxes.begin(), prompts_.boxes.end(),
                                       [](const auto& box) { return box.kind == Kind::Information; });
        ASSERT_NE(info, prompts_.boxes.end());
        EXPECT_EQ(
            info->text,
            form.Lang().GetLangText(131, LangSection::GMss).arg(QDir::toNativeSeparators(Path(c.image))));
        // The dialog of "Salva como", without the default image's name to accept by mistake.
        ASSERT_EQ(files.asked.size(), 1u);
        EXPECT_TRUE(files.asked[0].save);
        EXPECT_TRUE(files.asked[0].proposed.isEmpty());
        if (!c.throughNew) EXPECT_EQ(form.State().cfgFileName, Path("mine.e2p"));
        QFile::remove(Path("mine.e2p"));
        form_.reset();
    }

    // Chosen by its own name in "Salva como", the default image is written: the user meant it.
    TMainForm& form = StartStation();
    files.Answer(Path("ini/default.e2p"));
    form.CfgFiles().Abre1Click();
    form.Config().Image()[7300] ^= 0x0F;
    files.Answer(Path("ini/default.e2p"));
    EXPECT_TRUE(form.CfgFiles().SalvaComo1Click());
    EXPECT_EQ(ReadAll("ini/default.e2p"), form.Config().ImageBytes());
}

// An image changed since it was opened is offered for saving before "Novo" or "Abre" replaces it, with
// or without a link: Yes writes it to its file first, No lets the changes go, Cancel calls the command
// off with the image as it is. An image as it was opened or saved is replaced without the question.
TEST_F(ConfigMenusTest, NewAndOpenOfferToSaveAnImageChangedSinceItWasOpened) {
    using Answer = Prompts::Answer;
    struct Case {
        const char* name;
        bool onLine;
        bool open;     // "Abre", else "Novo"
        Answer answer; // to the question
    } cases[] = {
        {"new without a link, saved", false, false, Answer::Yes},
        {"new without a link, not saved", false, false, Answer::No},
        {"open without a link, saved", false, true, Answer::Yes},
        {"open on line, not saved", true, true, Answer::No},
        {"new on line, saved", true, false, Answer::Yes},
        {"new without a link, cancelled", false, false, Answer::Cancel},
        {"open on line, cancelled", true, true, Answer::Cancel},
    };
    for (const Case& c : cases) {
        TMainForm& form = StartStation();
        if (c.onLine) LinkOnLine(form);
        WriteFile("mine.e2p", OtherImage());
        WriteFile("next.e2p", OtherImage(0x11));
        files.Answer(Path("mine.e2p"));
        if (c.onLine) prompts_.answers = {true}; // the file differs from the exchange's image
        form.CfgFiles().Abre1Click();
        ASSERT_EQ(form.Config().ImageBytes(), OtherImage()) << c.name;
        prompts_.boxes.clear();

        form.Config().Image()[100] ^= 0xFF;
        const QByteArray changed = form.Config().ImageBytes();
        const QString question = form.Lang().GetLangText(64, LangSection::GMss);
        const bool cancelled = c.answer == Answer::Cancel;
        if (c.open) {
            files.Answer(Path("next.e2p"));
            if (c.onLine) prompts_.answers.push_back(true);
        }
        prompts_.threeWayAnswers.push_back(c.answer);
        files.asked.clear();
        form.MenuItem(c.open ? "Abre1" : "Novo1")->trigger();
        // "Abre" has asked for the file to open before the question.
        EXPECT_EQ(files.asked.size(), c.open ? 1u : 0u) << c.name;
        ASSERT_FALSE(prompts_.boxes.empty()) << c.name;
        EXPECT_EQ(prompts_.boxes.back().kind, Kind::QuestionOrCancel) << c.name;
        EXPECT_EQ(prompts_.boxes.back().text, question) << c.name;
        EXPECT_EQ(ReadAll("mine.e2p"), c.answer == Answer::Yes ? changed : OtherImage()) << c.name;
        if (cancelled) {
            // Nothing is saved or replaced: the edits are still there, and the file opened before.
            EXPECT_EQ(form.Config().ImageBytes(), changed) << c.name;
            EXPECT_EQ(form.State().cfgFileName, Path("mine.e2p")) << c.name;
            form_.reset();
            continue;
        }
        const QByteArray replacement =
            c.open ? OtherImage(0x11) : ReadAll("ini/" + ChooseDefaultImage().section('/', -1));
        EXPECT_EQ(form.Config().ImageBytes(), replacement) << c.name;

        // Unchanged since it was taken: nothing is asked.
        prompts_.boxes.clear();
        form.MenuItem("Novo1")->trigger();
        EXPECT_TRUE(prompts_.boxes.empty()) << c.name;
    }
}

TEST_F(ConfigMenusTest, ARefusedOpenLeavesSaveWritingToTheFileOpenedBefore) {
    TMainForm& form = StartStation();
    WriteFile("mine.e2p", OtherImage());
    files.Answer(Path("mine.e2p"));
    form.CfgFiles().Abre1Click();
    form.Config().Image()[100] ^= 0xFF;
    WriteFile("bad.e2p", "too short");
    files.Answer(Path("bad.e2p"));
    form.CfgFiles().Abre1Click();
    files.asked.clear();
    EXPECT_TRUE(form.CfgFiles().Salva1Click());
    EXPECT_TRUE(files.asked.empty());
    EXPECT_EQ(ReadAll("mine.e2p"), form.Config().ImageBytes());
    EXPECT_EQ(ReadAll("bad.e2p"), "too short");
}

TEST_F(ConfigMenusTest, AnImportLeavesTheImageWithoutAFileAndSaveAsksForOne) {
    TMainForm& form = StartStation();
    WriteFile("mine.e2p", OtherImage());
    files.Answer(Path("mine.e2p"));
    form.CfgFiles().Abre1Click();
    // A file that is not there changes nothing.
    files.Answer(Path("nothing.e2p"));
    form.CfgFiles().N20to211Click();
    EXPECT_EQ(form.State().cfgFileName, Path("mine.e2p"));
    // A file of the wrong size is refused, but the name goes: the user meant another image.
    WriteFile("v8.e2p", QByteArray(100, '\0'));
    files.Answer(Path("v8.e2p"));
    form.CfgFiles().N20to211Click();
    EXPECT_TRUE(form.State().cfgFileName.isEmpty());
    EXPECT_EQ(ReadAll("mine.e2p"), OtherImage());
}

TEST_F(ConfigMenusTest, TheFileCommandsKeysWorkFromAnyWindowOfTheMainWindow) {
    TMainForm& form = StartStation();
    const std::pair<const char*, QKeySequence> keys[] = {
        {"Abre1", QKeySequence("Ctrl+A")},
        {"Fecha1", QKeySequence("Ctrl+F")},
        {"Salva1", QKeySequence("Ctrl+S")},
        {"LConfigurao1", QKeySequence("Ctrl+L")},
        {"Gravaconfigurao1", QKeySequence("Ctrl+G")},
    };
    for (const auto& [item, key] : keys) {
        EXPECT_EQ(form.MenuItem(item)->shortcut(), key) << item;
        EXPECT_EQ(form.MenuItem(item)->shortcutContext(), Qt::WindowShortcut) << item;
        EXPECT_TRUE(form.actions().contains(form.MenuItem(item))) << item;
    }
}

// ---- the write of the image to the exchange ---------------------------------------------------------

TEST_F(ConfigMenusTest, TheWriteAsksThePasswordAndDoesNothingWhenCancelledOrBusy) {
    TMainForm& form = StartStation();
    EXPECT_TRUE(form.MenuItem("Gravaconfigurao1")->property("built").toBool());
    LinkOnLine(form);
    const long before = port.writes;
    password.ok = false;
    form.ImageCommands().Gravaconfigurao1Click();
    EXPECT_EQ(password.modes, std::vector<int>{0});
    EXPECT_EQ(port.writes, before);
    EXPECT_EQ(form.Flags().e2pRelayActive, 0);
    EXPECT_FALSE(form.Transfer().WriteRunning());

    password.ok = true;
    form.Flags().e2pRelayActive = 1;
    form.Flags().e2pOwner = 7;
    form.ImageCommands().Gravaconfigurao1Click();
    EXPECT_EQ(port.writes, before);
    EXPECT_FALSE(form.Transfer().WriteRunning());
    EXPECT_EQ(form.Flags().e2pOwner, 7);
}

TEST_F(ConfigMenusTest, AWriteThatDoesNotStartLeavesTheLineFree) {
    TMainForm& form = StartStation();
    form.Transfer().SetDumpStartedAutomatically();
    form.ImageCommands().Gravaconfigurao1Click(); // no link: the transfer refuses
    EXPECT_EQ(form.Flags().e2pRelayActive, 0);
    EXPECT_FALSE(form.Transfer().StartedAutomatically());
}

TEST_F(ConfigMenusTest, AClientStationAsksItsServerToWriteTheImage) {
    TMainForm& form = StartStation("[CFG]\nPabx=130\nLanguage=0\nrede=1\nServer=0\n");
    ASSERT_FALSE(form.IsSerialMaster());
    LinkOnLine(form, kClientStationAddress);
    form.ImageCommands().Gravaconfigurao1Click();
    EXPECT_EQ(network.sent, (std::vector<RecordedNetwork::Message>{{"7312", 4, kServerStationAddress}}));
    EXPECT_EQ(port.writes, 0);
    EXPECT_EQ(form.Flags().e2pRelayActive, 0);
}

// The main window's facilities window, among its children.
TFacilidades* FacilitiesWindowOf(TMainForm& form) {
    return &form.ConsolePart().Facilidades();
}

// The facilities window's automatic-mode write (after its own password) goes the way of the menu's
// write: the server station marks the line busy for its own station, a client station asks its server.
TEST_F(ConfigMenusTest, TheFacilitiesWindowsWriteOnTheServerMarksTheLineItsOwn) {
    TMainForm& form = StartStation();
    LinkOnLine(form, 5);
    TFacilidades* facilities = FacilitiesWindowOf(form);
    ASSERT_NE(facilities, nullptr);
    ASSERT_TRUE(facilities->StartE2promWrite);
    facilities->StartE2promWrite();
    EXPECT_TRUE(form.Transfer().WriteRunning());
    EXPECT_EQ(form.Flags().e2pRelayActive, 1);
    EXPECT_EQ(form.Flags().e2pOwner, 5);
    EXPECT_TRUE(network.sent.empty());
    form.Transfer().CloseDumpWindow();
}

// The automatic-mode write of the facilities window (new switch times) that cannot start says why, so
// that the operator does not take the times as written: another transfer holds the line (a console's
// image write, say), or there is no link. The line stays as it was.
TEST_F(ConfigMenusTest, TheFacilitiesWindowsWriteThatCannotStartSaysWhy) {
    struct Row {
        const char* name;
        bool link;
        bool lineBusy;
        int text; // of section LeGrava
    };
    for (const Row& row :
         {Row{"another transfer holds the line", true, true, 33}, Row{"no link", false, false, 34}}) {
        SCOPED_TRACE(row.name);
        TMainForm& form = StartStation();
        if (row.link) LinkOnLine(form, 5);
        if (row.lineBusy) {
            form.Flags().e2pRelayActive = 1;
            form.Flags().e2pOwner = 7;
        }
        prompts_.boxes.clear();
        const long before = port.writes;
        FacilitiesWindowOf(form)->StartE2promWrite();
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].kind, Kind::Error);
        EXPECT_EQ(prompts_.boxes[0].text, form.Lang().GetLangText(row.text, LangSection::LeGrava));
        EXPECT_EQ(prompts_.boxes[0].caption, form.Lang().GetLangText(7, LangSection::LeGrava));
        EXPECT_FALSE(prompts_.boxes[0].text.isEmpty());
        EXPECT_FALSE(form.Transfer().WriteRunning());
        EXPECT_EQ(port.writes, before);
        EXPECT_EQ(form.Flags().e2pRelayActive, row.lineBusy ? 1 : 0);
        EXPECT_EQ(form.Flags().e2pOwner, row.lineBusy ? 7 : 0);
        form_.reset();
    }
}

TEST_F(ConfigMenusTest, TheFacilitiesWindowsWriteOnAClientStationGoesToItsServer) {
    TMainForm& form = StartStation("[CFG]\nPabx=130\nLanguage=0\nrede=1\nServer=0\n");
    LinkOnLine(form, kClientStationAddress);
    TFacilidades* facilities = FacilitiesWindowOf(form);
    ASSERT_NE(facilities, nullptr);
    ASSERT_TRUE(facilities->StartE2promWrite);
    facilities->StartE2promWrite();
    EXPECT_EQ(network.sent, (std::vector<RecordedNetwork::Message>{{"7312", 4, kServerStationAddress}}));
    EXPECT_FALSE(form.Transfer().WriteRunning());
    EXPECT_EQ(port.writes, 0);
    EXPECT_EQ(form.Flags().e2pRelayActive, 0);
}

TEST_F(ConfigMenusTest, TheWriteAsksTheConsolesPasswordDialogForTheProgrammingPassword) {
    TMainForm& form = StartStation();
    form.ConsolePart().SetPasswordPrompt(nullptr); // the console's own password dialog
    EXPECT_TRUE(form.MenuItem("Gravaconfigurao1")->property("built").toBool());
    // The dialog runs modally in mode 0; closed without OK, nothing is written.
    int mode = -1;
    onModal_ = [&](QDialog& dialog) {
        auto* senha = dynamic_cast<TSenha*>(&dialog);
        ASSERT_NE(senha, nullptr);
        mode = senha->Mode();
        dialog.reject();
    };
    form.RunModal = [&](QDialog& dialog) {
        onModal_(dialog);
        return dialog.result();
    };
    form.ImageCommands().Gravaconfigurao1Click();
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(port.writes, 0);
    EXPECT_TRUE(network.sent.empty());
    EXPECT_EQ(form.Flags().e2pRelayActive, 0);
}

TEST_F(ConfigMenusTest, AClientStationsRefreshAndReadGoToItsServer) {
    TMainForm& form = StartStation("[CFG]\nPabx=130\nLanguage=0\nrede=1\nServer=0\n");
    LinkOnLine(form, kClientStationAddress);
    form.Shell().RestauraTela1Click();
    form.ImageCommands().LConfigurao1Click();
    EXPECT_EQ(network.sent, (std::vector<RecordedNetwork::Message>{
                                {"", 9, kServerStationAddress}, {QByteArray(1, 77), 2, kBroadcastAddress}}));
    EXPECT_EQ(port.writes, 0);
}

// ---- guards of the monitoring and utility commands ---------------------------------------------------

// The monitoring commands' own guard is ViewsTest's; here the utilities': the headset, and the state
// request at the end of the default window set.
TEST_F(ConfigMenusTest, TheUtilityCommandsDoNothingUnlessTheConsoleCanUseTheLink) {
    for (const ConsoleUnusableCase& c : kConsoleUnusableCases) {
        TMainForm& form = StartStation();
        if (c.link) {
            LinkOnLine(form, 5, c.consoleReady);
            c.onLine ? form.LinkControl().Link()->GoOnLine() : form.LinkControl().Link()->GoOffLine();
        }
        const long before = port.writes;
        form.MenuItem("FonedeCabeca1")->trigger();
        form.Views().JanelasPadroes1Click();
        EXPECT_EQ(port.writes, before) << c.name;
        EXPECT_FALSE(form.MenuItem("FonedeCabeca1")->isChecked()) << c.name;
        form_.reset();
    }
}

TEST_F(ConfigMenusTest, CommandsOfWindowsNotInTheProgramAreOfferedOnceTheirMakerIsRegistered) {
    TMainForm& form = StartStation();
    // The configuration report's window, the general reset's and the all-extensions window are the
    // program's own from the start.
    for (const char* item : {"Ks1", "Kavo1", "TodosRamais1"})
        EXPECT_TRUE(form.MenuItem(item)->property("built").toBool()) << item;
    // So are the trunks, groups, queue and bundles windows and the boards.
    for (const char* item :
         {"TodosodTroncos1", "FiladoAtendedor1", "RamaisporGrupo1_3", "TroncosporFeixe1_10"})
        EXPECT_TRUE(form.MenuItem(item)->property("built").toBool()) << item;
    EXPECT_TRUE(form.MenuItem("CfgFull1")->property("built").toBool());
    EXPECT_TRUE(form.MenuItem("ResetGeral1")->property("built").toBool());
    EXPECT_TRUE(form.MenuItem("Relatrios1")->property("built").toBool());
    // So are the extensions-and-groups window, the boards dialog and the board picture.
    EXPECT_TRUE(form.MenuItem("RamaiseGrupos1")->property("built").toBool());
    EXPECT_TRUE(form.MenuItem("ConfiguraPlacas1")->property("built").toBool());
    EXPECT_TRUE(form.MenuItem("Placas1")->property("built").toBool());
    // And the general options window.
    EXPECT_TRUE(form.MenuItem("Opes1")->property("built").toBool());
    // And the carrier routing dialog.
    EXPECT_TRUE(form.MenuItem("Operadora1")->property("built").toBool());
    // Every editor has its window by now: take one's maker away to see the rule.
    form.Windows().RegisterDialog(ModalDialog::Fidelidade, nullptr);
    const char* items[] = {"Operadora1"};
    for (const char* item : items) EXPECT_FALSE(form.MenuItem(item)->property("built").toBool()) << item;
    WindowCalls calls;
    RegisterFakeWindows(form, calls);
    for (const char* item : items) EXPECT_TRUE(form.MenuItem(item)->property("built").toBool()) << item;
    EXPECT_TRUE(form.MenuItem("TodosRamais1")->property("built").toBool());
    EXPECT_TRUE(form.MenuItem("RamaisporGrupo1_3")->isEnabled());
    // The link's wish still holds: the views wait for the link.
    EXPECT_FALSE(form.MenuItem("Ks1")->isEnabled() && !form.MenuItem("TodosRamais1")->isEnabled());
}

TEST_F(ConfigMenusTest, TheEditorsAndTheReportWindowComeFromTheFactory) {
    TMainForm& form = StartStation();
    WindowCalls calls;
    RegisterFakeWindows(form, calls);
    form.MenuItem("ConfiguraPlacas1")->trigger();
    form.MenuItem("Operadora1")->trigger();
    form.MenuItem("CfgFull1")->trigger();
    form.MenuItem("CfgGrupos1")->trigger();
    EXPECT_EQ(calls.calls, (std::vector<QString>{"Dialog 1", "Dialog 5", "Button 7", "Button 4"}));
    ASSERT_NE(form.Views().ReportWindow(), nullptr);
    EXPECT_EQ(form.MdiArea()->subWindowList().size(), 1); // made once, kept
    EXPECT_FALSE(form.MenuItem("Relatrios1")->isEnabled());
}

TEST_F(ConfigMenusTest, TheGeneralResetListensOnTheLineAndShowsItsDialog) {
    SetUpStation("[CFG]\nPabx=130\nLanguage=0\nrede=0\n[Serial]\nPort=" + dir_.path().toUtf8() + "/no-tty\n");
    TMainForm& form = Start();
    WindowCalls calls;
    RegisterFakeWindows(form, calls);
    // A modem call being set up (its port opened on a line, then closed and given the settings' port
    // back): the reset leaves it.
    {
        PtyPair line;
        MainWindowLinkControl& link = form.LinkControl();
        link.ComPort1.SetPort(line.SlavePath());
        link.Modem().ConnectModem(ModemCall{.number = QStringLiteral("0")});
        ASSERT_EQ(link.Modem().ModemMode(), 1);
        link.ComPort1.Close();
        link.SetDeclaredPortSettings();
    }
    form.ExchangeUtilities().ResetGeral1Click();
    EXPECT_EQ(form.LinkControl().Modem().ModemMode(), 0);
    // The port cannot open here: the failure is told, and the dialog still shows.
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(calls.calls, std::vector<QString>{"Dialog 0"});
}

} // namespace
} // namespace rudavi::test
