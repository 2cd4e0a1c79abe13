// The small windows of the shell: the post and messages windows with their append rules and close
// handlers, the ring and error notices with their timers (fired by hand), and the JPEG decoder behind
// the splash picture.
#include "config/ScriptedPrompts.h"
#include "link/PabxLink.h"
#include "settings/LangText.h"
#include "settings/ReportLines.h"
#include "shell/JpegImage.h"
#include "shell/TMsgErro.h"
#include "shell/TRingForm.h"
#include "shell/TTextReport.h"
#include "support/ManualIntervalTimer.h"
#include "support/NullLinkHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rudavi;
using namespace rudavi::test;

namespace {

// A notice's timer, fired by hand (only while enabled, as the real timer fires).
class ManualNoticeTimer : public ManualIntervalTimer {
public:
    // Only the interval is set here; the timer starts disabled, and the notice under test is what
    // enables it when the window is shown.
    explicit ManualNoticeTimer(int ms) { interval = ms; }
};

// A program folder with the Portuguese texts, for the windows' captions.
class LangFolder {
public:
    // The files are copied before the LangText is built, since it reads them from the folder's ini
    // directory; language index 0 gives the Portuguese captions the tests expect.
    LangFolder() {
        QDir().mkpath(dir.path() + "/ini");
        for (const char* name : {"lang.ini", "lang_por.ini"})
            QFile::copy(QStringLiteral(RUDAVI_SOURCE_DIR "/data/ini/") + name, dir.path() + "/ini/" + name);
        texts = std::make_unique<LangText>(ProgramFolder(dir.path()), 0);
    }
    QTemporaryDir dir;
    std::unique_ptr<LangText> texts;
};

// Each case feeds its pieces in order and compares the whole line list: the first line carries a
// leading space and a trailing empty line is always present, so "AB" then "C\r\nD" gives " ABC",
// "D", "". A bare CR also ends a line, even when the next piece starts with LF, and bytes E7 E3
// decode as Windows-1252.
TEST(ReportLinesTest, TextIsAppendedLineByLine) {
    struct Case {
        const char* name;
        std::vector<QByteArray> pieces;
        QStringList lines;
    } cases[] = {
        {"fresh", {}, {" ", ""}},
        {"AB then C CR LF D", {"AB", "C\r\nD"}, {" ABC", "D", ""}},
        {"a line ended", {"one\r\n"}, {" one", "", ""}},
        {"CR without LF keeps the next character", {"ab\rcd"}, {" ab", "cd", ""}},
        {"CR at the end of a piece, LF at the start of the next", {"ab\r", "\ncd"}, {" ab", "cd", ""}},
        {"CR at the end of a piece, text at the start of the next", {"ab\r", "cd"}, {" ab", "cd", ""}},
        {"two CRs make an empty line", {"a\r\n\r\nb"}, {" a", "", "b", ""}},
        {"Windows-1252 text", {"Liga\xE7\xE3o"}, {QString::fromUtf8(" Ligação"), ""}},
    };
    // A fresh ReportLines per case keeps one case's half-finished line from leaking into the next.
    for (const Case& c : cases) {
        ReportLines lines;
        for (const QByteArray& piece : c.pieces) lines.Append(piece);
        EXPECT_EQ(lines.Lines(), c.lines) << c.name;
    }
}

// Records what the text windows ask of the main window.
class RecordingTextHost : public TextWindowHost {
public:
    // The recording network and the null link host start empty; `link` stays null until a test
    // makes one.
    RecordingTextHost() : network(), host() {}
    int TrayIconState() const override { return tray; }
    // The second argument is ignored; only the icon number is kept and logged, so the tests can
    // see both the resulting state and whether a call happened at all.
    void SetTrayIconState(int icon, bool) override {
        tray = icon;
        calls.push_back("tray " + std::to_string(icon));
    }
    PabxLink* CurrentLink() override { return link.get(); }
    void QueueFacilityCommand(uint8_t command, const QByteArray& data, uint32_t tag) override {
        calls.push_back("facility " + std::to_string(command) + " [" + data.toStdString() + "] " +
                        std::to_string(tag));
    }
    void GreetBillingClients() override { calls.push_back("greet"); }
    // Dropping the link here lets a test tell from `link` whether the close handler stopped
    // listening.
    void StopListening() override {
        calls.push_back("stop listening");
        link.reset();
    }
    ConsoleNetwork& Network() override { return network; }

    // Only SendToNetwork records anything, as "type to station [text]"; the other network calls do
    // nothing.
    class Net : public ConsoleNetwork {
    public:
        void SendToNetwork(const QByteArray& text, uint8_t type, uint8_t station) override {
            sent.push_back(std::to_string(type) + " to " + std::to_string(station) + " [" +
                           text.toStdString() + "]");
        }
        void BroadcastToNetworkClients(const QByteArray&, uint8_t) override {}
        bool IsRemoteLinkConnected() const override { return false; }
        void SendToRequestingClient(const QByteArray&, uint8_t) override {}
        void SendRawToRequestingClient(const QByteArray&) override {}
        std::vector<std::string> sent;
    } network;

