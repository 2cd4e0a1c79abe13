// The floor of a start for a window dressed as the program's is at start, with nothing of the program's
// own: the libraries the program links (Qt Network, Qt PrintSupport, SQLite, libsodium, libjpeg) loaded
// but not used, a main window with a menu bar of 7 menus and 106 items, a tool bar of 10 buttons and a
// status bar of 6 texts, shown, its first events handled, then quit. It is what any program of this
// shape pays for its libraries and for drawing its first texts, which the plain minimal window does not;
// bench_startup prints the program's start against both.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QStatusBar>
#include <QTcpSocket>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>
#include <jpeglib.h>
#include <sodium.h>
#include <sqlite3.h>

int main(int argc, char* argv[]) {
    // One symbol of each library the program needs, so that the linker keeps every one of them; nothing
    // is called.
    static const void* const kept[] = {
        reinterpret_cast<const void*>(&sqlite3_libversion),
        reinterpret_cast<const void*>(&sodium_version_string), reinterpret_cast<const void*>(&jpeg_std_error),
        reinterpret_cast<const void*>(&QPrinterInfo::availablePrinterNames), &QTcpSocket::staticMetaObject};
    if (argc > 1 && argv[1][0] == '?') std::printf("%p\n", kept[argv[1][1] % 5]);

    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Rudavi"));
    window.resize(800, 600);
    constexpr int kMenus = 7;
    constexpr int kItems = 106;
    QMenu* menus[kMenus];
    for (int m = 0; m < kMenus; ++m)
        menus[m] = window.menuBar()->addMenu(QStringLiteral("Menu %1").arg(m + 1));
    for (int i = 0; i < kItems - kMenus; ++i)
        menus[i % kMenus]->addAction(QStringLiteral("Item %1").arg(i + 1));
    // The tool bar's buttons carry texts, not the style's icons: the style decodes every size of an icon
    // when it is made, a cost a program can avoid and the program does, so it is not part of this floor.
    QToolBar* tools = window.addToolBar(QStringLiteral("tools"));
    for (int b = 0; b < 10; ++b) {
        auto* button = new QToolButton(tools);
        button->setText(QStringLiteral("F%1").arg(b + 1));
        tools->addWidget(button);
    }
    for (int p = 0; p < 6; ++p)
        window.statusBar()->addWidget(new QLabel(QStringLiteral("Painel %1").arg(p + 1)));
    window.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return QApplication::exec();
}
