// Rudavi: operator console, exchange programmer and call accounting beside a small PABX.
//
// Start-up: the program folder is chosen and seeded, the splash window is shown, the main window is
// created (it reads the settings, the language and the default configuration image and prepares the
// local databases) with the windows that live for the whole run, the splash goes, and the event loop
// runs until the main window is closed. An exception that reaches the top is shown in a message box.
#include "QuitSignals.h"
#include "RudaviApplication.h"
#include "shell/LocalDatabase.h"
#include "shell/ProgramFolder.h"
#include "shell/QtPrompts.h"
#include "shell/TMainForm.h"
#include "shell/TSplash.h"

#include <QCommandLineParser>
#include <QDialog>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// Without a display the windowing system cannot start; say so instead of letting Qt abort.
bool HasDisplay() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Rudavi: operator console, exchange programmer and call accounting"));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("Use DIR as the program folder."), QStringLiteral("DIR"));
    parser.addOption(dataOption);
    const QCommandLineOption exitOption(
        QStringLiteral("exit-after-start"),
        QStringLiteral("Start, show the main window and close it again at once, with messages written to the "
                       "standard error output instead of boxes (a start-up check)."));
    parser.addOption(exitOption);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "rudavi: %s\n%s", parser.errorText().toLocal8Bit().constData(),
                     parser.helpText().toLocal8Bit().constData());
        return 2;
    }
    if (parser.isSet(helpOption)) {
        std::printf("%s", parser.helpText()
                              .replace(QStringLiteral("<executable_name>"), QStringLiteral("rudavi"))
                              .toLocal8Bit()
                              .constData());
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

    rudavi::RudaviApplication app(argc, argv);
    // The application's title. (No display name: Qt would append it to every window's caption.)
    rudavi::RudaviApplication::setApplicationName(QStringLiteral("Rudavi"));
    rudavi::RudaviApplication::setOrganizationName(QStringLiteral("Viduzuvu"));
    const bool exitAfterStart = parser.isSet(exitOption);
    rudavi::RudaviApplication::Unattended = exitAfterStart;

    try {
        const rudavi::ProgramFolder folder(rudavi::ProgramFolder::ChooseRoot(parser.value(dataOption)));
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

        std::unique_ptr<rudavi::Prompts> prompts;
        if (exitAfterStart)
            prompts = std::make_unique<rudavi::UnattendedPrompts>();
        else
            prompts = std::make_unique<rudavi::QtPrompts>();
        rudavi::TMainForm mainForm(folder, *prompts);
        if (exitAfterStart) {
            // No user to answer a modal window (the settings dialog of a new station): it is named on
            // the standard error output and counts as cancelled.
            mainForm.RunModal = [](QDialog& dialog) {
                std::fprintf(stderr, "Rudavi: window not shown in a start-up check: %s\n",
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
        if (exitAfterStart) QTimer::singleShot(0, &mainForm, &QWidget::close);
        return rudavi::RudaviApplication::exec();
    } catch (const std::exception& error) {
        rudavi::RudaviApplication::ShowException(QString::fromUtf8(error.what()));
    }
    return 1;
}
