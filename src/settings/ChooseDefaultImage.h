// The choice of the default configuration image: "ini/default.e2p", or the Argentine
// "ini/defarg.e2p" when the machine-wide setting "Argent" is on. The setting lives where Windows kept
// it in its registry: the native settings of organisation "Viduzuvu", application "Rudavi", system
// scope, group "Cfg" (on Linux an ini file under the system configuration folder, which tests
// redirect with QSettings::setPath). Used at start-up and by the "new" command. QtCore only.
#pragma once

#include <QString>

namespace rudavi {

// The file name of the default image, relative to the program folder. A missing, unreadable or false
// "Argent" gives "ini/default.e2p".
QString ChooseDefaultImage();

} // namespace rudavi
