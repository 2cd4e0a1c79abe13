// The choice of the default configuration image: "ini/default.e2p", or the Argentine
// "ini/defarg.e2p" when the machine-wide setting "Argent" is on (ArgentSetting.h says where it lives).
// Used at start-up and by the "new" command. QtCore only.
#pragma once

#include <QString>

namespace rudavi {

// The file name of the default image, relative to the program folder. A missing, unreadable or false
// "Argent" gives "ini/default.e2p".
QString ChooseDefaultImage();

} // namespace rudavi
