// ReportWindowHost: what the configuration report window needs of the main window: the image and the
// language texts it reports, the board types the exchange reported over the link, the program folder
// its files go to, the boxes, and the two things the main window does for it (the report menu comes
// back when the window closes; a key typed in the window dials as in the main window). The main
// window implements it; tests implement it over a synthetic image. User-interface thread.
#pragma once

#include "report/ReportContext.h"

#include <QString>

#include <optional>

namespace rudavi {

class Prompts;

class ReportWindowHost {
public:
    virtual ~ReportWindowHost() = default;

    virtual const PabxConfig& Config() const = 0;
    // The text of (number, section) in the chosen language; empty when missing.
    virtual QString LangText(int number, LangSection section) const = 0;
    // The board types of the link object (all 255 until the exchange reports them); none without a
    // link object.
    virtual std::optional<ReportContext::BoardTypes> ReportedBoardTypes() const = 0;
    // The full path of a report file in the program folder.
    virtual QString ReportFilePath(const QString& fileName) const = 0;
    virtual Prompts& Boxes() = 0;
    // The window is closing: the report menu is offered again.
    virtual void ReportWindowClosed() = 0;
    // A key typed in the report window, for the main window's own key handling.
    virtual void ReportKeyPress(const QString& key) = 0;
};

} // namespace rudavi