    NullLinkHost host;
    SinkPort port;
    std::unique_ptr<PabxLink> link;
    int tray = 0;
    std::vector<std::string> calls;
};

// The window stays hidden until text arrives; the first AddText shows it, and its lines follow the
// same rules as ReportLines.
TEST(TextWindowsTest, APieceOfTextShowsTheWindowWithItsCaptions) {
    LangFolder lang;
    RecordingTextHost host;
    TPost post(*lang.texts, host);
    EXPECT_FALSE(post.isVisible());
    post.AddText("AB");
    post.AddText("C\r\nD");
    EXPECT_TRUE(post.isVisible());
    EXPECT_EQ(post.Memo1->count(), 3);
    EXPECT_EQ(post.Lines().Lines(), (QStringList{" ABC", "D", ""}));
    EXPECT_EQ(post.windowTitle(), "Relatório de partida do PABX");
    EXPECT_EQ(post.Button1->text(), "&Fechar");
    post.resize(500, 300);
    post.FormResize();
    // FormResize keeps the button 15 pixels in from the right edge: at width 500 its x is 500
    // minus its own width minus 15.
    EXPECT_EQ(post.Button1->x(), 500 - post.Button1->width() - 15);
}

// Only an upper-case text starting with "START " followed by a space sends a notice, as type 12 to
// station 202 with empty text; "START" alone or a prefix before it sends none, yet the window is
// shown every time.
TEST(TextWindowsTest, AStartMessageTellsTheClientStations) {
    struct Case {
        QByteArray text;
        bool notice;
    } cases[] = {
        {"START PABX", true}, {"START ", true}, {"START", false}, {"XSTART ", false}, {"start x", false}};
    for (const Case& c : cases) {
        LangFolder lang;
        RecordingTextHost host;
        TMensagens messages(*lang.texts, host);
        messages.AddMessage(c.text);
        EXPECT_EQ(host.network.sent.size(), c.notice ? 1u : 0u) << c.text.toStdString();
        if (c.notice) {
            EXPECT_EQ(host.network.sent[0], "12 to 202 []");
        }
        EXPECT_TRUE(messages.isVisible());
    }
}

// The close button's action depends on the link's address, its on-line state and the tray icon. An
// on-line server link with tray 30 gives "tray 0", facility 10 with empty data and tag 0, then
// "greet", and the link is kept. A listening link is stopped, and tray 30 is first reset to 0. An
// off-line server link with tray 29 gets no call at all.
TEST(TextWindowsTest, ClosingThePostWindowActsOnTheLinkByItsState) {
    struct Case {
        const char* name;
        bool link;
        uint8_t address;
        bool onLine;
        int tray;
        std::vector<std::string> calls;
        bool linkKept;
    } cases[] = {
        {"no link: stop listening", false, 0, false, 0, {"stop listening"}, false},
        {"listening link", true, kListeningAddress, false, 30, {"tray 0", "stop listening"}, false},
        // Its port open, a listening link counts as on line; it is still only listening.
        {"listening link with its port open", true, kListeningAddress, true, 0, {"stop listening"}, false},
        {"link on line",
         true,
         kServerStationAddress,
         true,
         30,
         {"tray 0", "facility 10 [] 0", "greet"},
         true},
        {"link coming up is left alone", true, kServerStationAddress, false, 29, {}, true},
    };
    // Every case builds its own language folder, host and window so that the recorded calls start
    // empty.
    for (const Case& c : cases) {
        LangFolder lang;
        RecordingTextHost host;
        host.tray = c.tray;
        if (c.link) {
            host.link = std::make_unique<PabxLink>(host.host, host.host.frames, host.host.transfers,
                                                   &host.port, c.address, false);
            // The ternary is used only for its side effect, setting the link's state before the
            // window is made.
            c.onLine ? host.link->GoOnLine() : host.link->GoOffLine();
        }
        TPost post(*lang.texts, host);
        post.show();
        post.Button1->click();
        EXPECT_FALSE(post.isVisible()) << c.name;
        EXPECT_EQ(host.calls, c.calls) << c.name;
        EXPECT_EQ(host.link != nullptr, c.linkKept) << c.name;
    }
}

// Tray 29 is the messages window's icon: only that value is reset to 0, with a single recorded
// call, while 30 and 22 are left untouched.
TEST(TextWindowsTest, ClosingTheMessagesWindowHidesOnlyItsOwnTrayIcon) {
    for (const int tray : {29, 30, 22}) {
        LangFolder lang;
        RecordingTextHost host;
        host.tray = tray;
        TMensagens messages(*lang.texts, host);
        messages.show();
        messages.Button1->click();
        EXPECT_EQ(host.tray, tray == 29 ? 0 : tray) << tray;
        EXPECT_TRUE(host.calls.size() == (tray == 29 ? 1u : 0u)) << tray;
    }
}

// The ring notice can close three ways: by its timer, by its button or by Escape. Each pass builds
// a new form and timer; showing the form enables the timer, and any way of closing it hides the
// form and empties Label1.
TEST(NoticeWindowsTest, TheRingNoticeClosesAfterItsTimeOrItsButtonAndForgetsItsText) {
    LangFolder lang;
    enum class Way { Timer, Button, Escape };
    for (const Way way : {Way::Timer, Way::Button, Way::Escape}) {
        const int wayIndex = static_cast<int>(way);
        // The raw pointer is taken before ownership moves into the form, so the test can still
        // fire the timer.
        auto timer = std::make_unique<ManualNoticeTimer>(TRingForm::kTimerMs);
        ManualNoticeTimer* t = timer.get();
        TRingForm ring(*lang.texts, nullptr, std::move(timer));
        EXPECT_EQ(ring.windowTitle(), "Rudavi");
        EXPECT_TRUE(ring.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(t->Enabled());
        ring.Label1->setText("Chamada do ramal 201");
        ring.show();
        EXPECT_TRUE(t->Enabled());
        EXPECT_EQ(ring.Button1->text(), "&Ok");
        if (way == Way::Button) {
            ring.Button1->click();
        } else if (way == Way::Escape) {
            // Escape is sent straight to the form, not through the event loop, so the close has
            // happened by the next line.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&ring, &escape);
        } else {
            t->Fire();
        }
        EXPECT_FALSE(ring.isVisible()) << wayIndex;
        EXPECT_EQ(ring.Label1->text(), "") << wayIndex;
        // Only after the timer path is the timer checked for being disabled again.
        if (way == Way::Timer) {
            EXPECT_FALSE(t->Enabled());
        }
    }
    EXPECT_EQ(TRingForm::kTimerMs, 6000);
}

// Unlike the ring notice, closing the error notice leaves lblMsg's text in place.
TEST(NoticeWindowsTest, TheErrorNoticeClosesAfterItsTimeAndKeepsItsMessage) {
    LangFolder lang;
    auto timer = std::make_unique<ManualNoticeTimer>(TMsgErro::kTimerMs);
    ManualNoticeTimer* t = timer.get();
    TMsgErro notice(*lang.texts, nullptr, std::move(timer));
    notice.lblMsg->setText("O servidor gravou a configuração no PABX.");
    notice.show();
    EXPECT_TRUE(t->Enabled());
    EXPECT_EQ(notice.Button1->text(), "&Ok");
    EXPECT_TRUE(notice.isVisible());
    t->Fire();
    EXPECT_FALSE(notice.isVisible());
    EXPECT_FALSE(t->Enabled());
    EXPECT_EQ(notice.lblMsg->text(), "O servidor gravou a configuração no PABX.");

    // Its button closes it before the time.
    notice.show();
    // The button closes the notice while its timer is still pending; the timer is never fired
    // here.
    notice.Button1->click();
    EXPECT_FALSE(notice.isVisible());
    EXPECT_EQ(TMsgErro::kTimerMs, 5000);
    // The production timers have the notices' intervals.
    EXPECT_EQ(TRingForm(*lang.texts).Timer1().Interval(), 6000);
    EXPECT_EQ(TMsgErro(*lang.texts).Timer1().Interval(), 5000);
}

TEST(JpegImageTest, TheSplashPictureDecodesAndBrokenPicturesAreRefused) {
    QFile file(QStringLiteral(RUDAVI_BIN_DIR "/pictures/splash.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QString error;
    // DecodeJpeg returns a null image on failure and puts its reason into `error`.
    const QImage picture = DecodeJpeg(bytes, &error);
    ASSERT_FALSE(picture.isNull()) << error.toStdString();
    EXPECT_EQ(picture.size(), QSize(200, 76));
    // The disc on the right is yellow, the left edge dark blue.
    const QColor disc = picture.pixelColor(150, 38);
    EXPECT_GT(disc.red(), 200);
    EXPECT_GT(disc.green(), 180);
    // A red value below 60 at the left edge stands in for the dark blue; the disc check needs high
    // red and green together.
    EXPECT_LT(picture.pixelColor(2, 70).red(), 60);

    struct Case {
        const char* name;
        QByteArray bytes;
    } broken[] = {
        {"empty", {}},
        {"not a JPEG", "GIF89a not a jpeg at all"},
        {"cut after the header", bytes.left(40)},
        {"cut in the middle", bytes.left(bytes.size() / 2)},
    };
    // A truncated file may still produce a partial image, so an error text is required only when
    // the result is null.
    for (const Case& c : broken) {
        error.clear();
        const QImage image = DecodeJpeg(c.bytes, &error);
        // A cut picture may decode partly; what matters is no crash and a clear answer.
        if (image.isNull()) {
            EXPECT_FALSE(error.isEmpty()) << c.name;
        }
    }
    // Empty input and a GIF header must both be refused outright, not decoded in part.
    EXPECT_TRUE(DecodeJpeg({}, &error).isNull());
    EXPECT_TRUE(DecodeJpeg("GIF89a not a jpeg at all", &error).isNull());
    // A file that cannot be opened gives a null image, and the error text names the path.
    EXPECT_TRUE(LoadJpegFile("/nonexistent/splash.jpg", &error).isNull());
    EXPECT_TRUE(error.contains("/nonexistent/splash.jpg"));
}

} // namespace
