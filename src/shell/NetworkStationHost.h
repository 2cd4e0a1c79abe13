// NetworkStationHost: the main window as the network database and the station table window see it
// (StationTableHost): its settings, link, image, texts and boxes, and the login window shown through
// the main window's RunModal. Owned by the main window beside its NetworkDatabase. User-interface
// thread.
#pragma once

#include "network/StationTableHost.h"

namespace rudavi {

class TMainForm;

class NetworkStationHost : public StationTableHost {
public:
    explicit NetworkStationHost(TMainForm& form) : form_(form) {}

    const ProgramFolder& Folder() const override;
    StationSettings& Settings() override;
    PabxLink* CurrentLink() override;
    PabxConfig& Config() override;
    const LangText& Lang() const override;
    Prompts& Boxes() override;
    LinkNotices& Notices() override;
    bool RunLoginWindow(QString& user, QString& password) override;

private:
    TMainForm& form_;
};

} // namespace rudavi
