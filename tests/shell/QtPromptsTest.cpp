// The program's boxes offscreen, as the user sees them: a box opens over the window the user works in,
// also over one that stays on top of the others (the remote-link window), where a box of the main
// window's would open behind it with its text hidden.
#include "shell/QtPrompts.h"

#include "link/TransferFlags.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetworkTestSupport.h"
#include "network/RemoteLinkSocket.h"
#include "network/TFormInternet.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "shell/QtLinkNotices.h"
#include "support/GrabbedBoxes.h"
#include "support/Wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>

namespace rudavi::test {
namespace {

class IdleRemoteHost : public RemoteLinkHost {
public:
    bool IsServerStation() const override { return false; }
    void RemoteLinkConnected() override {}
    void RemoteLinkDisconnected() override {}
    void RemoteLinkFailed() override {}
};

// What the box showed while it was open; the box is then closed with its OK.
struct SeenBox {
    QString text;
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
    bool staysOnTop = false;
};

// Watches for the next box of the program, notes it and answers it with OK.
class BoxWatch : public QObject {
public:
    BoxWatch() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || seen) return;
            seen = SeenBox{box->text(), box->parentWidget(),
                           box->windowHandle() ? box->windowHandle()->transientParent() : nullptr,
                           box->windowFlags().testFlag(Qt::WindowStaysOnTopHint)};
            const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
            if (!dir.isEmpty())
                box->grab().save(dir + QStringLiteral("/QtPrompts - box over ") + name + ".png");
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start();
    }
    std::optional<SeenBox> seen;
    QString name;

private:
    QTimer timer_;
};

TEST(QtPrompts, TheRemoteLinksMissingServerBoxOpensOverThatWindow) {
    QTemporaryDir folder;
    LangText lang{ProgramFolder(QStringLiteral(RUDAVI_SOURCE_DIR "/data")), 0};
    FakeNetworkHost network;
    TransferFlags flags;
    ConsoleNetworkService net(network, flags, network);
    IdleRemoteHost host;
    RemoteLinkSocket link(net, host);

    // The main window, whose boxes the program's prompts open over when no other window is active.
    QWidget mainWindow;
    mainWindow.resize(640, 480);
    mainWindow.show();
    QtPrompts prompts(&mainWindow);
    QtLinkNotices notices(prompts);

    auto* window = new TFormInternet(
        link, folder.filePath("rudavi.ini"), false,
        [&](int number, LangSection section) { return lang.GetLangText(number, section); }, notices,
        &mainWindow);
    QPointer<TFormInternet> alive(window);
    window->show();
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == window; }));

    BoxWatch watch;
    watch.name = QStringLiteral("the remote link");
    window->Host->clear();
    BoxGrabber("QtPrompts").Grab(*window, "the remote link without a server");
    window->Button1->click();
    ASSERT_TRUE(WaitUntil([&] { return watch.seen.has_value(); }));
    EXPECT_EQ(watch.seen->text, lang.GetLangText(54, LangSection::Net));
    EXPECT_EQ(watch.seen->parent, window) << "the box belongs to the remote-link window";
    EXPECT_EQ(watch.seen->transientParent, window->windowHandle());
    EXPECT_TRUE(watch.seen->staysOnTop) << "it stays on top with the window it belongs to";
    RunQueuedCalls();
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(window->isVisible()) << "the window stays for the name to be written";
    window->close();
    RunQueuedCalls();
}

// Without a window of the program active (the user in another program), a box opens over the main
// window, which it belongs to.
TEST(QtPrompts, WithoutAnActiveWindowABoxOpensOverTheMainWindow) {
    QWidget mainWindow;
    mainWindow.show();
    QtPrompts prompts(&mainWindow);
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    BoxWatch watch;
    watch.name = QStringLiteral("the main window");
    prompts.Information(QStringLiteral("Texto"), QStringLiteral("Rudavi"));
    ASSERT_TRUE(watch.seen.has_value());
    EXPECT_EQ(watch.seen->parent, &mainWindow);
    EXPECT_FALSE(watch.seen->staysOnTop);
}

} // namespace
} // namespace rudavi::test
