/*
 * Reads the Argent setting on every call and picks the default image's relative path.
 */
#include "settings/ChooseDefaultImage.h"

#include "settings/ArgentSetting.h"

namespace rudavi {

QString ChooseDefaultImage() {
    return ReadArgentSetting() ? QStringLiteral("ini/defarg.e2p") : QStringLiteral("ini/default.e2p");
}

} // namespace rudavi
