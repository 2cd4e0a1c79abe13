// The tray icon component and its simple timer, offscreen: there is no notification area, so the
// component keeps and reports its state without showing anything.
#include "shell/TCoolTrayIcon.h"
#include "shell/TSimpleTimer.h"
#include "shell/TrayPictures.h"
#include "support/FakeTrayIcon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <type_traits>

namespace rudavi {
namespace {

// The main window's tests stand this fake in for the tray.
static_assert(!std::is_abstract_v<test::FakeTrayIcon>);

// Polls the condition, letting events run for up to 5 ms between checks; the condition is tested
// before the clock, so one already true returns at once.
bool WaitFor(const std::function<bool()>& done, int limitMs = 2000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        // Gives up once more than limitMs have passed, for example after a little over 2000 ms
        // with the default.
        if (t.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A solid 16 by 16 icon, so any single pixel tells which colour, and thus which list entry, is
// shown.
QIcon Colour(Qt::GlobalColor colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

QRgb TopLeft(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage().pixel(0, 0);
}

// --- the tray icon ----------------------------------------------------------------------------------

TEST(TCoolTrayIcon, AnIndexBeyondTheListShowsTheLastPicture) {
    QWidget owner;
    TCoolTrayIcon tray(&owner);
    // With no list yet, any index is stored as 0.
    tray.SetIconIndex(5);
    EXPECT_EQ(tray.IconIndex(), 0); // no list yet
    tray.SetIconList({Colour(Qt::red), Colour(Qt::green), Colour(Qt::blue)});
    tray.SetIconIndex(1);
    EXPECT_EQ(tray.IconIndex(), 1);
    EXPECT_EQ(TopLeft(tray.Icon()), QColor(Qt::green).rgb());
    // An index past the end is clamped to the last picture: 30 with three pictures gives 2.
    tray.SetIconIndex(30);
    EXPECT_EQ(tray.IconIndex(), 2);
    EXPECT_EQ(TopLeft(tray.Icon()), QColor(Qt::blue).rgb());
    // A shorter list clamps the kept index again: 2 with a single picture becomes 0.
    tray.SetIconList({Colour(Qt::yellow)});
    EXPECT_EQ(tray.IconIndex(), 0);
    EXPECT_EQ(TopLeft(tray.Icon()), QColor(Qt::yellow).rgb());
}

TEST(TCoolTrayIcon, TheTipIsTheHintCutTo127Characters) {
    QWidget owner;
    TCoolTrayIcon tray(&owner);
    // The cut counts characters, not bytes: 200 accented characters become 127.
    tray.SetHint(QString(200, QChar(u'é')));
    EXPECT_EQ(tray.Tip(), QString(127, QChar(u'é')));
    // Hiding the hint empties the tip but keeps the hint, which is why showing it again works with
    // the next SetHint.
    tray.SetShowHint(false);
    EXPECT_EQ(tray.Tip(), QString());
    tray.SetShowHint(true);
    tray.SetHint(QStringLiteral("Rudavi"));
    EXPECT_EQ(tray.Tip(), "Rudavi");
}

TEST(TCoolTrayIcon, BalloonTextsAreCutAndTheTimeOutIsInSeconds) {
    QWidget owner;
    TCoolTrayIcon tray(&owner);
    tray.SetIconVisible(true);
    EXPECT_TRUE(tray.IconVisible());
    EXPECT_FALSE(tray.HasSystemTray()); // offscreen: nothing is shown
    // The title is cut from 70 to 63 characters, the text from 300 to 255, and the 5 seconds are
    // stored as 5000 ms.
    tray.ShowBalloonHint(QString(70, 'T'), QString(300, 'x'), TrayIcon::BalloonIcon::Warning, 5);
    EXPECT_EQ(tray.LastBalloon().title, QString(63, 'T'));
    EXPECT_EQ(tray.LastBalloon().text, QString(255, 'x'));
    EXPECT_EQ(tray.LastBalloon().icon, TrayIcon::BalloonIcon::Warning);
    EXPECT_EQ(tray.LastBalloon().timeoutMs, 5000);
    tray.HideBalloonHint();
    EXPECT_TRUE(tray.LastBalloon().text.isEmpty());
    tray.SetIconVisible(false);
    EXPECT_FALSE(tray.IconVisible());
}

TEST(TCoolTrayIcon, ADoubleClickIsReportedOnlyWhileEnabled) {
    QWidget owner;
    TCoolTrayIcon tray(&owner);
    int clicks = 0;
    tray.OnDblClick = [&] { ++clicks; };
    // The first double click is reported; the one made after SetEnabled(false) is not, so the
    // count stays 1.
    tray.DblClick();
    tray.SetEnabled(false);
    tray.DblClick();
    EXPECT_EQ(clicks, 1);
}

TEST(TCoolTrayIcon, MinimisingTheOwnerHidesItInTheTrayAndRestoringBringsItBack) {
    QWidget owner;
    // The owner is shown first, so that showMinimized is a real change of window state the tray
    // can react to.
    owner.show();
    TCoolTrayIcon tray(&owner);
    int minimised = 0;
    tray.OnMinimizeToTray = [&] { ++minimised; };
    tray.SetMinimizeToTray(true);
    // The reaction to minimising comes through the event loop, hence the wait for the callback.
    owner.showMinimized();
    ASSERT_TRUE(WaitFor([&] { return minimised == 1; }));
    EXPECT_FALSE(owner.isVisible());
    EXPECT_TRUE(tray.IconVisible());

    tray.ShowMainForm();
    EXPECT_TRUE(owner.isVisible());
    EXPECT_FALSE(owner.isMinimized());
}

TEST(TCoolTrayIcon, AMaximisedWindowComesBackFromTheTrayMaximised) {
    QWidget owner;
    // Maximised before the tray is created, so the state to restore already exists when the tray
    // starts watching.
    owner.showMaximized();
    TCoolTrayIcon tray(&owner);
    int minimised = 0;
    tray.OnMinimizeToTray = [&] { ++minimised; };
    tray.SetMinimizeToTray(true);
    QCoreApplication::processEvents(); // the window system has taken the maximised state
    owner.showMinimized();             // keeps the maximised state beneath
    ASSERT_TRUE(WaitFor([&] { return minimised == 1; }));
    tray.ShowMainForm();
    EXPECT_TRUE(owner.isVisible());
    EXPECT_FALSE(owner.isMinimized());
    EXPECT_TRUE(owner.isMaximized());
}

TEST(TCoolTrayIcon, CyclingWalksThroughThePicturesAndWrapsAround) {
    QWidget owner;
    TCoolTrayIcon tray(&owner);
    tray.SetIconList({Colour(Qt::red), Colour(Qt::green), Colour(Qt::blue)});
    std::vector<int> next;
    tray.OnCycle = [&](int n) { next.push_back(n); };
    // A 5 ms interval lets the four ticks arrive quickly; starting from index 0 they give 1, 2,
    // then wrap to 0 and 1.
    tray.SetCycleInterval(5);
    tray.SetCycleIcons(true);
    ASSERT_TRUE(WaitFor([&] { return next.size() >= 4; }));
    tray.SetCycleIcons(false);
    EXPECT_EQ(std::vector<int>(next.begin(), next.begin() + 4), (std::vector<int>{1, 2, 0, 1}));
    // After cycling is turned off, a further 30 ms of events must bring no tick.
    const size_t ticks = next.size();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(next.size(), ticks);
}

// --- the simple timer -------------------------------------------------------------------------------

TEST(TSimpleTimer, StartingWithIntervalZeroFailsAndLeavesItInactive) {
    // An interval of 0 makes Start fail; a timer built without arguments has 1000 ms and is not
    // running.
    TSimpleTimer timer(0, {});
    EXPECT_FALSE(timer.Start());
    EXPECT_FALSE(timer.Active());
    TSimpleTimer standard;
    EXPECT_EQ(standard.Interval(), 1000u);
    EXPECT_FALSE(standard.Active());
}

TEST(TSimpleTimer, TwoTimersTickIndependentlyAndCountWhileRunning) {
    // RunningCount is shared by all timers, so it is checked relative to its value before this
    // test.
    const int before = TSimpleTimer::RunningCount();
    int a = 0, b = 0;
    {
        TSimpleTimer first(5, [&](TSimpleTimer&) { ++a; });
        TSimpleTimer second(5, [&](TSimpleTimer&) { ++b; });
        ASSERT_TRUE(first.Start());
        ASSERT_TRUE(second.Start());
        EXPECT_EQ(TSimpleTimer::RunningCount(), before + 2);
        ASSERT_TRUE(WaitFor([&] { return a >= 3 && b >= 3; }));
        // Stopping one timer lowers the count by one and leaves the other ticking on its own.
        EXPECT_TRUE(first.Stop(true));
        EXPECT_FALSE(first.Active());
        EXPECT_EQ(TSimpleTimer::RunningCount(), before + 1);
        const int stoppedAt = a;
        const int bAt = b;
        ASSERT_TRUE(WaitFor([&] { return b >= bAt + 3; }));
        EXPECT_EQ(a, stoppedAt);
    } // destroying a running timer stops it
    // Both timers were destroyed at the closing brace while one was still running, and the count
    // is back to its starting value.
    EXPECT_EQ(TSimpleTimer::RunningCount(), before);
}

TEST(TSimpleTimer, AOneShotTimerIsInactiveWhenItsEventRuns) {
    int ticks = 0;
    bool activeInEvent = true;
    // The event records whether the timer still reports itself active at the moment it runs.
    TSimpleTimer timer(5, [&](TSimpleTimer& sender) {
        ++ticks;
        activeInEvent = sender.Active();
    });
    timer.SetOneShot(true);
    ASSERT_TRUE(timer.Start());
    ASSERT_TRUE(WaitFor([&] { return ticks == 1; }));
    EXPECT_FALSE(activeInEvent);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(ticks, 1);
}

TEST(TSimpleTimer, IntervalZeroStopsTheTickingButKeepsItActive) {
    int ticks = 0;
    TSimpleTimer timer(5, [&](TSimpleTimer&) { ++ticks; });
    ASSERT_TRUE(timer.Start());
    // With an interval of 0 the timer stays active but produces no ticks.
    timer.SetInterval(0);
    EXPECT_TRUE(timer.Active());
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(ticks, 0);
    // Because the timer is still active, giving it an interval again restarts the ticking without
    // a Start.
    timer.SetInterval(5); // active: the new interval starts it again
    ASSERT_TRUE(WaitFor([&] { return ticks >= 1; }));
    // Clearing the event stops the ticks, yet the timer still reports itself active.
    timer.SetOnTimer({}); // no event: the ticking stops
    EXPECT_TRUE(timer.Active());
}

// --- pictures drawn when first shown ----------------------------------------------------------------

// A picture of the icon list is drawn when something first shows it, once, and gives at every size,
// mode and state the same picture as the icon made from the drawn pixmap.
TEST(DrawnWhenShown, DrawsOnceWhenFirstShownAndGivesThePlainIconsPictures) {
    // A picture that is not uniform, so that any difference in scaling or drawing shows up in the
    // comparisons.
    const auto draw = [] {
        QPixmap pixmap(24, 24);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setBrush(Qt::red);
        painter.drawEllipse(3, 4, 15, 15);
        painter.drawLine(0, 0, 23, 23);
        return pixmap;
    };
    int drawn = 0;
    // The drawing function only counts its calls; the icon is built without drawing anything.
    const QIcon deferred = DrawnWhenShown([&] {
        ++drawn;
        return draw();
    });
    const QIcon plain(draw());
    EXPECT_EQ(drawn, 0);
    EXPECT_FALSE(deferred.isNull());
    // The copy and the original share one drawing: across both of them the picture is drawn only
    // once.
    const QIcon copy = deferred; // the list holds copies
    // Five sizes times four modes, comparing the size reported, the Off picture of the copy and
    // the On picture of the original.
    for (const int size : {8, 16, 24, 32, 48}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
            SCOPED_TRACE(testing::Message() << size << " px, mode " << mode);
            EXPECT_EQ(copy.actualSize(QSize(size, size), mode), plain.actualSize(QSize(size, size), mode));
            EXPECT_EQ(copy.pixmap(size, mode).toImage(), plain.pixmap(size, mode).toImage());
            EXPECT_EQ(deferred.pixmap(size, mode, QIcon::On).toImage(),
                      plain.pixmap(size, mode, QIcon::On).toImage());
        }
    }
    EXPECT_EQ(copy.availableSizes(), plain.availableSizes());
    // All those requests together drew the picture exactly once.
    EXPECT_EQ(drawn, 1);
}

} // namespace
} // namespace rudavi
