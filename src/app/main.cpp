// Rudavi: operator console, exchange programmer and call accounting beside a small PABX.
//
// Start-up: the program folder is chosen, held for this run (one program per folder) and seeded, the
// splash window is shown, the main window is created (it reads the settings, the language and the
// default configuration image and prepares the local databases) with the windows that live for the
// whole run, the splash goes, and the event loop runs until the main window is closed. An exception
// that reaches the top is shown in a message box and ends the program with status 1.
#include "QuitSignals.h"
#include "RudaviApplication.h"
#include "link/DescriptorBudget.h"
#include "settings/LangText.h"
#include "settings/ProcessMemory.h"
#include "settings/ProgramFolder.h"
#include "settings/ProgramFolderLock.h"
#include "settings/ProgramName.h"
#include "settings/StationSettings.h"
#include "shell/LocalDatabase.h"
#include "shell/QtPrompts.h"
#include "shell/TMainForm.h"
#include "shell/TSplash.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// Without a display the windowing system cannot start; say so instead of letting Qt abort.
bool HasDisplay() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Takes the program folder for this run. Held by another running program, or impossible to lock, the
// folder is left exactly as it is and the user is told why the program does not start.
bool HoldFolder(rudavi::ProgramFolderLock& lock, const rudavi::ProgramFolder& folder,
                rudavi::Prompts& prompts) {
    const auto outcome = lock.Acquire();
    if (outcome == rudavi::ProgramFolderLock::Outcome::Locked) return true;
    // The texts of the language the folder's settings choose (reading changes nothing).
    const rudavi::LangText texts(folder, rudavi::StationSettings::StartupLanguage(
                                             rudavi::TIniFile(rudavi::StationSettings::FileName(folder))));
    const QString root = QDir::toNativeSeparators(folder.Root());
    QString text;
    if (outcome == rudavi::ProgramFolderLock::Outcome::InUse) {
        text = texts.GetLangText(80, rudavi::LangSection::GMss);
        if (text.isEmpty())
            text = QStringLiteral("The program folder %1 is in use by Rudavi process %2 on %3.");
        text = text.arg(root, QString::number(lock.HolderPid()), lock.HolderHost());
    } else {
        text = texts.GetLangText(81, rudavi::LangSection::GMss);
        if (text.isEmpty()) text = QStringLiteral("The lock file %1 cannot be created.");
        text = text.arg(QDir::toNativeSeparators(lock.FileName()));
    }
    prompts.Error(text, rudavi::kProgramCaption);
    return false;
}

// The command line's help in the language of the program folder's settings (the folder of --data, or
// the one the program would choose), read from its language file like every other text; a folder that
// holds no language file yet (the program never ran there) gives the installation's.
// lang-texts: GMss 133..138
QString HelpText(const QString& dataOption) {
    const rudavi::ProgramFolder folder(rudavi::ProgramFolder::ChooseRoot(dataOption));
    const int language =
        rudavi::StationSettings::StartupLanguage(rudavi::TIniFile(rudavi::StationSettings::FileName(folder)));
    auto texts = std::make_unique<rudavi::LangText>(folder, language);
    if (texts->GetLangText(133, rudavi::LangSection::GMss).isEmpty())
        texts = std::make_unique<rudavi::LangText>(
            rudavi::ProgramFolder(rudavi::ProgramFolder::ShippedDataDir()), 0);
    const auto text = [&texts](int number) { return texts->GetLangText(number, rudavi::LangSection::GMss); };
    // Each option beside its description, the descriptions in one column.
    const std::pair<QString, QString> options[] = {
        {QStringLiteral("-h, --help"), text(136)},
        {QStringLiteral("--data <DIR>"), text(137)},
        {QStringLiteral("--exit-after-start"), text(138)},
    };
    QString help = text(133).arg(QStringLiteral("rudavi")) + u'\n' + text(134).arg(rudavi::kProgramCaption) +
                   QStringLiteral("\n\n") + text(135) + u'\n';
    for (const auto& [option, description] : options)
        help += QStringLiteral("  ") + option.leftJustified(20) + u' ' + description + u'\n';
    return help;
}

} // namespace

