// The settings dialog: what OK refuses and that a refused OK changes nothing, what an accepted OK
// writes and starts, the enabling rules on and off line, the network role rules, the status bar, and
// the choices that act at once (model, language, colours).
#include "FakeSettingsHost.h"
#include "config/ScriptedPrompts.h"
#include "link/EnumSerialPorts.h"
#include "link/PabxFrame.h"
#include "settings/TIniFile.h"
#include "shell/SettingsAcceptance.h"
#include "shell/TCfg_Ini.h"
#include "support/Bytes.h"
#include "support/LinkStates.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <gtest/gtest.h>

#include <functional>

using namespace rudavi;
using test::FakeSettingsHost;
using test::ScriptedPrompts;

namespace {

// Puts widgets of different types into one vector of QWidget*, so a loop can check isEnabled on
// each and name any that fails by its objectName.
template <typename... T> std::vector<QWidget*> Widgets(T*... widgets) {
    return {static_cast<QWidget*>(widgets)...};
}

// The stored file the fixture starts from. Tests compare the file's bytes with it to show that
// nothing was written.
const QByteArray kStoredFile = "[CFG]\nPabx=130\nLanguage=0\nrede=0\n";

class SettingsDialogTest : public ::testing::Test {
protected:
    // The file is written before the settings are loaded, so host.settings matches it. The dialog
    // itself is built only at the first Dialog() call, so a test can change host.settings first
    // and have the dialog start from those values.
    SettingsDialogTest() {
        host.PutFile("ini/rudavi.ini", kStoredFile);
        host.settings.Load(TIniFile(StationSettings::FileName(host.Folder())));
    }
    // Builds the dialog on the first call and returns the same one on every later call.
    TCfg_Ini& Dialog() {
        if (!dialog_) dialog_ = std::make_unique<TCfg_Ini>(host, prompts);
        return *dialog_;
    }
    // The text of the latest box, or an empty string when no box was shown.
    QString LastBoxText() const { return prompts.boxes.empty() ? QString() : prompts.boxes.back().text; }

