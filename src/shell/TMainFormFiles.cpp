// The main window's configuration commands: the image as files (new, open, save, save as, the imports
// of older files) and the image's transfers from and to the exchange.
#include "config/ConfigFiles.h"
#include "config/Prompts.h"
#include "link/ConsoleNetwork.h"
#include "link/E2promTransfer.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "settings/ChooseDefaultImage.h"
#include "settings/ProgramName.h"
#include "shell/FileErrorText.h"
#include "shell/TMainForm.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcFiles, "rudavi.main.files")

constexpr int kFileNamePanel = 4;
// The configuration file's open-dialog filters: the current file, the previous program's, the first
// programs' (texts of the program, not of the language file).
const QString kOpenConfigFilter = QStringLiteral("Config. do Pabx (*.e2p)|*.e2p");
const QString kOpenV8Filter = QStringLiteral("Config. Kavo 8.0 (*.e2p)|*.e2p");
const QString kOpenLegacyFilter = QStringLiteral("Config. Rudavi v5.4 (*.cfg)|*.cfg");
const QString kSaveConfigFilter = QStringLiteral("Arquivo de Configuração|*.e2p");
const QString kConfigSuffix = QStringLiteral("e2p");

bool ImageReplaced(ImportResult result) {
    return result == ImportResult::Taken || result == ImportResult::Converted;
}

} // namespace

void TMainForm::SetCurrentFileName(const QString& name) {
    state_.cfgFileName = name;
    statusPanels_[kFileNamePanel]->setText(name);
}

// lang-texts: GMss 64
bool TMainForm::SaveChangedImageFirst() {
    if (!files_->ImageChangedSinceTaken()) return true;
    // Whether or not a link is open: the edits of an image that goes are lost unless saved now.
    if (!prompts_.Question(langText_->GetLangText(64, LangSection::GMss), kProgramCaption)) return true;
    return Salva1Click();
}

// lang-texts: GMss 22
void TMainForm::Novo1Click() {
    if (!SaveChangedImageFirst()) return;
    const QString image = folder_.FilePath(ChooseDefaultImage());
    if (!ImageReplaced(files_->LoadCfgFile(image, langText_->GetLangText(22, LangSection::GMss)))) return;
    // The default image is no file's: a following save asks for a name instead of overwriting the file
    // opened last.
    SetCurrentFileName(QString());
    RefreshHuntGroupBoards();
    if (!CurrentLink()) {
        // Without a link the image is edited and reported on at leisure.
        SetItemEnabled("ConfiguraodoPabx1", true);
        SetItemEnabled("Relatrios1", true);
    }
}

// lang-texts: GMss 22, 39
void TMainForm::Abre1Click() {
    const QString question = langText_->GetLangText(39, LangSection::GMss);
    const QString invalid = langText_->GetLangText(22, LangSection::GMss);
    const QString name = Files().OpenFileName(MenuItem(QStringLiteral("Abre1"))->text().remove(u'&'),
                                              kOpenConfigFilter, folder_.Root());
    if (name.isEmpty()) return;
    const QFileInfo info(name);
    // Only a configuration file of the current layout opens here: exactly the image's size. Another
    // size is refused before anything is compared or asked.
    if (!info.isFile() || info.suffix().toLower() != kConfigSuffix || info.size() != layout::kImageSize) {
        prompts_.Error(invalid, kProgramCaption);
        return;
    }
    if (CurrentLink() && (CurrentLink()->onLine || !IsSerialMaster())) {
        // On line the image in memory is the exchange's: replacing it by another is asked first.
        QFile file(name);
        const QByteArray bytes =
            file.open(QIODevice::ReadOnly) ? file.read(layout::kImageSize) : QByteArray();
        if (config_.ImageDiffers(bytes) && !prompts_.Question(question, kProgramCaption)) return;
    }
    if (!SaveChangedImageFirst()) return;
    // The name becomes current only once its file is the image: a refused file is never overwritten
    // by a later save.
    if (!ImageReplaced(files_->LoadCfgFile(name, invalid))) return;
    SetCurrentFileName(name);
    RefreshHuntGroupBoards();
    if (!CurrentLink()) {
        SetItemEnabled("ConfiguraodoPabx1", true);
        SetItemEnabled("Relatrios1", true);
    } else {
        SaveAllWindowPositions(false);
    }
}

bool TMainForm::SalvaComo1Click() {
    QString name = Files().SaveFileName(MenuItem(QStringLiteral("SalvaComo1"))->text().remove(u'&'),
                                        kSaveConfigFilter, folder_.Root(), state_.cfgFileName, true);
    if (name.isEmpty()) return false;
    if (QFileInfo(name).suffix().isEmpty()) name += u'.' + kConfigSuffix;
    SetCurrentFileName(name);
    QString error;
    int systemError = 0;
    if (files_->SaveCfgFile(name, &error, &systemError)) return true;
    qCWarning(lcFiles).noquote() << "configuration not saved to" << name << ":" << error;
    prompts_.Error(FileWriteErrorText(*langText_, name, systemError), kProgramCaption);
    return false;
}

void TMainForm::AfterImport(ImportResult result) {
    // The imported image is no file's until it is saved; a file that was not there changed nothing.
    if (result == ImportResult::Missing) return;
    SetCurrentFileName(QString());
    if (ImageReplaced(result)) Salva1Click();
}

void TMainForm::N64to651Click() {
    if (!IsModel72(config_.Model())) return;
    const QString name = Files().OpenFileName(QString(), kOpenV8Filter, folder_.Root());
    if (!name.isEmpty()) AfterImport(files_->ImportLegacyImage5968(name));
}

void TMainForm::kavoold1Click() {
    const QString name = Files().OpenFileName(QString(), kOpenLegacyFilter, folder_.Root());
    if (!name.isEmpty()) AfterImport(files_->ImportLegacyCfgFile(name));
}

void TMainForm::N20to211Click() {
    const QString name = Files().OpenFileName(QString(), kOpenV8Filter, folder_.Root());
    if (!name.isEmpty()) AfterImport(files_->ImportConfigFileV8(name));
}

void TMainForm::LConfigurao1Click() {
    if (IsSerialMaster())
        transfer_->StartE2promRead();
    else if (CurrentLink())
        // The server station holds the line: it relays the read and sends the image on.
        SendToPabx(CurrentLink(), kCmdImageReadStart, {});
}

void TMainForm::Gravaconfigurao1Click() {
    if (!Password().AskPassword(0)) return;
    WriteImageToExchange();
}

void TMainForm::WriteImageToExchange() {
    if (IsSerialMaster()) {
        // One image transfer at a time on the line, whoever asked for it.
        if (flags_.e2pRelayActive) return;
        flags_.e2pRelayActive = 1;
        transfer_->startedAutomatically = 0;
        flags_.e2pOwner = CurrentLink() ? CurrentLink()->ownAddress : 0;
        // A write that does not start (another transfer, no link) must not leave the line marked busy,
        // or no write could ever start again.
        if (!transfer_->StartE2promWrite()) flags_.e2pRelayActive = 0;
    } else {
        // The server station is asked to take the image (its size as text) and write it.
        Network().SendToNetwork(QByteArray::number(layout::kImageSize), kNetMsgConfigImage,
                                kServerStationAddress);
    }
    update();
}

} // namespace rudavi
