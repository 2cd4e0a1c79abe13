// Rudavi: operator console, exchange programmer and call accounting beside a small PABX.
#include "shell/ProgramFolder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Rudavi");
    QApplication::setOrganizationName("Viduzuvu");

    QCommandLineParser parser;
    parser.setApplicationDescription("Rudavi: operator console, exchange programmer and call accounting");
    parser.addHelpOption();
    QCommandLineOption dataOption("data", "Use DIR as the program folder.", "DIR");
    parser.addOption(dataOption);
    parser.process(app);

    const rudavi::ProgramFolder folder(rudavi::ProgramFolder::ChooseRoot(parser.value(dataOption)));
    const auto prepared = folder.Prepare(rudavi::ProgramFolder::ShippedDataDir());
    if (!prepared.ok) {
        std::fprintf(stderr, "Rudavi: %s\n", prepared.error.toLocal8Bit().constData());
        return 1;
    }
    std::printf("Rudavi %s: the main window is not built yet. Program folder: %s\n", RUDAVI_VERSION,
                folder.Root().toLocal8Bit().constData());
    return 0;
}