int main(int argc, char* argv[]) {
    // Before any thread is started (Qt's own included).
    rudavi::SetUpProcessMemory();
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    // The options' descriptions are the language file's (HelpText), not the parser's.
    QCommandLineParser parser;
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption dataOption(QStringLiteral("data"), QString(), QStringLiteral("DIR"));
    parser.addOption(dataOption);
    const QCommandLineOption exitOption(QStringLiteral("exit-after-start"));
    parser.addOption(exitOption);
    // "--data=" gives no folder, and "--data --exit-after-start" takes the next option for the folder's
    // name: both are the option without its value, not a folder to fall back from or to make.
    const auto ownOption = [](const QString& value) {
        for (const QString& option : {QStringLiteral("--data"), QStringLiteral("--exit-after-start"),
                                      QStringLiteral("--help"), QStringLiteral("-h")})
            if (value == option || value.startsWith(option + u'=')) return true;
        return false;
    };
    const bool parsed = parser.parse(arguments);
    const bool dataWithoutValue = parsed && parser.isSet(dataOption) &&
                                  (parser.value(dataOption).isEmpty() || ownOption(parser.value(dataOption)));
    if (!parsed || dataWithoutValue) {
        const QCoreApplication helpApp(argc, argv); // the installation's folder, for its language file
        // The fault of the line in the language file's words: an option the program does not know, one
        // without its value, one given a value it does not take; Qt's own words only for anything else.
        // lang-texts: GMss 139, 143, 144
        QString error = parser.errorText();
        const rudavi::LangText texts(rudavi::ProgramFolder(rudavi::ProgramFolder::ShippedDataDir()), 0);
        const auto say = [&texts, &error](int number, const QString& what) {
            const QString text = texts.GetLangText(number, rudavi::LangSection::GMss);
            if (!text.isEmpty()) error = text.arg(what);
        };
        if (!parsed && !parser.unknownOptionNames().isEmpty()) {
            say(139, parser.unknownOptionNames().join(QStringLiteral(", ")));
        } else if (dataWithoutValue ||
                   (arguments.size() > 1 && arguments.last() == QStringLiteral("--data"))) {
            say(143, QStringLiteral("--data"));
        } else {
            for (const QString& flag : {QStringLiteral("--help"), QStringLiteral("--exit-after-start")})
                for (const QString& argument : arguments)
                    if (argument.startsWith(flag + u'=')) say(144, flag);
        }
        std::fprintf(stderr, "rudavi: %s\n%s", error.toLocal8Bit().constData(),
                     HelpText(QString()).toLocal8Bit().constData());
        return 2;
    }
    if (parser.isSet(helpOption)) {
        const QCoreApplication helpApp(argc, argv);
        std::printf("%s", HelpText(parser.value(dataOption)).toLocal8Bit().constData());
        return 0;
    }
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "rudavi: no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is "
                     "set).\nRun it in a desktop session, or without a screen under a virtual one:\n"
                     "    xvfb-run rudavi\nor, for a start-up check with no windows at all:\n"
                     "    QT_QPA_PLATFORM=offscreen rudavi --exit-after-start\n");
        return 1;
    }

    // Before anything opens: the server station's connections, files and databases share one table of
    // descriptors, and the system's default soft limit of 1024 is the first thing a busy network fills.
    rudavi::RaiseDescriptorLimit();
    rudavi::KeepDescriptorsForABox();
    rudavi::RudaviApplication app(argc, argv);
    // The application's title. (No display name: Qt would append it to every window's caption.)
    rudavi::RudaviApplication::setApplicationName(rudavi::kProgramCaption);
    rudavi::RudaviApplication::setOrganizationName(QStringLiteral("Viduzuvu"));
    const bool exitAfterStart = parser.isSet(exitOption);
    rudavi::RudaviApplication::Unattended = exitAfterStart;

    try {
        std::unique_ptr<rudavi::Prompts> prompts;
        if (exitAfterStart)
            prompts = std::make_unique<rudavi::UnattendedPrompts>();
        else
            prompts = std::make_unique<rudavi::QtPrompts>();

        const rudavi::ProgramFolder folder(rudavi::ProgramFolder::ChooseRoot(parser.value(dataOption)));
        // The folder is held for the whole run before anything in it is seeded, read or removed.
        QString error;
        if (!folder.Create(&error)) {
            rudavi::RudaviApplication::ShowException(error);
            return 1;
        }
        rudavi::ProgramFolderLock lock(folder);
        if (!HoldFolder(lock, folder, *prompts)) return 1;

        const auto prepared = folder.Prepare(rudavi::ProgramFolder::ShippedDataDir());
        if (!prepared.ok) {
            rudavi::RudaviApplication::ShowException(prepared.error);
            return 1;
        }
        rudavi::SeedNetworkDatabase(folder);

        auto splash = std::make_unique<rudavi::TSplash>(folder, rudavi::TSplash::ShippedPictureFile());
        splash->show();
        splash->repaint();
        rudavi::RudaviApplication::processEvents();

        rudavi::TMainForm mainForm(folder, *prompts);
        rudavi::RudaviApplication::UnknownErrorText =
            mainForm.Lang().GetLangText(70, rudavi::LangSection::GMss);
        if (exitAfterStart) {
            // No user to answer a modal window (the settings dialog of a new station): it is named on
            // the standard error output and counts as cancelled.
            mainForm.RunModal = [](QDialog& dialog) {
                std::fprintf(stderr, "%s: window not shown in a start-up check: %s\n",
                             qPrintable(rudavi::kProgramCaption),
                             dialog.windowTitle().toLocal8Bit().constData());
                return static_cast<int>(QDialog::Rejected);
            };
        }
        if (auto* boxes = dynamic_cast<rudavi::QtPrompts*>(prompts.get())) boxes->SetParent(&mainForm);
        mainForm.CreateCompanionWindows();
        // The end of the session closes the window as the user would: the link is closed cleanly.
        rudavi::QuitSignals quitSignals(mainForm);

        splash->hide();
        splash.reset();
        mainForm.showMaximized();
        // A start-up check ends once the files read after the start are read, so that a damaged one
        // counts in its exit status.
        if (exitAfterStart)
            QTimer::singleShot(0, &mainForm, [&mainForm] {
                mainForm.WaitForStartChecks();
                mainForm.close();
            });
        const int status = rudavi::RudaviApplication::exec();
        if (status != 0) return status;
        // A start-up check fails on damage it had to report, even where the program itself goes on.
        if (exitAfterStart && mainForm.DamageReported() && mainForm.ExitStatus() == 0) return 1;
        return mainForm.ExitStatus();
    } catch (const std::exception& error) {
        rudavi::RudaviApplication::ShowException(QString::fromUtf8(error.what()));
    }
    return 1;
}
