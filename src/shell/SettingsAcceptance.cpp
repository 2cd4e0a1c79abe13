#include "shell/SettingsAcceptance.h"

#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "settings/ProgramName.h"
#include "settings/TIniFile.h"
#include "shell/FileErrorText.h"

namespace rudavi {

namespace {} // namespace

QString SettingsAcceptance::DigitsOnly(const QString& text) {
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9') digits.append(c);
    return digits;
}

int SettingsAcceptance::TcpPortValue(const QString& text) {
    if (text.isEmpty() || text.size() > 5 || DigitsOnly(text) != text) return 0;
    const int value = text.toInt();
    return value >= 1 && value <= 65535 ? value : 0;
}

SettingsAcceptance::Outcome SettingsAcceptance::Accept(StationSettings entry, bool colorsChanged,
                                                       NetworkChecks checks) {
    Outcome outcome;
    outcome.portText = entry.Port;
    // The role the settings give; it is taken over only with the rest of the settings.
    entry.SerialMaster = entry.ComputeSerialMaster();

    if (entry.Language < 0 || entry.Pabx < 0) {
        host_.OpenLanguageFile(entry.Language < 0 ? -1 : entry.Language);
        prompts_.Error(host_.Lang().GetLangText(45, LangSection::GMss), kProgramCaption);
        host_.TranslateMainMenu();
        return outcome;
    }
    host_.OpenLanguageFile(entry.Language);

    // Only a client of the network needs its server's address.
    if (checks.host && entry.Rede && !entry.Server && entry.Host.isEmpty()) {
        prompts_.Error(host_.Lang().GetLangText(42, LangSection::GMss), kProgramCaption);
        return outcome;
    }

    if (checks.networkPort) {
        // The port is shown with its digits only, whatever the outcome.
        entry.Port = DigitsOnly(entry.Port);
        outcome.portText = entry.Port;
        const int typed = entry.Port.isEmpty() ? 0 : entry.Port.left(9).toInt();
        if (typed < kLowestNetworkPort || typed > 65535) {
            prompts_.Error(host_.Lang().GetLangText(43, LangSection::GMss), kProgramCaption);
            return outcome;
        }
    }
    const int port = TcpPortValue(entry.Port);

    // The billing-client server listens on its port as typed (a port below 1024 is the user's
    // choice), but it must be a port at all: it is checked here, before anything is written, when
    // this OK is going to start the server on it.
    const bool billingServer = entry.SerialMaster && entry.Rede && entry.Tarifador;
    const int billingPort = TcpPortValue(entry.PortaTarifador);
    if (checks.billingPort && billingServer && billingPort == 0) {
        prompts_.Error(host_.Lang().GetLangText(40, LangSection::IniCfg), kProgramCaption);
        return outcome;
    }

    // The server station listens on both ports: one port cannot take the two services, and the second
    // one would fail to start.
    if ((checks.networkPort || checks.billingPort) && billingServer && port != 0 && port == billingPort) {
        prompts_.Error(host_.Lang().GetLangText(46, LangSection::IniCfg), kProgramCaption);
        return outcome;
    }

    try {
        TIniFile file(StationSettings::FileName(host_.Folder()), host_.SettingsFileSteps());
        entry.Store(file);
    } catch (const EIniFileException& error) {
        prompts_.Error(FileWriteErrorText(host_.Lang(), error.FileName(), error.SystemError()),
                       kProgramCaption);
        return outcome;
    }
    StationSettings& settings = host_.Settings();
    settings = entry;
    outcome.accepted = true;
    // The function keys the dialog edited take effect only now: its Cancel discards them.
    host_.RefreshFunctionKeys();

    if (colorsChanged) host_.RedrawMonitoringViews();

    PabxLink* link = host_.CurrentLink();
    if (link && link->OnLine() && settings.SerialMaster && link->ServiceFlags()[2]) {
        const bool wantsRecords =
            (settings.Tarifador && host_.BillingServerHasConnections()) || settings.Bilhet;
        SendToPabx(link, kCmdCallRecordOutput, QByteArray(1, wantsRecords ? 1 : 0));
    }

    if (settings.IsServerStation()) {
        host_.CloseConsoleClient();
        if (!settings.Rede) {
            host_.CloseConsoleServer();
        } else if (!host_.ConsoleServerActive() && link && link->OnLine() && port != 0) {
            host_.OpenConsoleServer(port);
        }
    } else if (host_.ConsoleServerActive()) {
        host_.CloseConsoleServer();
    }

    // A billing port the file holds wrongly and this OK did not check starts nothing.
    if (billingServer && billingPort != 0) {
        if (host_.BillingServerActive() && host_.BillingServerPort() != billingPort)
            host_.CloseBillingServer();
        if (!host_.BillingServerActive()) host_.OpenBillingServer(billingPort);
    } else if (host_.BillingServerActive()) {
        host_.CloseBillingServer();
    }

    host_.TranslateMainMenu();
    return outcome;
}

QString SettingsAcceptance::RoleText(const StationSettings& settings, const LangText& texts) {
    if (!settings.Rede) return texts.GetLangText(8, LangSection::Net);
    return settings.Server ? texts.GetLangText(1, LangSection::Net) : texts.GetLangText(0, LangSection::Net);
}

QString SettingsAcceptance::PortText(const StationSettings& settings) {
    if (!settings.Rede) return settings.SerialPort;
    if (!settings.Server) return QStringLiteral("Host ") + settings.Host + u':' + settings.Port;
    return settings.SerialPort + QStringLiteral("  P.") + settings.Port;
}

void SettingsAcceptance::UpdateMainStatusBar(const StationSettings& settings, SettingsDialogHost& host) {
    host.SetStatusPanelText(0, settings.ModelName());
    host.SetStatusPanelText(2, RoleText(settings, host.Lang()));
    host.SetStatusPanelText(3, PortText(settings));
}

} // namespace rudavi
