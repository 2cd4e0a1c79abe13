// The main window's configuration-file commands (see MainWindowConfigFiles.h).

#include "shell/MainWindowConfigFiles.h"
#include "settings/StationSettings.h"

#include "config/DefaultImage.h"
#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "console/OperatorConsole.h"
#include "link/PabxLink.h"
#include "settings/ChooseDefaultImage.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "settings/ProgramName.h"
#include "shell/FileDialogs.h"
#include "shell/FileErrorText.h"
#include "shell/MainWindowChrome.h"
#include "shell/MainWindowState.h"
#include "shell/MainWindowViews.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcFiles, "rudavi.main.files")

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

// The current configuration file: a name without a folder is in the program folder.
QString CfgFilePath(const ProgramFolder& folder, const QString& name) {
    return QFileInfo(name).isAbsolute() ? name : folder.FilePath(name);
}

// One of the shipped default images ("ini/default.e2p", "ini/defarg.e2p"), which "Novo" and every start
// load: a file the user opens as a template to start from.
bool IsDefaultImage(const ProgramFolder& folder, const QString& path) {
    const QFileInfo file(path);
    for (const auto variant : {DefaultImage::Variant::Standard, DefaultImage::Variant::Argentine}) {
        const QFileInfo image(folder.FilePath(DefaultImage::FileName(variant)));
        if (file.absoluteFilePath() == image.absoluteFilePath() ||
            (file.exists() && file.canonicalFilePath() == image.canonicalFilePath()))
            return true;
    }
    return false;
}

} // namespace

void MainWindowConfigFiles::SetCurrentFileName(const QString& name) {
    parts_.state.cfgFileName = name;
    parts_.chrome.SetStatusPanelText(kFileNamePanel, name);
}

// lang-texts: GMss 64
bool MainWindowConfigFiles::SaveChangedImageFirst() {
    if (!parts_.files.ImageChangedSinceTaken()) return true;
    // Whether or not a link is open: the edits of an image that goes are lost unless saved now.
    // Cancel calls the command off, with the image as it is.
    switch (parts_.prompts.QuestionOrCancel(parts_.services.Text(64, LangSection::GMss), kProgramCaption)) {
    case Prompts::Answer::Yes:
        return Salva1Click();
    case Prompts::Answer::No:
        return true;
    case Prompts::Answer::Cancel:
        break;
    }
    return false;
}

// lang-texts: GMss 22
void MainWindowConfigFiles::Novo1Click() {
    if (!SaveChangedImageFirst()) return;
    const QString image = parts_.folder.FilePath(ChooseDefaultImage());
    if (!ImageReplaced(parts_.files.LoadCfgFile(image, parts_.services.Text(22, LangSection::GMss)))) return;
    // The default image is no file's: a following save asks for a name instead of overwriting the file
    // opened last.
    SetCurrentFileName(QString());
    parts_.console.RefreshHuntGroupBoards();
    if (!parts_.services.Link()) {
        // Without a link the image is edited and reported on at leisure.
        parts_.chrome.SetItemEnabled("ConfiguraodoPabx1", true);
        parts_.chrome.SetItemEnabled("Relatrios1", true);
    }
}

QString MainWindowConfigFiles::MenuCaption(const char* item) const {
    const QAction* action = parts_.chrome.MenuItem(QString::fromLatin1(item));
    return action ? action->text().remove(u'&') : QString();
}

// lang-texts: GMss 22, 39
void MainWindowConfigFiles::Abre1Click() {
    const QString question = parts_.services.Text(39, LangSection::GMss);
    const QString invalid = parts_.services.Text(22, LangSection::GMss);
    const QString name =
        parts_.fileDialogs.OpenFileName(MenuCaption("Abre1"), kOpenConfigFilter, parts_.folder.Root());
    if (name.isEmpty()) return;
    const QFileInfo info(name);
    // Only a configuration file of the current layout opens here: exactly the image's size. Another
    // size is refused before anything is compared or asked.
    if (!info.isFile() || info.suffix().toLower() != kConfigSuffix || info.size() != layout::kImageSize) {
        parts_.prompts.Error(invalid, kProgramCaption);
        return;
    }
    const PabxLink* link = parts_.services.Link();
    if (link && (link->OnLine() || !parts_.settings.IsServerStation())) {
        // On line the image in memory is the exchange's: replacing it by another is asked first.
        QFile file(name);
        const QByteArray bytes =
            file.open(QIODevice::ReadOnly) ? file.read(layout::kImageSize) : QByteArray();
        if (parts_.config.ImageDiffers(bytes) && !parts_.prompts.Question(question, kProgramCaption)) return;
    }
    if (!SaveChangedImageFirst()) return;
    // The name becomes current only once its file is the image: a refused file is never overwritten
    // by a later save.
    if (!ImageReplaced(parts_.files.LoadCfgFile(name, invalid))) return;
    SetCurrentFileName(name);
    parts_.console.RefreshHuntGroupBoards();
    if (!parts_.services.Link()) {
        parts_.chrome.SetItemEnabled("ConfiguraodoPabx1", true);
        parts_.chrome.SetItemEnabled("Relatrios1", true);
    } else {
        parts_.views.SaveAllWindowPositions(false);
    }
}

