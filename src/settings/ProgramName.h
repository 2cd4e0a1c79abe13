// The program's name as the user sees it: the caption of every message box and notice the program
// raises, the title of its small windows, the tray icon's hint and the application's title. One text
// for every layer, so that a box from the link and one from a window read alike. (The registry's
// application key and the settings' default Internet name are stored values, not this caption.)
#pragma once

#include <QString>

namespace rudavi {

inline const QString kProgramCaption = QStringLiteral("Rudavi");

} // namespace rudavi
