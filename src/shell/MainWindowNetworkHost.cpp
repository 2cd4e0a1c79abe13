#include "shell/MainWindowNetworkHost.h"

#include "config/ConfigFiles.h"
#include "link/E2promTransfer.h"
#include "link/PabxDispatcher.h"
#include "settings/ProgramName.h"
#include "shell/QtLinkNotices.h"
#include "shell/TMainForm.h"

namespace rudavi {

bool MainWindowNetworkHost::NetworkOn() const {
    return form_.settings_.Rede;
}
bool MainWindowNetworkHost::IsServerStation() const {
    return form_.IsSerialMaster();
}
const PabxLink* MainWindowNetworkHost::Link() const {
    return form_.link_.get();
}
uint8_t MainWindowNetworkHost::SlotOfCode(int code) const {
    return form_.config_.SlotOfCode(code);
}
QString MainWindowNetworkHost::ProgramFile(const QString& name) const {
    return form_.folder_.FilePath(name);
}
QByteArray MainWindowNetworkHost::CurrentImage() const {
    const auto& image = form_.config_.Image();
    return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
}
const StateTables& MainWindowNetworkHost::Tables() const {
    return form_.tables_;
}

bool MainWindowNetworkHost::PatchUploadFile(const QString& fileName, const QByteArray& data, int count,
                                            uint8_t index) {
    return form_.dispatcher_ && form_.dispatcher_->PatchE2pFile(fileName, data, count, index);
}
// LoadCfgFile's steps with its boxes queued to the event loop (the notices of the link): this runs
// inside a console's read.
void MainWindowNetworkHost::LoadUploadedImage(const QString& fileName,
                                              std::function<void(bool taken)> loaded) {
    const std::optional<layout::Image> image = form_.files_->ReadCfgFile(fileName);
    if (!image) {
        form_.notices_->ShowError(form_.langText_->GetLangText(22, LangSection::GMss), kProgramCaption);
        loaded(false);
        return;
    }
    if (!ConfigFiles::NeedsConversion(*image)) {
        loaded(form_.files_->ImportAnsweredImage(*image, false) == ImportResult::Taken);
        return;
    }
    form_.notices_->AskYesNo(form_.config_.ConversionQuestion(), kProgramCaption,
                             [this, image = *image, loaded = std::move(loaded)](bool yes) {
                                 loaded(form_.files_->ImportAnsweredImage(image, yes) ==
                                        ImportResult::Converted);
                             });
}
void MainWindowNetworkHost::RefreshHuntGroupBoards() {
    form_.RefreshHuntGroupBoards();
    form_.update();
}
bool MainWindowNetworkHost::StartUploadedImageWrite() {
    form_.transfer_->SetDumpStartedAutomatically();
    return form_.transfer_->StartE2promWrite();
}

} // namespace rudavi
