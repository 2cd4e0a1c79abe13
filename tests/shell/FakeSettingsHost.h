// The main window as the settings dialog sees it, for tests: a program folder of its own with the
// shipped Portuguese texts and a small second language, real language texts, a serial port that the
// loop-back test can open on a pseudo-terminal, and a log of every call the dialog makes.
#pragma once

#include "link/LinkNotices.h"
#include "link/LinkPort.h"
#include "link/LinkTexts.h"
#include "link/ModemConnection.h"
#include "link/PabxLink.h"
#include "link/TSerialPort.h"
#include "shell/SettingsDialogHost.h"
#include "support/LinkTestHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rudavi::test {

// What the link writes to the exchange.
class RecordingLinkPort : public LinkPort {
public:
    // Always reports open and never yields input, so a link built on it can only write; each write
    // is appended to `written` in call order for the test to compare.
    bool IsOpen() const override { return true; }
    void Open() override {}
    void ClearBuffers() override {}
    int ReadBytes(uint8_t*, int) override { return 0; }
    void WriteBytes(const QByteArray& bytes) override { written.append(bytes); }
    QByteArray written;
};

// The modem's view of the main window: the same port; boxes and windows recorded in `log`.
class SettingsModemHost : public ModemConnectionHost, public LinkNotices {
public:
    // Keeps references only: the port and log must outlive this host, which FakeSettingsHost
    // ensures by declaring both before its `modemHost_`.
    SettingsModemHost(TCustomSerialPort& port, std::vector<std::string>& log) : port_(port), log_(log) {}
    bool IsSerialMaster() const override { return true; }
    TCustomSerialPort& ComPort() override { return port_; }
    void SetOpenLinkMenuEnabled(bool enabled) override {
        log_.push_back(enabled ? "open link on" : "open link off");
    }
    void ShowModemWindow(const QString& text) override {
        log_.push_back("modem window " + text.toStdString());
    }
    void ShowDialWindow(const QString& text) override { log_.push_back("dial window " + text.toStdString()); }
    void CloseModemWindow() override {}
    bool HasLink() const override { return false; }
    void DeleteLink() override {}
    // Throws std::logic_error, so any test path that reaches creating a modem link fails at once
    // instead of running on a fake link.
    PabxLink& CreateModemLink() override { throw std::logic_error("no link in these tests"); }
    void ModemLinkUp(uint8_t) override {}
    void CloseCommunication() override {}
    std::optional<ModemCall> CallToArmAgain() override { return std::nullopt; }
    // Records the text only; the title is dropped and the continuation is never called.
    void ShowInformation(const QString& text, const QString&, std::function<void()>) override {
        log_.push_back("info " + text.toStdString());
    }
    void ShowError(const QString& text, const QString&) override {
        log_.push_back("error " + text.toStdString());
    }
    // Neither records the question nor calls its callback, so a yes/no question gets no answer in
    // these tests.
    void AskYesNo(const QString&, const QString&, std::function<void(bool)>) override {}

private:
    TCustomSerialPort& port_;
    std::vector<std::string>& log_;
};

class FakeSettingsHost : public SettingsDialogHost, public LinkTexts {
public:
    // The modem connection gets `modemHost_` twice, as its host and as its notices, and this
    // object as its texts; the members it uses are declared, and so built, before it.
    FakeSettingsHost() : folder_(dir_.path()), modemHost_(port, log), modem_(modemHost_, modemHost_, *this) {
        // Language 0 maps to the Portuguese file and language 1 to the small English one written
        // below.
        PutFile("ini/lang.ini",
                "[Langs]\n0=Português\n1=English\n[LangFile]\n0=lang_por.ini\n1=lang_eng.ini\n");
        // A failed open counts as a test failure, but construction goes on with whatever the read
        // returns.
        QFile shipped(QStringLiteral(RUDAVI_SOURCE_DIR "/data/ini/lang_por.ini"));
        EXPECT_TRUE(shipped.open(QIODevice::ReadOnly));
        PutFile("ini/lang_por.ini", shipped.readAll());
        PutFile("ini/lang_eng.ini", "[IniCfg]\n30=&Loop test\n0=Colours\n[GMss]\n45=Choose the model and the "
                                    "language.\n[Net]\n0=Client\n1=Server\n8=No network\n");
        // Built last, once the files it reads exist, with language 0 loaded.
        lang_ = std::make_unique<LangText>(folder_, 0);
    }

