// The client station's window waiting for its server, offscreen: its texts, its place, that it never
// blocks, and that its button and the closing call end it as a cancel.
#include "network/TComunicServer.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

struct WaitWindow : ::testing::Test {
    LangText lang{ProgramFolder(QStringLiteral(RUDAVI_SOURCE_DIR "/data")), 0};
    TComunicServer window{
        [this](int number, LangSection section) { return lang.GetLangText(number, section); }};

    // RUDAVI_GRAB_DIR=/some/folder saves the window's picture there, to look at.
    void Grab(const char* name) {
        const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
        if (!dir.isEmpty()) window.grab().save(dir + QLatin1Char('/') + QLatin1String(name));
    }
};

TEST_F(WaitWindow, ShowsWithoutBlockingCentredAndBorderless) {
    EXPECT_FALSE(window.Waiting());
    window.ShowWaiting(); // returns at once: the event loop goes on receiving the server's answer
    EXPECT_TRUE(window.Waiting());
    EXPECT_FALSE(window.isModal());
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.Label1->text(), QStringLiteral("Aguardando o servidor..."));
    EXPECT_EQ(window.Button1->text(), QStringLiteral("&Cancelar"));
    EXPECT_GE(window.Label1->width(), window.Label1->sizeHint().width()) << "the text is not cut";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 2);
    Grab("comunicserver.png");
}

TEST_F(WaitWindow, TheButtonAndTheClosingCallEndItAsACancel) {
    window.ShowWaiting();
    window.setResult(QDialog::Accepted);
    window.Button1->click();
    EXPECT_FALSE(window.Waiting());
    EXPECT_EQ(window.result(), QDialog::Rejected);

    window.ShowWaiting();
    window.CloseWaiting();
    EXPECT_FALSE(window.Waiting());
    window.CloseWaiting(); // not showing: nothing happens
    EXPECT_FALSE(window.Waiting());
}

} // namespace
} // namespace rudavi::test
