// The monitoring windows' part without the main window: MainWindowViews built from its parts - an MDI
// area, the window factory with the fake views and boards of FakeWindows.h (they record what they are
// asked in `calls`), the console's register of open windows, the station settings file in a temporary
// program folder (so that "Telas" is really written and read), the window's state, and the link: the
// link-control harness's real control holding a link object on a counting port, on line, with the
// console's service flag as the case wants it. The chrome is the link-control harness's recording one;
// the refresh command ("Restaura Tela") is recorded in its event log.
#pragma once

#include "FakeWindows.h"
#include "LinkControlHarness.h"
#include "console/MonitoringWindows.h"
#include "settings/TIniFile.h"
#include "shell/MainWindowServices.h"
#include "shell/MainWindowViews.h"
#include "support/LinkStates.h"
#include "support/NullLinkHost.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace rudavi::test {

class ViewsHarness {
public:
    ViewsHarness() {
        RegisterFakeWindows(factory, calls);
        services.ConnectLink(parts.Control());
        mdiArea.resize(1000, 600);
        mdiArea.show();
        QApplication::processEvents();
    }

    // A link object on line, the console's service flag set or not, as the link-up leaves it.
    PabxLink& LinkOnLine(bool consoleReady = true) {
        parts.Control().SetLink(parts.Control().NewLink(&port, 5));
        PabxLink& link = *parts.Link();
        link.GoOnLine();
        if (consoleReady) Identified(link);
        return link;
    }

    // Every monitoring command: the views, the console's extensions window, and every board.
    void OpenEveryWindow() {
        views.TodosodTroncos1Click();
        views.Ks1Click();
        views.Kavo1Click();
        views.TodosGrupos1Click();
        views.FiladoAtendedor1Click();
        views.TodosFeixes1Click();
        views.Placas1Click();
        for (int n = 0; n < kHuntGroupBoardCount; ++n) views.ShowGroupExtensionsWindow(n);
        for (int n = 0; n < kTrunkGroupBoardCount; ++n) views.ShowTrunkGroupTrunksWindow(n);
    }

    QWidget* View(MonitoringView view, int board = 0) const { return views.View(view, board); }
    // The MDI frame's place of `view` (empty while it is closed).
    QRect FrameOf(MonitoringView view, int board = 0) const {
        QWidget* open = View(view, board);
        return open ? open->parentWidget()->geometry() : QRect();
    }
    void Place(MonitoringView view, int board, const QRect& r) const {
        View(view, board)->parentWidget()->setGeometry(r);
    }
    // The user closes the window's frame, and the event loop deletes it.
    void UserCloses(MonitoringView view, int board = 0) const {
        View(view, board)->parentWidget()->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString SettingsPath() const { return StationSettings::FileName(parts.folder); }
    QByteArray Settings() const {
        QFile file(SettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteSettings(const QByteArray& text) const {
        QFile file(SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    int Key(const char* key) const { return TIniFile(SettingsPath()).ReadInteger("Telas", key, -1); }
    bool HasKey(const char* key) const { return TIniFile(SettingsPath()).ValueExists("Telas", key); }
    // How many times the exchange was asked for its whole state again.
    long Refreshes() const {
        return std::count(parts.host.log.begin(), parts.host.log.end(), "RestauraTela1Click");
    }

    // A picture of the MDI area for a person to look at, when RUDAVI_GRAB_DIR names a folder.
    void Grab(const char* name) {
        if (qEnvironmentVariableIsSet("RUDAVI_GRAB_DIR"))
            mdiArea.grab().save(qEnvironmentVariable("RUDAVI_GRAB_DIR") + u'/' + QLatin1String(name) +
                                ".png");
    }

    SinkPort port;
    // The program folder, the settings, the state, the chrome, the link's control and its host's log.
    LinkControlHarness parts;
    WindowCalls calls;
    WindowFactory factory;
    MonitoringWindows windows;
    std::function<int(QDialog&)> runModal;
    MainWindowServices services{parts.lang, runModal};
    QObject keyFilter;
    QMdiArea mdiArea;
    MainWindowViews views{{
        .folder = parts.folder,
        .state = parts.state,
        .windows = windows,
        .factory = factory,
        .mdiArea = mdiArea,
        .services = services,
        .settings = parts.settings,
        .linkHost = parts.Control(),
        .chrome = parts.chrome,
        .keyFilter = keyFilter,
        .refresh = parts.transferHost,
    }};
};

} // namespace rudavi::test
