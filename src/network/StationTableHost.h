// StationTableHost: what the network database and the station table need of the main window: the
// station's settings (console network on, its own extension), the link object and the configuration
// image, the language texts, the boxes, and the login window. The main window implements it; tests
// implement it with a scripted fake. User-interface thread.
#pragma once

#include <QString>

namespace rudavi {

class LangText;
class LinkNotices;
class PabxConfig;
class PabxLink;
class ProgramFolder;
class Prompts;
class StationSettings;

class StationTableHost {
public:
    virtual ~StationTableHost() = default;

    virtual const ProgramFolder& Folder() const = 0;
    virtual StationSettings& Settings() = 0;
    // The link object while the link is open, else null.
    virtual PabxLink* CurrentLink() = 0;
    virtual PabxConfig& Config() = 0;
    virtual const LangText& Lang() const = 0;
    // Boxes of a user's command (synchronous).
    virtual Prompts& Boxes() = 0;
    // Boxes raised from inside a network handler, opened later from the event loop.
    virtual LinkNotices& Notices() = 0;
    // The login window (TSenhaNetDB) shown modally on `user` (proposed; "Admin" when empty) and
    // `password`, which it sets from what was typed. False when the user cancelled.
    virtual bool RunLoginWindow(QString& user, QString& password) = 0;
};

} // namespace rudavi
