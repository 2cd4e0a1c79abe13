// The machine-wide setting "Argent": on for exchanges sold with the Argentine variant of R2 signalling.
// It lives where Windows kept it in its registry: the native settings of organisation "Viduzuvu",
// application "Rudavi", system scope, group "Cfg" (on Linux an ini file under the system configuration
// folder, which tests redirect with QSettings::setPath). The installer sets it; the program only reads
// it: the choice of the default image and the digital trunk dialog, each time they need it. QtCore only.
#pragma once

namespace rudavi {

// True when "Argent" holds a true boolean, a non-zero number or the text "true". A missing or
// unreadable store, a missing value, or one that is no boolean, gives false.
bool ReadArgentSetting();

} // namespace rudavi
