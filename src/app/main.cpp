// Rudavi: operator console, exchange programmer and call accounting beside a small PABX.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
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

    const QString folder = parser.isSet(dataOption) ? QDir(parser.value(dataOption)).absolutePath() : QString();
    std::printf("Rudavi %s: the main window is not built yet.%s%s\n", RUDAVI_VERSION,
                folder.isEmpty() ? "" : " Program folder: ", folder.toLocal8Bit().constData());
    return 0;
}
