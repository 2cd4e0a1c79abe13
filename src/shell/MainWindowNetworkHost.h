// MainWindowNetworkHost: the main window as the console network's byte logic sees it
// (ConsoleNetworkHost): its settings, link, number plan, image, state tables and the steps of an image
// a console uploaded. Built from the named parts of the main window it uses; owned by the main window
// and handed to its network station, which goes before it. User-interface thread.
#pragma once

#include "network/ConsoleNetworkHost.h"

#include <functional>

namespace rudavi {

class OperatorConsole;

class ConfigFiles;
class LinkNotices;
class LinkTexts;
class NetworkAdapterHost;
class PabxConfig;
class ShellServices;
class ProgramFolder;
class StationSettings;

class MainWindowNetworkHost : public ConsoleNetworkHost {
public:
    struct Parts {
        const StationSettings& settings;
        const PabxConfig& config;
        const ProgramFolder& folder;
        const StateTables& tables;
        // The uploaded image is read and taken as the configuration files take one; their boxes are
        // queued (the notices of the link), since this runs inside a console's read.
        ConfigFiles& files;
        LinkNotices& notices;
        const LinkTexts& texts;
        // The link object (CurrentLink), asked for at each call: the link comes and goes.
        ShellServices& shell;
        // The dispatcher and the image transfer, made after the network and connected to it; the network
        // station's database, whose station table says what each row grants of the calls.
        NetworkAdapterHost& network;
        // The console: its hunt-group boards taken again.
        OperatorConsole& console;
        // Redrawn after the boards (null: none).
        QWidget* window = nullptr;
    };
    explicit MainWindowNetworkHost(Parts parts) : parts_(std::move(parts)) {}

    bool NetworkOn() const override;
    bool IsServerStation() const override;
    const PabxLink* Link() const override;
    uint8_t SlotOfCode(int code) const override;
    QString ProgramFile(const QString& name) const override;
    QByteArray CurrentImage() const override;
    const StateTables& Tables() const override;
    bool PatchUploadFile(const QString& fileName, const QByteArray& data, int count, uint8_t index) override;
    void LoadUploadedImage(const QString& fileName, std::function<void(bool taken)> loaded) override;
    void RefreshHuntGroupBoards() override;
    bool StartUploadedImageWrite() override;

private:
    Parts parts_;
};

} // namespace rudavi
