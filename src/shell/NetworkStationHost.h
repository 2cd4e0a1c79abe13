// NetworkStationHost: the main window as the network database and the station table window see it
// (StationTableHost): its settings, link, image, texts and boxes, and the login window shown through
// the main window's modal runner. Built from the named parts of the main window it uses; owned by the
// main window and handed to its network station, which goes before it. User-interface thread.
#pragma once

#include "network/StationTableHost.h"

#include <functional>

class QDialog;
class QWidget;

namespace rudavi {

class ShellServices;

class NetworkStationHost : public StationTableHost {
public:
    struct Parts {
        const ProgramFolder& folder;
        StationSettings& settings;
        PabxConfig& config;
        // The link object (CurrentLink) is asked of the shell at each call.
        ShellServices& shell;
        Prompts& prompts;
        LinkNotices& notices;
        // The language texts (empty before the window opens the language file).
        const LangText& lang;
        std::function<int(QDialog&)> runModal;
        // The login window's parent.
        QWidget* window = nullptr;
    };
    explicit NetworkStationHost(Parts parts) : parts_(std::move(parts)) {}

    const ProgramFolder& Folder() const override { return parts_.folder; }
    StationSettings& Settings() override { return parts_.settings; }
    PabxLink* CurrentLink() override;
    PabxConfig& Config() override { return parts_.config; }
    const LangText& Lang() const override { return parts_.lang; }
    Prompts& Boxes() override { return parts_.prompts; }
    LinkNotices& Notices() override { return parts_.notices; }
    bool RunLoginWindow(QString& user, QString& password) override;

private:
    Parts parts_;
};

} // namespace rudavi