// lang-texts: GMss 131
bool MainWindowConfigFiles::Salva1Click() {
    // An image without a file of its own is saved under a name the user gives.
    if (parts_.state.cfgFileName.isEmpty()) return SalvaComo1Click();
    const QString path = CfgFilePath(parts_.folder, parts_.state.cfgFileName);
    // A default image opened to start from is not overwritten by a plain save: "Novo" and every start
    // would give the edited image from then on. The user is told why and chooses a name; writing over
    // the default image stays possible, on purpose, by choosing its name there.
    if (IsDefaultImage(parts_.folder, path)) {
        parts_.prompts.Information(
            parts_.services.Text(131, LangSection::GMss).arg(QDir::toNativeSeparators(path)),
            kProgramCaption);
        return SaveUnderChosenName(QString());
    }
    QString error;
    int systemError = 0;
    if (parts_.files.SaveCfgFile(path, &error, &systemError)) return true;
    parts_.prompts.Error(FileWriteErrorText(parts_.lang, path, systemError), kProgramCaption);
    return false;
}

bool MainWindowConfigFiles::SalvaComo1Click() {
    return SaveUnderChosenName(parts_.state.cfgFileName);
}

bool MainWindowConfigFiles::SaveUnderChosenName(const QString& proposed) {
    QString name = parts_.fileDialogs.SaveFileName(MenuCaption("SalvaComo1"), kSaveConfigFilter,
                                                   parts_.folder.Root(), proposed, true);
    if (name.isEmpty()) return false;
    if (QFileInfo(name).suffix().isEmpty()) name += u'.' + kConfigSuffix;
    SetCurrentFileName(name);
    QString error;
    int systemError = 0;
    if (parts_.files.SaveCfgFile(name, &error, &systemError)) return true;
    qCWarning(lcFiles).noquote() << "configuration not saved to" << name << ":" << error;
    parts_.prompts.Error(FileWriteErrorText(parts_.lang, name, systemError), kProgramCaption);
    return false;
}

void MainWindowConfigFiles::AfterImport(ImportResult result) {
    // The imported image is no file's until it is saved; a file that was not there changed nothing.
    if (result == ImportResult::Missing) return;
    SetCurrentFileName(QString());
    if (ImageReplaced(result)) Salva1Click();
}

void MainWindowConfigFiles::N64to651Click() {
    if (!IsModel72(parts_.config.Model())) return;
    const QString name = parts_.fileDialogs.OpenFileName(QString(), kOpenV8Filter, parts_.folder.Root());
    if (!name.isEmpty()) AfterImport(parts_.files.ImportLegacyImage5968(name));
}

void MainWindowConfigFiles::kavoold1Click() {
    const QString name = parts_.fileDialogs.OpenFileName(QString(), kOpenLegacyFilter, parts_.folder.Root());
    if (!name.isEmpty()) AfterImport(parts_.files.ImportLegacyCfgFile(name));
}

void MainWindowConfigFiles::N20to211Click() {
    const QString name = parts_.fileDialogs.OpenFileName(QString(), kOpenV8Filter, parts_.folder.Root());
    if (!name.isEmpty()) AfterImport(parts_.files.ImportConfigFileV8(name));
}

// lang-texts: GMss 38
void MainWindowConfigFiles::OfferToSaveConfiguration() {
    const QString name = parts_.state.cfgFileName;
    const PabxLink* link = parts_.services.Link();
    if (link && (link->OnLine() || !parts_.settings.IsServerStation()) && !name.isEmpty()) {
        const QString path = CfgFilePath(parts_.folder, name);
        QFile file(path);
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
            const QByteArray saved = file.read(layout::kImageSize);
            file.close();
            if (parts_.config.ImageDiffers(saved) &&
                parts_.prompts.Question(parts_.services.Text(38, LangSection::GMss), kProgramCaption))
                Salva1Click();
        }
    }
    SetCurrentFileName(QString());
}

} // namespace rudavi
