/*
 * Saves the image file for the dispatcher; when the configuration files report a failed write,
 * their reason is logged under the rudavi.main category.
 */
#include "shell/ImageTransferServices.h"

#include "config/ConfigFiles.h"

#include <QLoggingCategory>

namespace rudavi {

namespace {
Q_LOGGING_CATEGORY(lcMain, "rudavi.main")
} // namespace

bool ImageTransferServices::SaveCfgFile(const QString& path) {
    QString error;
    const bool saved = files_.SaveCfgFile(path, &error);
    if (!saved) qCWarning(lcMain).noquote() << "Configuration file not written:" << error;
    return saved;
}

} // namespace rudavi
