/*
 * Reads a received configuration file and hands its image to ConfigFiles, reporting through
 * `loaded` whether it was taken. An unreadable file shows a queued error and gives false. An image
 * in the current layout is imported at once. An older one is imported only when the queued yes/no
 * question is answered, so `loaded` runs later, from that answer.
 */
#include "link/ReceivedImageLoad.h"

#include "config/ConfigFiles.h"
#include "config/PabxConfig.h"
#include "link/LinkNotices.h"
#include "link/LinkTexts.h"
#include "settings/LangSection.h"
#include "settings/ProgramName.h"

#include <optional>
#include <utility>

namespace rudavi {

// lang-texts: GMss 22
void LoadReceivedImage(const ReceivedImageLoad& parts, const QString& fileName,
                       std::function<void(bool taken)> loaded) {
    const std::optional<layout::Image> image = parts.files.ReadCfgFile(fileName);
    if (!image) {
        parts.notices.ShowError(parts.texts.GetLangText(22, static_cast<int>(LangSection::GMss)),
                                kProgramCaption);
        loaded(false);
        return;
    }
    if (!ConfigFiles::NeedsConversion(*image)) {
        loaded(parts.files.ImportAnsweredImage(*image, false) == ImportResult::Taken);
        return;
    }
    // The files outlive the question: the main window owns them for the whole run.
    ConfigFiles& files = parts.files;
    parts.notices.AskYesNo(parts.config.ConversionQuestion(), kProgramCaption,
                           [&files, image = *image, loaded = std::move(loaded)](bool yes) {
                               // Only Converted counts as taken here, so a No answer reports
                               // false.
                               loaded(files.ImportAnsweredImage(image, yes) == ImportResult::Converted);
                           });
}

} // namespace rudavi