    FakeSettingsHost host;
    ScriptedPrompts prompts;

private:
    std::unique_ptr<TCfg_Ini> dialog_;
};

// On creation the dialog fills itself from the loaded file: model 130 shows as "QM-130 / 88" and
// the network off forces the server role. It also writes panels 0, 2 and 3 of the main status bar,
// and it logs the menu translation and the function-key setup.
TEST_F(SettingsDialogTest, CreationShowsTheSettingsAndTheStatusBar) {
    TCfg_Ini& d = Dialog();
    EXPECT_EQ(d.PabxBox->currentText(), "QM-130 / 88");
    EXPECT_EQ(d.LangBox->currentIndex(), 0);
    EXPECT_FALSE(d.ComRede->isChecked());
    EXPECT_TRUE(d.Server->isChecked()); // the network off makes the station the server station
    EXPECT_EQ(d.Edit1->text(), "9");
    EXPECT_EQ(d.Port->text(), "1024");
    EXPECT_EQ(d.ComboBox1->count(), 24);
    EXPECT_EQ(d.ComboBox1->itemText(0), host.Text(1, LangSection::IniCfgCores));
    EXPECT_EQ(d.Button5->text(), host.Text(30, LangSection::IniCfg));
    EXPECT_EQ(d.Label6->text(), host.Text(63, LangSection::GMss));
    // The billing port field starts 10 pixels to the right of its label's right edge.
    EXPECT_EQ(d.Label8->x() + d.Label8->width() + 10, d.PortaTarifador->x());
    EXPECT_TRUE(host.Logged("translate menus"));
    EXPECT_TRUE(host.Logged("function keys"));
    EXPECT_EQ(host.panels[0], "QM-130 / 88");
    EXPECT_EQ(host.panels[2], host.Text(8, LangSection::Net));
    EXPECT_EQ(host.panels[3], "COM1");
}

// ---- OK refused ----------------------------------------------------------------------------------

struct RefusalCase {
    // Used by SCOPED_TRACE to name the failing case.
    const char* name;
    // Applied after FormShow, so the edits change what the shown dialog holds.
    std::function<void(TCfg_Ini&)> edit;
    // Number and section of the expected error text, looked up through the host, so the check
    // follows the language in force.
    int number;
    LangSection section;
    // What the Port field holds after the refused OK. It shows how the field filters typing:
    // "10a5" keeps "105" and "x" leaves nothing.
    const char* portShown;
};

// Each case builds its own host and dialog, so no refused edit carries over into the next case.
TEST_F(SettingsDialogTest, ARefusedOkShowsItsMessageAndChangesNothing) {
    const RefusalCase cases[] = {
        {"no model", [](TCfg_Ini& d) { d.PabxBox->setCurrentIndex(-1); }, 45, LangSection::GMss, "1024"},
        {"no language", [](TCfg_Ini& d) { d.LangBox->setCurrentIndex(-1); }, 45, LangSection::GMss, "1024"},
        {"client without server address",
         [](TCfg_Ini& d) {
             d.ComRede->setChecked(true);
             d.Client->setChecked(true);
             d.Host->clear();
         },
         42, LangSection::GMss, "1024"},
        {"port with letters",
         [](TCfg_Ini& d) {
             d.ComRede->setChecked(true);
             d.Port->setText("10a5");
         },
         43, LangSection::GMss, "105"},
        {"empty port",
         [](TCfg_Ini& d) {
             d.ComRede->setChecked(true);
             d.Port->setText("x");
         },
         43, LangSection::GMss, ""},
        {"port beyond the TCP range",
         [](TCfg_Ini& d) {
             d.ComRede->setChecked(true);
             d.Port->setText("9999999");
         },
         43, LangSection::GMss, "9999999"},
        {"billing port that is not a port",
         [](TCfg_Ini& d) {
             d.ComRede->setChecked(true);
             d.Server->setChecked(true);
             d.Tarifador->setChecked(true);
             d.PortaTarifador->setText("10x");
         },
         40, LangSection::IniCfg, "1024"},
        {"billing port zero",
         [](TCfg_Ini& d) {
             d.ComRede->setChecked(true);
             d.Server->setChecked(true);
             d.Tarifador->setChecked(true);
             d.PortaTarifador->setText("0");
         },
         40, LangSection::IniCfg, "1024"},
        {"the two services on one port",
         [](TCfg_Ini& d) {
             d.ComRede->setChecked(true);
             d.Server->setChecked(true);
             d.Tarifador->setChecked(true);
             d.Port->setText("41024");
             d.PortaTarifador->setText("41024");
         },
         46, LangSection::IniCfg, "41024"},
        {"a port above 65535",
         [](TCfg_Ini& d) {
             d.ComRede->setChecked(true);
             d.Port->setText("65536");
         },
         43, LangSection::GMss, "65536"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSettingsHost host;
        host.PutFile("ini/rudavi.ini", kStoredFile);
        host.settings.Load(TIniFile(StationSettings::FileName(host.Folder())));
        // A non-default Host, so an OK that wrongly wrote the dialog's Host field back into the
        // settings would show up in the comparison below.
        host.settings.Host = "old-host";
        // Snapshot taken after the change to Host and before the dialog exists; the checks below
        // compare field by field against it.
        const StationSettings before = host.settings;
        ScriptedPrompts prompts;
        TCfg_Ini d(host, prompts);
        d.FormShow();
        // Raises the field's limit so "9999999" reaches the OK check whole. With the normal limit
        // the field keeps five characters: "655351" becomes "65535" further down.
        d.Port->setMaxLength(32767);
        c.edit(d);
        // The edits may log on their own; clearing here leaves only what the OK did for the server
        // checks below.
        host.log.clear();
        d.Button1Click();

        ASSERT_EQ(prompts.boxes.size(), 1u);
        EXPECT_EQ(prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
        EXPECT_EQ(prompts.boxes[0].text, host.Text(c.number, c.section));
        EXPECT_FALSE(prompts.boxes[0].text.isEmpty());
        EXPECT_EQ(prompts.boxes[0].caption, "Rudavi");
        EXPECT_EQ(d.result(), QDialog::Rejected);
        // A byte-for-byte match with the stored file proves that the refused OK wrote nothing.
        EXPECT_EQ(host.SettingsFile(), kStoredFile);
        // The settings object and its role flag are as they were.
        EXPECT_EQ(host.settings.SerialMaster, before.SerialMaster);
        EXPECT_EQ(host.settings.Rede, before.Rede);
        EXPECT_EQ(host.settings.Server, before.Server);
        EXPECT_EQ(host.settings.Host, before.Host);
        EXPECT_EQ(host.settings.Port, before.Port);
        EXPECT_EQ(host.settings.Tarifador, before.Tarifador);
        EXPECT_FALSE(host.Logged("open billing server 10"));
        EXPECT_FALSE(host.Logged("close console server"));
        EXPECT_EQ(d.Port->text(), c.portShown);
    }
}

// With no language chosen, the OK first reloads the texts for language -1 and retranslates the
// menus, and only then refuses. The refusal box therefore speaks the fallback texts, and the log
// holds exactly these two steps.
TEST_F(SettingsDialogTest, OkWithoutALanguageReloadsTheFallbackTextsFirst) {
    TCfg_Ini& d = Dialog();
    d.LangBox->setCurrentIndex(-1);
    host.log.clear();
    d.Button1Click();
    EXPECT_EQ(host.log, (std::vector<std::string>{"language -1", "translate menus"}));
}

// ---- OK accepted -----------------------------------------------------------------------------------

// On line the network controls are locked, also on the second and later showings (after a Cancel):
// with the network off the role shown is the server station's whatever the file says of "Server", and
// an OK of what is shown is accepted - the server address that cannot be typed is not asked for.
TEST(SettingsDialogOnLine, WithTheNetworkOffTheServerRoleIsShownAndOkIsAccepted) {
    // Server absent, 0 and 1, each with the network off; every one must show the server role.
    const QByteArray files[] = {
        "[CFG]\nPabx=130\nLanguage=0\nrede=0\n",
        "[CFG]\nPabx=130\nLanguage=0\nrede=0\nServer=0\n",
        "[CFG]\nPabx=130\nLanguage=0\nrede=0\nServer=1\n",
    };
    for (const QByteArray& stored : files) {
        SCOPED_TRACE(stored.toStdString());
        FakeSettingsHost host;
        host.PutFile("ini/rudavi.ini", stored);
        host.settings.Load(TIniFile(StationSettings::FileName(host.Folder())));
        // Precondition: with rede=0 the loaded settings already take the server role.
        ASSERT_EQ(host.settings.SerialMaster, 1);
        // Address 5 puts the station on line. The listening address, used in a later test, keeps
        // the network controls instead.
        host.OpenLink(true, 5);
        ScriptedPrompts prompts;
        TCfg_Ini d(host, prompts);
        // A Cancel between showings checks that the controls are locked again at every showing,
        // not only at the first.
        for (int showing = 1; showing <= 3; ++showing) {
            SCOPED_TRACE(showing);
            d.show();
            EXPECT_FALSE(d.ComRede->isChecked());
            EXPECT_TRUE(d.Server->isChecked());
            EXPECT_FALSE(d.Client->isChecked());
            for (QWidget* w : Widgets(d.ComRede, d.Client, d.Server, d.Host, d.Port))
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
            if (showing < 3) d.Button2Click();
        }
        d.PopUpCheck->setChecked(false); // something the user may change on line
        host.log.clear();
        d.Button1Click();
        // The streamed text reads boxes.front() only when the expectation fails, which means a box
        // exists.
        EXPECT_TRUE(prompts.boxes.empty()) << prompts.boxes.front().text.toStdString();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_FALSE(d.isVisible());
        const TIniFile file(StationSettings::FileName(host.Folder()));
        // The file records the role the dialog showed, Server=1, even when the stored file said
        // Server=0.
        EXPECT_FALSE(file.ReadBool("CFG", "rede", true));
        EXPECT_TRUE(file.ReadBool("CFG", "Server", false));
        EXPECT_FALSE(file.ReadBool("CFG", "popup", true));
        EXPECT_EQ(host.settings.SerialMaster, 1);
        EXPECT_EQ(host.panels[2], host.Text(8, LangSection::Net));
        // The network stays off: the console server is closed, as every accepted OK without it does.
        EXPECT_TRUE(host.Logged("close console server"));
    }
}

// The network checks look only at what the user can change, and only when the OK changes something.
TEST(SettingsDialogNetworkChecks, ApplyOnlyToFieldsTheUserCanChangeAndToAnOkThatChangesSomething) {
    struct Case {
        const char* name;
        QByteArray stored;
        bool onLine;
        std::function<void(TCfg_Ini&)> edit;
        int refusedWith; // GMss number, 0 when accepted
    };
    // An OK that changes nothing is accepted even with invalid stored values. On line the locked
    // network fields are not checked at all.
    const Case cases[] = {
        {"a client without its server's address, unchanged", "[CFG]\nPabx=130\nrede=1\nServer=0\n", false,
         [](TCfg_Ini&) {}, 0},
        {"a client without its server's address, another choice", "[CFG]\nPabx=130\nrede=1\nServer=0\n",
         false, [](TCfg_Ini& d) { d.PopUpCheck->setChecked(false); }, 42},
        {"a client without its server's address, on line", "[CFG]\nPabx=130\nrede=1\nServer=0\n", true,
         [](TCfg_Ini& d) { d.PopUpCheck->setChecked(false); }, 0},
        {"a network port of letters with the network off", "[CFG]\nPabx=130\nrede=0\nPort=abc\n", false,
         [](TCfg_Ini& d) { d.PopUpCheck->setChecked(false); }, 0},
        {"a network port of letters, the network switched on", "[CFG]\nPabx=130\nrede=0\nPort=abc\n", false,
         [](TCfg_Ini& d) { d.ComRede->setChecked(true); }, 43},
        {"a network port of letters on a server on line", "[CFG]\nPabx=130\nrede=1\nServer=1\nPort=abc\n",
         true, [](TCfg_Ini& d) { d.PopUpCheck->setChecked(false); }, 0},
        {"a billing port of letters, unchanged",
         "[CFG]\nPabx=130\nrede=1\nServer=1\ntarifador=1\nPortaTarifador=x\n", false, [](TCfg_Ini&) {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSettingsHost host;
        host.PutFile("ini/rudavi.ini", c.stored);
        host.settings.Load(TIniFile(StationSettings::FileName(host.Folder())));
        // The port as loaded, compared after an accepted OK to show that a value left unchecked is
        // written back unchanged.
        const QString storedPort = host.settings.Port;
        if (c.onLine) host.OpenLink(true, 5);
        ScriptedPrompts prompts;
        TCfg_Ini d(host, prompts);
        d.show();
        c.edit(d);
        host.log.clear();
        d.Button1Click();
        if (c.refusedWith == 0) {
            EXPECT_TRUE(prompts.boxes.empty()) << prompts.boxes.front().text.toStdString();
            EXPECT_EQ(d.result(), QDialog::Accepted);
            // What was not checked is kept as the file had it, and starts nothing.
            const TIniFile file(StationSettings::FileName(host.Folder()));
            EXPECT_EQ(file.ReadString("CFG", "Port", ""), storedPort);
            EXPECT_EQ(d.Port->text(), storedPort);
            // Port 0 is what TcpPortValue gives for text that is not a port, as the last test
            // shows; no server may start on it.
            EXPECT_FALSE(host.Logged("open billing server 0"));
            EXPECT_FALSE(host.Logged("open console server 0"));
        } else {
            ASSERT_EQ(prompts.boxes.size(), 1u);
            EXPECT_EQ(prompts.boxes[0].text, host.Text(c.refusedWith, LangSection::GMss));
            EXPECT_TRUE(d.isVisible());
            // A refused OK leaves the file as stored and the dialog open.
            EXPECT_EQ(host.SettingsFile(), c.stored);
        }
        d.hide();
    }
}

// OK is accepted with a billing port below 1024, and the file also gains the colour and
// function-key sections, which the stored file lacked.
TEST_F(SettingsDialogTest, AnAcceptedOkWritesTheFileAndTakesTheSettingsOver) {
    TCfg_Ini& d = Dialog();
    d.FormShow();
    d.PabxBox->setCurrentIndex(1);
    d.ComRede->setChecked(true);
    d.Server->setChecked(true);
    d.Port->setText("2000");
    d.Tarifador->setChecked(true);
    d.PortaTarifador->setText("80"); // a billing port below 1024 is the user's choice
    d.CheckBox1->setChecked(true);
    d.Edit1->setText("21");
    d.PopUpCheck->setChecked(false);
    host.log.clear();
    d.Button1Click();

    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const TIniFile file(StationSettings::FileName(host.Folder()));
    // The file keeps the model number: list index 1 is written as Pabx=200, while
    // host.settings.Pabx keeps the index 1.
    EXPECT_EQ(file.ReadInteger("CFG", "Pabx", 0), 200);
    EXPECT_EQ(file.ReadString("CFG", "Port", ""), "2000");
    EXPECT_EQ(file.ReadString("CFG", "PortaTarifador", ""), "80");
    EXPECT_EQ(file.ReadString("CFG", "id", ""), "21");
    EXPECT_TRUE(file.ReadBool("CFG", "Server", false));
    EXPECT_TRUE(file.ReadBool("CFG", "bilhet", false));
    EXPECT_FALSE(file.ReadBool("CFG", "popup", true));
    // The value written for colour 23 and function key 0 when the stored file had no such keys.
    EXPECT_EQ(file.ReadInteger("Cores", "23", 0), 52224);
    EXPECT_EQ(file.ReadInteger("Btts", "0", 0), 5);

    EXPECT_EQ(host.settings.Pabx, 1);
    EXPECT_EQ(host.settings.Port, "2000");
    EXPECT_TRUE(host.settings.Rede);
    EXPECT_EQ(host.settings.SerialMaster, 1);
    // Off line: the console server waits for the link; the billing-client server starts now.
    EXPECT_EQ(host.log, (std::vector<std::string>{"language 0", "function keys", "close console client",
                                                  "open billing server 80", "translate menus"}));
    EXPECT_EQ(host.panels[2], host.Text(1, LangSection::Net));
    // The server form of the panel: the serial port, two spaces, then "P." and the network port.
    EXPECT_EQ(host.panels[3], "COM1  P.2000");
}

// On line, an accepted OK sends command 25 to address 7. Its one data byte is 01 when the records
// box is checked, or when the billing server has clients, and 00 otherwise. No frame is sent when
// the link was not passed through test::Identified.
TEST_F(SettingsDialogTest, OnLineTheExchangeIsToldWhetherThisStationWantsTheCallRecords) {
    struct Case {
        const char* name;
        bool bilhet;
        bool tarifador;
        bool clients;
        uint8_t serviceFlag;
        const char* frameData; // nullptr: command 25 is not sent
    };
    const Case cases[] = {
        {"records box checked", true, false, false, 1, "01"},
        {"billing server with clients", false, true, true, 1, "01"},
        {"billing server without clients", false, true, false, 1, "00"},
        {"neither", false, false, false, 1, "00"},
        {"exchange without the service", true, false, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSettingsHost host;
        host.PutFile("ini/rudavi.ini", kStoredFile);
        host.settings.Load(TIniFile(StationSettings::FileName(host.Folder())));
        host.billingConnections = c.clients;
        PabxLink& link = host.OpenLink(true, 7);
        if (c.serviceFlag) test::Identified(link);
        ScriptedPrompts prompts;
        TCfg_Ini d(host, prompts);
        d.FormShow();
        d.CheckBox1->setChecked(c.bilhet);
        d.Tarifador->setChecked(c.tarifador);
        d.Button1Click();
        ASSERT_EQ(d.result(), QDialog::Accepted);
        // Comparing hex strings prints readable bytes on a mismatch. The expected frame is built
        // with the same assembler, command and address as the link opened above.
        if (c.frameData)
            EXPECT_EQ(test::ToHex(host.linkPort.written),
                      test::ToHex(AssemblePabxFrame(25, 7, test::Hex(c.frameData))));
        else
            EXPECT_TRUE(host.linkPort.written.isEmpty());
    }
}

TEST_F(SettingsDialogTest, OkStartsAndStopsTheConsoleAndBillingServers) {
    // Server station on line with the network: the console server opens on the chosen port.
    host.settings.Rede = true;
    host.settings.Server = true;
    host.settings.SerialMaster = 1;
    host.OpenLink(true);
    // The billing server already runs on 1026, so choosing 1500 logs a close before the open.
    host.billingServerPort = 1026;
    TCfg_Ini& d = Dialog();
    d.FormShow();
    d.Tarifador->setChecked(true);
    d.PortaTarifador->setText("1500");
    host.log.clear();
    d.Button1Click();
    EXPECT_EQ(host.log, (std::vector<std::string>{"language 0", "function keys", "close console client",
                                                  "open console server 1024", "close billing server",
                                                  "open billing server 1500", "translate menus"}));

    // Network off: the console server closes with its client slots, the billing server stops.
    host.link.reset();
    d.FormShow();
    d.ComRede->setChecked(false);
    host.log.clear();
    d.Button1Click();
    // With the network off the station stays the server station.
    EXPECT_EQ(host.settings.SerialMaster, 1);
    EXPECT_EQ(host.log,
              (std::vector<std::string>{"language 0", "function keys", "close console client",
                                        "close console server", "close billing server", "translate menus"}));
}

// A running console server, so that taking the client role logs its close.
TEST_F(SettingsDialogTest, AClientStationClosesTheConsoleServer) {
    host.consoleServerActive = true;
    TCfg_Ini& d = Dialog();
    d.FormShow();
    d.ComRede->setChecked(true);
    d.Client->setChecked(true);
    d.Host->setText("192.0.2.7");
    host.log.clear();
    d.Button1Click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    // The client role clears SerialMaster. The status bar shows Net text 0 and "Host " followed by
    // address:port.
    EXPECT_EQ(host.settings.SerialMaster, 0);
    EXPECT_EQ(host.log, (std::vector<std::string>{"language 0", "function keys", "close console server",
                                                  "translate menus"}));
    EXPECT_EQ(host.panels[2], host.Text(0, LangSection::Net));
    EXPECT_EQ(host.panels[3], "Host 192.0.2.7:1024");
}

// Cancel discards the edits, so the settings, the file and the port panel stay as they were.
TEST_F(SettingsDialogTest, CancelLeavesTheSettingsAndTheFileAsTheyWere) {
    TCfg_Ini& d = Dialog();
    d.FormShow();
    d.ComRede->setChecked(true);
    d.Client->setChecked(true);
    d.Host->setText("elsewhere");
    d.Button2Click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(host.settings.Rede);
    EXPECT_EQ(host.settings.SerialMaster, 1);
    EXPECT_EQ(host.SettingsFile(), kStoredFile);
    EXPECT_EQ(host.panels[3], "COM1");
    // The next showing starts from the settings in force.
    d.FormShow();
    EXPECT_FALSE(d.ComRede->isChecked());
    EXPECT_TRUE(d.Host->text().isEmpty());
}

// ---- an OK that changes nothing -------------------------------------------------------------------

// Every key of the dialog set to something other than its default: an OK of what the dialog shows
// writes the file again with the same bytes, for a server station, a client station and a station
// without the network. Keys the dialog does not show stay as they were.
TEST(SettingsDialogRoundTrip, AnOkThatChangesNothingWritesTheSameBytes) {
    // The expected file is exact bytes, so its section order, key order and number format must
    // match how the dialog writes them, or the comparison fails even when the values agree.
    const QByteArray colours = "[Cores]\n0=1\n1=2\n2=3\n3=4\n4=5\n5=6\n6=7\n7=8\n8=9\n9=10\n10=11\n11=12\n"
                               "12=13\n13=14\n14=15\n15=16\n16=17\n17=18\n18=19\n19=20\n20=21\n21=22\n"
                               "22=23\n23=24\n";
    const QByteArray keys = "[Btts]\n0=1\n1=2\n2=3\n3=4\n4=7\n5=8\n6=9\n7=12\n8=13\n9=16\n10=17\n11=37\n";
    const QByteArray others = "[Telas]\nTroncos=10,20,300,200\n[Modem]\nNro=5551234\n";
    struct Case {
        const char* name;
        QByteArray cfg;
        // The port used when a case names none.
        QString port = "/dev/ttyUSB3";
        QStringList present = {}; // the ports of the PC; empty: this machine's own
    };
    const QString adapter = "/dev/serial/by-id/usb-Silicon_Labs_CP2102N_USB_to_UART_Bridge_Controller_"
                            "8a3c5e9f2b7de81190a4c3d2e1f00012-if00-port0";
    const Case cases[] = {
        {"server station with the tariff service",
         "[CFG]\nPabx=200\nLanguage=1\nid=21\nbilhet=1\nabrircom=1\ntarifador=1\nrede=1\nHost=pabx.local\n"
         "Server=1\nPort=41024\nPortaTarifador=41026\npopup=0\nHostsTarifador=127.0.0.1,contabilidade\n"},
        {"client station", "[CFG]\nPabx=72\nLanguage=1\nid=35\nbilhet=1\nabrircom=1\ntarifador=1\nrede=1\n"
                           "Host=192.0.2.7\nServer=0\nPort=65535\nPortaTarifador=41026\npopup=0\n"},
        {"station without the network", "[CFG]\nPabx=200\nLanguage=1\nid=7\nbilhet=1\nabrircom=1\n"
                                        "tarifador=1\nrede=0\nHost=pabx.local\nServer=1\nPort=41024\n"
                                        "PortaTarifador=41026\npopup=0\n"},
        {"station on a USB adapter named by udev",
         "[CFG]\nPabx=130\nLanguage=1\nid=21\nbilhet=1\nabrircom=1\ntarifador=1\nrede=0\n"
         "Host=pabx.local\nServer=1\nPort=41024\nPortaTarifador=41026\npopup=0\n",
         adapter,
         {"/dev/ttyS0", "/dev/ttyUSB0", adapter}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray stored =
            c.cfg + "[Serial]\nPort=" + c.port.toUtf8() + "\nBaud=19200\n" + colours + keys + others;
        FakeSettingsHost host;
        host.PutFile("ini/rudavi.ini", stored);
        host.settings.Load(TIniFile(StationSettings::FileName(host.Folder())));
        const StationSettings before = host.settings;
        ScriptedPrompts prompts;
        TCfg_Ini d(host, prompts);
        // Only the adapter case sets the ports present. The other cases use this machine's ports,
        // and their stored port is kept whether present or not.
        if (!c.present.isEmpty()) d.SetPortLister([present = c.present] { return present; });
        // The second OK starts from the file that the first OK wrote, so a value that drifted on
        // the first write would show here.
        for (int showing = 1; showing <= 2; ++showing) {
            SCOPED_TRACE(showing);
            d.show();
            EXPECT_EQ(d.SerialComboBox1->Text(), c.port);
            // The combo box shows the readable name of the stored path and hands back the path
            // itself.
            EXPECT_EQ(d.SerialComboBox1->currentText(), SerialPortReadableName(c.port));
            const QString grabDir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
            // Pictures are saved only when RUDAVI_GRAB_DIR is set, and only for the adapter case
            // on its first showing.
            if (!grabDir.isEmpty() && showing == 1 && !c.present.isEmpty()) {
                d.grab().save(grabDir + "/settings-dialog-by-id-port.png");
                d.SerialComboBox1->showPopup();
                d.SerialComboBox1->view()->window()->grab().save(grabDir + "/settings-dialog-by-id-list.png");
                d.SerialComboBox1->hidePopup();
            }
            EXPECT_EQ(d.Tarifador->isChecked(), true);
            EXPECT_EQ(d.Port->text(), before.Port);
            EXPECT_EQ(d.PortaTarifador->text(), "41026");
            d.Button1Click();
            EXPECT_TRUE(prompts.boxes.empty()) << prompts.boxes.front().text.toStdString();
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(host.SettingsFile(), stored);
            // The settings object as a whole, not only the file, is unchanged after the OK.
            EXPECT_TRUE(host.settings == before);
        }
    }
}

// ---- status bar ----------------------------------------------------------------------------------

TEST_F(SettingsDialogTest, TheStatusBarShowsTheRoleAndThePortsInThreeForms) {
    struct Case {
        const char* name;
        bool rede;
        bool server;
        int role; // Net number
        const char* portText;
    };
    // The three forms of panel 3: the serial port alone; the serial port with "  P." and the
    // network port; "Host " with host:port.
    const Case cases[] = {
        {"no network", false, false, 8, "/dev/ttyUSB0"},
        {"server station", true, true, 1, "/dev/ttyUSB0  P.1500"},
        {"client station", true, false, 0, "Host pabx.local:1500"},
    };
    TCfg_Ini& d = Dialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.settings.Rede = c.rede;
        host.settings.Server = c.server;
        host.settings.Host = "pabx.local";
        host.settings.Port = "1500";
        host.settings.SerialPort = "/dev/ttyUSB0";
        host.settings.Pabx = 2;
        // UpdateMainStatusBar reads host.settings directly, so each case only sets fields and
        // calls it, with no OK. Model index 2 shows as "QM-72 / 42".
        d.UpdateMainStatusBar();
        EXPECT_EQ(host.panels[0], "QM-72 / 42");
        EXPECT_EQ(host.panels[2], host.Text(c.role, LangSection::Net));
        EXPECT_EQ(host.panels[3], c.portText);
    }
    // A model index of -1, meaning no model, empties panel 0.
    host.settings.Pabx = -1;
    d.UpdateMainStatusBar();
    EXPECT_EQ(host.panels[0], "");
}

// ---- enabling rules ------------------------------------------------------------------------------

TEST_F(SettingsDialogTest, OffLineAServerStationMayChangeEverything) {
    host.settings.Rede = true;
    host.settings.Server = true;
    host.settings.Tarifador = true;
    host.settings.SerialMaster = 1;
    TCfg_Ini& d = Dialog();
    d.FormShow();
    for (QWidget* w :
         Widgets(d.PabxBox, d.Label2, d.ComRede, d.Client, d.Server, d.Port, d.Edit1, d.SerialComboBox1,
                 d.Button5, d.Button4, d.Button6, d.CheckBox1, d.Tarifador, d.PortaTarifador, d.Label8))
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(d.Host->isEnabled());
    EXPECT_FALSE(d.Label1->isEnabled());
    EXPECT_FALSE(d.SerialComboBox2->isEnabled()); // the speed is shown, never chosen
}

// A client station gets the server address, but the records, billing, modem, station-table and
// extension controls are disabled.
TEST_F(SettingsDialogTest, OffLineAClientStationHasNoServerControls) {
    host.settings.Rede = true;
    host.settings.Server = false;
    host.settings.SerialMaster = 0;
    TCfg_Ini& d = Dialog();
    d.FormShow();
    EXPECT_TRUE(d.Host->isEnabled());
    EXPECT_TRUE(d.Label1->isEnabled());
    for (QWidget* w : Widgets(d.CheckBox1, d.Tarifador, d.PortaTarifador, d.Label8, d.Button4, d.Button6,
                              d.Edit1, d.Label5))
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

// On line the model, network, port and loop-test controls are locked. The language, colours,
// function keys, pop-up choice, OK and Cancel stay enabled.
TEST_F(SettingsDialogTest, OnLineTheLinkSettingsAreLockedButTheLookStaysEditable) {
    host.settings.Rede = true;
    host.settings.Server = true;
    host.settings.SerialMaster = 1;
    host.OpenLink(true, 5);
    TCfg_Ini& d = Dialog();
    d.FormShow();
    for (QWidget* w : Widgets(d.PabxBox, d.ComRede, d.Client, d.Server, d.Label5, d.Edit1, d.Label7, d.Port,
                              d.Label1, d.Host, d.Label3, d.SerialComboBox1, d.Button5, d.Button4))
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget* w : Widgets(d.LangBox, d.ComboBox1, d.Button3, d.PopUpCheck, d.Button1, d.Button2))
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    // A station that only listens for the exchange's start-up messages keeps its network controls.
    host.OpenLink(true, kListeningAddress);
    d.FormShow();
    EXPECT_FALSE(d.PabxBox->isEnabled());
    EXPECT_TRUE(d.ComRede->isEnabled());
    EXPECT_TRUE(d.Port->isEnabled());
    EXPECT_TRUE(d.SerialComboBox1->isEnabled());
    EXPECT_TRUE(d.Button5->isEnabled());
}

// The modem button is enabled only for the first case: a server, off line, with no modem call
// running; each of the other conditions alone disables it.
TEST_F(SettingsDialogTest, TheModemButtonNeedsAServerStationOffLineWithoutAModemCall) {
    struct Case {
        const char* name;
        bool master;
        bool modem;
        bool onLine;
        bool enabled;
    };
    const Case cases[] = {
        {"server off line", true, false, false, true},
        {"client", false, false, false, false},
        {"modem call running", true, true, false, false},
        {"on line", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSettingsHost host;
        host.settings.Rede = true;
        host.settings.Server = c.master;
        host.settings.SerialMaster = c.master;
        host.modemMode = c.modem;
        if (c.onLine) host.OpenLink(true, 5);
        ScriptedPrompts prompts;
        TCfg_Ini d(host, prompts);
        d.FormShow();
        EXPECT_EQ(d.Button4->isEnabled(), c.enabled);
    }
}

// ---- network and role rules ----------------------------------------------------------------------

TEST_F(SettingsDialogTest, UncheckingTheNetworkMakesTheStationTheServerStation) {
    // Unchecking the network at once forces the server role and disables the role, port, address,
    // billing and station-table controls; the settings change only at OK. Checking it again
    // enables the role choices, and the client role then disables the server-only controls.
    host.settings.Rede = true;
    host.settings.Server = false;
    host.settings.SerialMaster = 0;
    TCfg_Ini& d = Dialog();
    d.FormShow();
    ASSERT_TRUE(d.Client->isChecked());
    d.ComRede->setChecked(false);
    EXPECT_TRUE(d.Server->isChecked());
    EXPECT_FALSE(d.Client->isEnabled());
    EXPECT_FALSE(d.Server->isEnabled());
    EXPECT_FALSE(d.Port->isEnabled());
    EXPECT_FALSE(d.Label7->isEnabled());
    EXPECT_FALSE(d.Host->isEnabled());
    EXPECT_FALSE(d.Tarifador->isEnabled());
    EXPECT_FALSE(d.Button6->isEnabled());
    EXPECT_TRUE(d.CheckBox1->isEnabled()); // the server role's own boxes
    EXPECT_TRUE(d.Edit1->isEnabled());
    EXPECT_EQ(host.settings.SerialMaster, 0); // until OK

    d.ComRede->setChecked(true);
    EXPECT_TRUE(d.Client->isEnabled());
    EXPECT_TRUE(d.Tarifador->isEnabled());
    EXPECT_TRUE(d.Button6->isEnabled());
    d.Tarifador->setChecked(true);
    EXPECT_TRUE(d.PortaTarifador->isEnabled());
    EXPECT_TRUE(d.Label8->isEnabled());

    d.Client->setChecked(true);
    EXPECT_TRUE(d.Host->isEnabled());
    EXPECT_FALSE(d.Tarifador->isEnabled());
    EXPECT_FALSE(d.PortaTarifador->isEnabled());
    EXPECT_FALSE(d.Button6->isEnabled());
    EXPECT_FALSE(d.CheckBox1->isEnabled());
}

// The station table is opened twice. Leaving it confirmed keeps the server role; leaving it with
// Cancel switches the dialog to the client role and enables the address field.
TEST_F(SettingsDialogTest, AStationTableLeftWithCancelMakesTheStationAClient) {
    host.settings.Rede = true;
    host.settings.Server = true;
    TCfg_Ini& d = Dialog();
    d.FormShow();
    host.stationTable = SettingsDialogHost::StationTableResult::Confirmed;
    d.Button6Click();
    EXPECT_TRUE(d.Server->isChecked());
    host.stationTable = SettingsDialogHost::StationTableResult::Cancelled;
    d.Button6Click();
    EXPECT_TRUE(d.Client->isChecked());
    EXPECT_TRUE(d.Host->isEnabled());
}

// ---- choices that act at once --------------------------------------------------------------------

TEST_F(SettingsDialogTest, AModelChosenActsAtOnceAndCancelKeepsItOutOfTheFile) {
    // Each model choice acts before OK: it logs "model N" and sets host.settings.Pabx. Cancel then
    // keeps it out of the file, but the settings and the status bar keep the last model, shown as
    // "QM-72 / 42".
    TCfg_Ini& d = Dialog();
    d.FormShow();
    // List index paired with the model it must select: 1 is 200, 2 is 72, 0 is 130.
    for (const auto& [index, model] : {std::pair{1, "model 200"}, {2, "model 72"}, {0, "model 130"}}) {
        d.PabxBox->setCurrentIndex(index);
        d.PabxBoxChange();
        EXPECT_EQ(host.log.back(), model);
        EXPECT_EQ(host.settings.Pabx, index);
    }
    d.PabxBox->setCurrentIndex(2);
    d.PabxBoxChange();
    d.Button2Click();
    EXPECT_EQ(host.SettingsFile(), kStoredFile);
    EXPECT_EQ(host.panels[0], "QM-72 / 42");
}

// A language choice at once reloads the texts, the function keys and the menus in that order, and
// retranslates the dialog's own labels.
TEST_F(SettingsDialogTest, ALanguageChosenTranslatesTheDialogAndTheMenus) {
    TCfg_Ini& d = Dialog();
    d.FormShow();
    host.log.clear();
    d.LangBox->setCurrentIndex(1);
    d.LangBoxChange();
    EXPECT_EQ(host.log, (std::vector<std::string>{"language 1", "function keys", "translate menus"}));
    EXPECT_EQ(d.Button5->text(), "&Loop test");
    EXPECT_EQ(d.GroupBox3->title(), "Colours");
    EXPECT_EQ(d.Client->text(), "Client");
    EXPECT_EQ(host.settings.Language, 1);

    // OK without a model now speaks the new language.
    d.PabxBox->setCurrentIndex(-1);
    d.Button1Click();
    // The refusal text now comes from language 1.
    EXPECT_EQ(LastBoxText(), "Choose the model and the language.");
}

TEST_F(SettingsDialogTest, APickedColourIsKeptAndTheViewsAreRedrawnAtOk) {
    TCfg_Ini& d = Dialog();
    d.FormShow();
    // Choosing colour entry 5 shows its current value in the panel, which is then offered to the
    // picker as the starting colour.
    d.ComboBox1->setCurrentIndex(5);
    d.ComboBox1Change();
    EXPECT_EQ(d.Panel1->palette().color(QPalette::Window), QColor(0, 0, 255));
    QColor offered;
    // Replaces the colour dialog. It records the colour it is offered and returns a fixed choice.
    d.PickColour = [&](const QColor& start) -> std::optional<QColor> {
        offered = start;
        return QColor(0x12, 0x34, 0x56);
    };
    d.Panel1Click();
    EXPECT_EQ(offered, QColor(0, 0, 255));
    // The entry stores the colour as red in the low byte and blue in the high byte: QColor(0x12,
    // 0x34, 0x56) becomes 0x563412.
    EXPECT_EQ(d.Entry().Cores[5], 0x563412u);
    EXPECT_EQ(host.settings.Cores[5], StationSettings::kDefaultCores[5]); // until OK
    d.Button1Click();
    EXPECT_TRUE(host.Logged("redraw views"));
    EXPECT_EQ(host.settings.Cores[5], 0x563412u);
    EXPECT_EQ(TIniFile(StationSettings::FileName(host.Folder())).ReadInteger("Cores", "5", 0), 0x563412);
}

// A picker closed without a choice still marks the colours as changed, so the next OK redraws the
// views even though every colour stays at its default.
TEST_F(SettingsDialogTest, ACancelledColourPickerStillRedrawsTheViewsAtOk) {
    TCfg_Ini& d = Dialog();
    d.FormShow();
    d.PickColour = [](const QColor&) -> std::optional<QColor> { return std::nullopt; };
    d.Panel1Click();
    EXPECT_TRUE(d.ColorsChanged());
    EXPECT_EQ(d.Entry().Cores, StationSettings::kDefaultCores);
    d.Button1Click();
    EXPECT_TRUE(host.Logged("redraw views"));

    // FormShow clears the changed mark, so a plain OK after it redraws nothing.
    d.FormShow(); // each showing starts without a colour change
    EXPECT_FALSE(d.ColorsChanged());
    host.log.clear();
    d.Button1Click();
    EXPECT_FALSE(host.Logged("redraw views"));
}

// Each port field holds five characters, so a sixth digit typed is dropped. The highest TCP port,
// 65535, is accepted, and the billing server opens on the port kept.
TEST_F(SettingsDialogTest, ThePortFieldsTakeEveryTcpPort) {
    TCfg_Ini& d = Dialog();
    d.FormShow();
    d.ComRede->setChecked(true);
    d.Server->setChecked(true);
    d.Tarifador->setChecked(true);
    d.Port->setText("655351");
    d.PortaTarifador->setText("410261");
    EXPECT_EQ(d.Port->text(), "65535");
    EXPECT_EQ(d.PortaTarifador->text(), "41026");
    d.Button1Click();
    EXPECT_TRUE(prompts.boxes.empty()) << prompts.boxes.front().text.toStdString();
    const TIniFile file(StationSettings::FileName(host.Folder()));
    EXPECT_EQ(file.ReadString("CFG", "Port", ""), "65535");
    EXPECT_EQ(file.ReadString("CFG", "PortaTarifador", ""), "41026");
    EXPECT_TRUE(host.Logged("open billing server 41026"));
}

// Five digits show whole in the port fields, as typed.
TEST_F(SettingsDialogTest, APortOfFiveDigitsShowsWhole) {
    host.settings.Rede = true;
    host.settings.Server = true;
    host.settings.Tarifador = true;
    host.settings.Port = "65535";
    host.settings.PortaTarifador = "44444";
    TCfg_Ini& d = Dialog();
    d.show();
    for (QLineEdit* field : {d.Port, d.PortaTarifador}) {
        SCOPED_TRACE(field->objectName().toStdString());
        // The room for the text: the field less its frame and the line edit's own margins.
        const int room = field->width() - 2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
        EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), room) << field->text().toStdString();
        EXPECT_EQ(field->text().size(), 5);
    }
    const QString grabDir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
    if (!grabDir.isEmpty()) d.grab().save(grabDir + "/settings-dialog-ports.png");
}

// Edit1Change drops the letter from "1a2", leaving "12" with the cursor at its end; the field
// takes at most three characters.
TEST_F(SettingsDialogTest, TheExtensionNumberKeepsOnlyDigits) {
    TCfg_Ini& d = Dialog();
    d.FormShow();
    d.Edit1->setText("1a2");
    d.Edit1Change();
    EXPECT_EQ(d.Edit1->text(), "12");
    EXPECT_EQ(d.Edit1->cursorPosition(), 2);
    EXPECT_EQ(d.Edit1->maxLength(), 3);
}

// Showing the dialog by itself fills the fields from the settings; no direct FormShow call is
// needed.
TEST_F(SettingsDialogTest, ShowingTheDialogRunsItsShowHandler) {
    TCfg_Ini& d = Dialog();
    host.settings.Port = "1500";
    d.show();
    EXPECT_EQ(d.Port->text(), "1500");
    d.Button2Click();
    EXPECT_FALSE(d.isVisible());
}

// The file is replaced after the dialog exists. The next showing reads it again, and finds the
// section though it is written in lower case.
TEST_F(SettingsDialogTest, EachShowingReadsTheExtensionNumberFromTheFile) {
    TCfg_Ini& d = Dialog();
    host.PutFile("ini/rudavi.ini", "[cfg]\nid=2b7\n");
    d.FormShow();
    EXPECT_EQ(d.Edit1->text(), "2b7"); // shown as stored; the filter acts at the first edit
}

// Keys chosen in their form reach the settings only at OK; until then the defaults stay.
TEST_F(SettingsDialogTest, FunctionKeysChosenInTheirFormAreWrittenAtOk) {
    TCfg_Ini& d = Dialog();
    d.FormShow();
    std::array<int32_t, StationSettings::kFunctionKeyCount> keys{};
    keys.fill(3);
    host.functionKeyChoice = keys;
    d.Button3Click();
    EXPECT_EQ(host.settings.Btts, StationSettings::kDefaultBtts);
    d.Button1Click();
    EXPECT_EQ(host.settings.Btts, keys);
}

// Only plain decimal digits from 1 to 65535 count. 65536, 0, an empty text, a trailing letter, a
// sign or a leading space all give 0.
TEST(SettingsAcceptanceTest, PortsAreDecimalDigitsWithinTheTcpRange) {
    EXPECT_EQ(SettingsAcceptance::DigitsOnly("a1-2 3"), "123");
    for (const auto& [text, value] : std::initializer_list<std::pair<const char*, int>>{
             {"80", 80}, {"65535", 65535}, {"65536", 0}, {"0", 0}, {"", 0}, {"1x", 0}, {"-1", 0}, {" 80", 0}})
        EXPECT_EQ(SettingsAcceptance::TcpPortValue(text), value) << text;
}

} // namespace

namespace {

// A new station is offered a port the PC has, an adapter by its readable name first; the port of a
// station set up before, a "COMn" of an older installation among them, is shown and kept as it stands.
TEST(SettingsDialogFirstRunTest, ANewStationIsOfferedAPortThePcHas) {
    struct Case {
        const char* name;
        QByteArray stored; // "<none>": no settings file
        QStringList present;
        const char* shown;
    };
    const QString adapter = "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0";
    const Case cases[] = {
        {"a USB adapter",
         "<none>",
         {adapter, "/dev/ttyS0", "/dev/ttyUSB0"},
         "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"},
        {"an adapter without a readable name", "<none>", {"/dev/ttyACM0"}, "/dev/ttyACM0"},
        {"no port at all", "<none>", {}, "COM1"},
        {"a station set up before, without a port", "[CFG]\nPabx=130\nrede=0\n", {"/dev/ttyUSB0"}, "COM1"},
        {"a stored COM2", "[CFG]\nPabx=130\nrede=0\n[Serial]\nPort=COM2\n", {"/dev/ttyUSB0"}, "COM2"},
        {"a stored port that is not there",
         "[CFG]\nPabx=130\nrede=0\n[Serial]\nPort=/dev/ttyUSB7\n",
         {adapter},
         "/dev/ttyUSB7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeSettingsHost host;
        if (c.stored != "<none>") host.PutFile("ini/rudavi.ini", c.stored);
        host.settings.Load(TIniFile(StationSettings::FileName(host.Folder())));
        ScriptedPrompts prompts;
        TCfg_Ini d(host, prompts);
        const QStringList present = c.present;
        // The list is captured by value, so the lister keeps its own copy for as long as the
        // dialog calls it.
        d.SetPortLister([present] { return present; });
        d.show();
        EXPECT_EQ(d.SerialComboBox1->Text(), c.shown);
        const QString grabDir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
        if (!grabDir.isEmpty())
            d.grab().save(grabDir + "/settings-dialog-new-station-" + QString(c.name).replace(' ', '-') +
                          ".png");
        // A model and the network off make the OK accepted whatever port is shown, so only the
        // port choice is under test.
        d.PabxBox->setCurrentIndex(0);
        d.PabxBoxChange();
        d.ComRede->setChecked(false);
        d.Button1Click();
        ASSERT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(TIniFile(StationSettings::FileName(host.Folder())).ReadString("Serial", "Port", ""),
                  c.shown);
        EXPECT_EQ(host.settings.SerialPort, c.shown);
        // After the accepted OK the file holds the port, so the next showing takes it from there
        // rather than offering a present one.
        d.FormShow(); // from now on the port stored
        EXPECT_EQ(d.SerialComboBox1->Text(), c.shown);
    }
}

// A station with no file starts with no model and the client role. Two refused OKs write nothing.
// With the network off the OK is accepted, writing model 72 (list index 2), the server role and
// "COM1", since the PC has no ports.
TEST(SettingsDialogFirstRunTest, ANewStationIsSetUpFromTheDialog) {
    test::FakeSettingsHost host; // no "ini/rudavi.ini" yet
    ScriptedPrompts prompts;
    host.settings.Load(TIniFile(StationSettings::FileName(host.Folder())));
    TCfg_Ini d(host, prompts);
    d.SetPortLister([] { return QStringList{}; }); // a PC without serial ports
    d.FormShow();
    EXPECT_EQ(d.PabxBox->currentIndex(), -1);
    EXPECT_TRUE(d.Client->isChecked());
    EXPECT_EQ(host.settings.SerialMaster, 0);

    d.Button1Click(); // no model yet
    EXPECT_EQ(prompts.boxes.back().text, host.Text(45, LangSection::GMss));
    d.PabxBox->setCurrentIndex(2);
    d.PabxBoxChange();
    d.Button1Click(); // a client needs its server's address
    EXPECT_EQ(prompts.boxes.back().text, host.Text(42, LangSection::GMss));
    EXPECT_EQ(host.SettingsFile(), "<none>");

    d.ComRede->setChecked(false); // a single station wired to the exchange
    d.Button1Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Only the two refusal boxes were shown; the accepted OK added none.
    EXPECT_EQ(prompts.boxes.size(), 2u);
    const TIniFile file(StationSettings::FileName(host.Folder()));
    EXPECT_EQ(file.ReadInteger("CFG", "Pabx", 0), 72);
    EXPECT_FALSE(file.ReadBool("CFG", "rede", true));
    EXPECT_TRUE(file.ReadBool("CFG", "Server", false));
    EXPECT_EQ(file.ReadString("Serial", "Port", ""), "COM1");
    EXPECT_EQ(host.settings.SerialMaster, 1);
}

} // namespace