    // Creates any missing parent folders first; a failed open ends only this call (ASSERT in a
    // void function), not the test.
    void PutFile(const QString& relative, const QByteArray& bytes) {
        const QString path = folder_.FilePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray SettingsFile() const {
        QFile f(StationSettings::FileName(folder_));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    QString Text(int number, LangSection section) const { return lang_->GetLangText(number, section); }
    bool Logged(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }

    // A link object as the link opening leaves it.
    PabxLink& OpenLink(bool onLine, uint8_t ownAddress = 5) {
        // Reads `settings` at call time, so a test sets SerialMaster before opening the link.
        linkHost.serialMaster = settings.SerialMaster != 0;
        // Each call replaces `link`, destroying the previous one; its frames and transfers go
        // through `linkHost`, and its bytes go to `linkPort`.
        link = std::make_unique<PabxLink>(linkHost, linkHost.frames, linkHost.transfers, &linkPort,
                                          ownAddress, false);
        onLine ? link->GoOnLine() : link->GoOffLine();
        return *link;
    }

    // SettingsDialogHost
    StationSettings& Settings() override { return settings; }
    const ProgramFolder& Folder() const override { return folder_; }
    FileSteps& SettingsFileSteps() override { return RealFileSteps(); }
    PabxLink* CurrentLink() override { return link.get(); }
    bool ModemMode() const override { return modemMode; }
    TCustomSerialPort& ComPort() override { return port; }
    const LangText& Lang() const override { return *lang_; }
    void OpenLanguageFile(int number) override {
        log.push_back("language " + std::to_string(number));
        lang_->OpenLanguageFile(number);
    }
    void TranslateMainMenu() override { log.push_back("translate menus"); }
    void SetPabxModel(int model) override { log.push_back("model " + std::to_string(model)); }
    // `at` throws std::out_of_range for a panel outside 0-5.
    void SetStatusPanelText(int panel, const QString& text) override { panels.at(panel) = text; }
    void RedrawMonitoringViews() override { log.push_back("redraw views"); }
    void RefreshFunctionKeys() override { log.push_back("function keys"); }
    // With no `functionKeyChoice` set, the call only logs and returns false, leaving `btts` as it
    // was; otherwise `btts` takes the chosen keys and the call returns true.
    bool EditFunctionKeys(std::array<int32_t, StationSettings::kFunctionKeyCount>& btts, QWidget&) override {
        log.push_back("edit function keys");
        if (!functionKeyChoice) return false;
        btts = *functionKeyChoice;
        return true;
    }
    void CloseConsoleClient() override { log.push_back("close console client"); }
    bool ConsoleServerActive() const override { return consoleServerActive; }
    void OpenConsoleServer(int p) override {
        log.push_back("open console server " + std::to_string(p));
        consoleServerActive = true;
    }
    void CloseConsoleServer() override {
        log.push_back("close console server");
        consoleServerActive = false;
    }
    // Active means a nonzero port, so opening on port 0 leaves the billing server reported as
    // inactive.
    bool BillingServerActive() const override { return billingServerPort != 0; }
    int BillingServerPort() const override { return billingServerPort; }
    bool BillingServerHasConnections() const override { return billingConnections; }
    void OpenBillingServer(int p) override {
        log.push_back("open billing server " + std::to_string(p));
        billingServerPort = p;
    }
    void CloseBillingServer() override {
        log.push_back("close billing server");
        billingServerPort = 0;
    }
    ModemConnection& Modem() override { return modem_; }
    // Logged under "modem window", while SettingsModemHost logs its own dial window as "dial
    // window".
    void ShowDialWindow(const QString& text) override { log.push_back("modem window " + text.toStdString()); }
    QString GetLangText(int number, int section) const override {
        return lang_->GetLangText(number, section);
    }
    // Logs the call and returns `stationTable`, Confirmed unless a test sets it.
    StationTableResult OpenStationTable() override {
        log.push_back("station table");
        return stationTable;
    }

    StationSettings settings;
    std::vector<std::string> log;
    std::array<QString, 6> panels;
    bool modemMode = false;
    bool consoleServerActive = false;
    int billingServerPort = 0;
    bool billingConnections = false;
    StationTableResult stationTable = StationTableResult::Confirmed;
    std::optional<std::array<int32_t, StationSettings::kFunctionKeyCount>> functionKeyChoice;
    // Declared before `modemHost_` so the reference that host keeps points at a built port.
    TSerialPort port;
    FakeLinkHost linkHost;
    RecordingLinkPort linkPort;
    std::unique_ptr<PabxLink> link;

private:
    // Declared before `folder_`, which is built from its path; the folder and every file written
    // by PutFile are removed when it is destroyed.
    QTemporaryDir dir_;
    ProgramFolder folder_;
    std::unique_ptr<LangText> lang_;
    SettingsModemHost modemHost_;
    ModemConnection modem_;
};

} // namespace rudavi::test
