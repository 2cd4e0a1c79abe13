#include "shell/MainWindowNetworkHost.h"

#include "config/ConfigFiles.h"
#include "config/PabxConfig.h"
#include "link/E2promTransfer.h"
#include "link/LinkNotices.h"
#include "link/LinkTexts.h"
#include "link/PabxDispatcher.h"
#include "settings/LangSection.h"
#include "settings/ProgramFolder.h"
#include "settings/ProgramName.h"
#include "settings/StationSettings.h"

namespace rudavi {

bool MainWindowNetworkHost::NetworkOn() const {
    return parts_.settings.Rede;
}
bool MainWindowNetworkHost::IsServerStation() const {
    return parts_.settings.SerialMaster != 0;
}
const PabxLink* MainWindowNetworkHost::Link() const {
    return parts_.link();
}
uint8_t MainWindowNetworkHost::SlotOfCode(int code) const {
    return parts_.config.SlotOfCode(code);
}
QString MainWindowNetworkHost::ProgramFile(const QString& name) const {
    return parts_.folder.FilePath(name);
}
QByteArray MainWindowNetworkHost::CurrentImage() const {
    const auto& image = parts_.config.Image();
    return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
}
const StateTables& MainWindowNetworkHost::Tables() const {
    return parts_.tables;
}

bool MainWindowNetworkHost::PatchUploadFile(const QString& fileName, const QByteArray& data, int count,
                                            uint8_t index) {
    PabxDispatcher* dispatcher = parts_.dispatcher();
    return dispatcher && dispatcher->PatchE2pFile(fileName, data, count, index);
}
// LoadCfgFile's steps with its boxes queued to the event loop (the notices of the link): this runs
// inside a console's read.
// lang-texts: GMss 22
void MainWindowNetworkHost::LoadUploadedImage(const QString& fileName,
                                              std::function<void(bool taken)> loaded) {
    const std::optional<layout::Image> image = parts_.files.ReadCfgFile(fileName);
    if (!image) {
        parts_.notices.ShowError(parts_.texts.GetLangText(22, static_cast<int>(LangSection::GMss)),
                                 kProgramCaption);
        loaded(false);
        return;
    }
    if (!ConfigFiles::NeedsConversion(*image)) {
        loaded(parts_.files.ImportAnsweredImage(*image, false) == ImportResult::Taken);
        return;
    }
    parts_.notices.AskYesNo(parts_.config.ConversionQuestion(), kProgramCaption,
                            [this, image = *image, loaded = std::move(loaded)](bool yes) {
                                loaded(parts_.files.ImportAnsweredImage(image, yes) ==
                                       ImportResult::Converted);
                            });
}
void MainWindowNetworkHost::RefreshHuntGroupBoards() {
    parts_.refreshHuntGroupBoards();
}
bool MainWindowNetworkHost::StartUploadedImageWrite() {
    E2promTransfer& transfer = parts_.transfer();
    transfer.SetDumpStartedAutomatically();
    return transfer.StartE2promWrite();
}

} // namespace rudavi
