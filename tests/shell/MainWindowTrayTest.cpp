// The main window and the notification area: minimising hides it in the tray and a double click on
// the icon brings it back; the pictures of the tray's icon list; the drag cursor installed at start.
#include "MainWindowFixture.h"

#include "shell/ScreenCursors.h"
#include "shell/TCoolTrayIcon.h"
#include "shell/TRingForm.h"
#include "shell/TTextReport.h"
#include "shell/TrayPictures.h"
#include "support/FakeTrayIcon.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QSet>

using namespace rudavi;
using namespace rudavi::test;

namespace {

class MainWindowTrayTest : public MainWindowFixture {
protected:
    // A started, shown main window with a fake icon that really hides and shows it.
    TMainForm& StartWithTray(bool available = true) {
        SetUpStation();
        TMainForm& form = Start();
        auto tray = std::make_unique<FakeTrayIcon>();
        tray->owner = &form;
        tray->available = available;
        tray_ = tray.get();
        form.TrayPart().SetTrayIcon(std::move(tray));
        form.show();
        return form;
    }

    static void Minimise(TMainForm& form) {
        form.showMinimized();
        QApplication::processEvents(); // the window finishes minimising before it goes
    }

    FakeTrayIcon* tray_ = nullptr;
};

TEST_F(MainWindowTrayTest, MinimisingHidesTheWindowInTheTrayAndADoubleClickBringsItBack) {
    TMainForm& form = StartWithTray();
    Minimise(form);
    EXPECT_TRUE(form.TrayPart().InTray());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(tray_->mainFormHidden, 1);
    // The program's own picture shows where the window went; no notice is recorded.
    EXPECT_TRUE(tray_->IconVisible());
    EXPECT_EQ(tray_->IconIndex(), kTrayPictureProgram);
    EXPECT_EQ(form.State().trayIconShown, 0);

    tray_->DoubleClick();
    EXPECT_FALSE(form.TrayPart().InTray());
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isMinimized());
    EXPECT_EQ(tray_->mainFormShown, 1);
    // The picture was there only for the hidden window.
    EXPECT_FALSE(tray_->IconVisible());
    EXPECT_FALSE(form.Post()->isVisible());
    EXPECT_FALSE(form.Mensagens()->isVisible());

    // And again: the window goes to the tray each time it is minimised.
    Minimise(form);
    EXPECT_TRUE(form.TrayPart().InTray());
    EXPECT_EQ(tray_->mainFormHidden, 2);
}

TEST_F(MainWindowTrayTest, NoticesWhileInTheTrayKeepTheWayBack) {
    struct Case {
        const char* name;
        int before;  // notice shown before minimising (0: none)
        int during;  // notice set while hidden (-1: none, 0: the notice taken down)
        int picture; // the icon's picture while hidden, after the change
        bool post, messages;
        bool iconAfter; // the icon stays after the restore (a notice still shown)
    } cases[] = {
        {"post report before", 30, -1, 30, true, false, true},
        {"message while hidden", 0, 29, 29, false, true, true},
        {"post then taken down", 30, 0, kTrayPictureProgram, false, false, false},
        {"message not replacing the report", 30, 29, 30, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMainForm& form = StartWithTray();
        if (c.before) form.TrayPart().SetTrayIconState(c.before, true);
        Minimise(form);
        ASSERT_TRUE(form.TrayPart().InTray());
        if (c.during >= 0) form.TrayPart().SetTrayIconState(c.during, false);
        // Whatever happened, the icon is there to click.
        EXPECT_TRUE(tray_->IconVisible());
        EXPECT_EQ(tray_->IconIndex(), c.picture);

        tray_->DoubleClick();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.Post()->isVisible(), c.post);
        EXPECT_EQ(form.Mensagens()->isVisible(), c.messages);
        EXPECT_EQ(tray_->IconVisible(), c.iconAfter);
        form_.reset();
        QFile::remove(Path("Net.mdb"));
    }
}

TEST_F(MainWindowTrayTest, WithoutANotificationAreaTheWindowOnlyMinimises) {
    TMainForm& form = StartWithTray(false);
    Minimise(form);
    EXPECT_FALSE(form.TrayPart().InTray());
    EXPECT_TRUE(form.isMinimized());
    EXPECT_EQ(tray_->mainFormHidden, 0);
    EXPECT_FALSE(tray_->IconVisible());
    // The handler called directly does the same.
    form.TrayPart().TrayIcon10Minimize();
    EXPECT_FALSE(form.TrayPart().InTray());
    EXPECT_EQ(tray_->mainFormHidden, 0);
}

TEST_F(MainWindowTrayTest, WhileAModalWindowWaitsTheWindowOnlyMinimises) {
    TMainForm& form = StartWithTray();
    QDialog question(&form);
    question.setWindowModality(Qt::ApplicationModal);
    question.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &question);
    Minimise(form);
    EXPECT_FALSE(form.TrayPart().InTray());
    EXPECT_TRUE(form.isMinimized());
    EXPECT_EQ(tray_->mainFormHidden, 0);
    question.hide();
}

TEST_F(MainWindowTrayTest, TheIconsOwnMinimiseEventSendsTheWindowToTheTrayOnce) {
    TMainForm& form = StartWithTray();
    ASSERT_TRUE(tray_->OnMinimizeToTray);
    tray_->OnMinimizeToTray();
    tray_->OnMinimizeToTray();
    EXPECT_TRUE(form.TrayPart().InTray());
    EXPECT_EQ(tray_->mainFormHidden, 1);
}

TEST_F(MainWindowTrayTest, ACallNoticeShowsItsBalloonAndGivesTheIconBackWhenItsTimeIsUp) {
    struct Case {
        const char* name;
        int before;   // tray icon shown before the call (0: none)
        bool visible; // after the notice's time
        int indexAfter;
    } cases[] = {
        {"nothing shown", 0, false, kTrayPictureCall},
        {"messages shown", 29, true, 29},
        {"post report shown", 30, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMainForm& form = StartWithTray();
        if (c.before) form.TrayPart().SetTrayIconState(c.before, true);
        form.TrayPart().ShowRingBalloon("Chamada do ramal 201");
        EXPECT_EQ(form.TrayPart().TrayIconState(), kTrayPictureCall);
        EXPECT_TRUE(tray_->IconVisible());
        EXPECT_EQ(tray_->IconIndex(), kTrayPictureCall);
        ASSERT_EQ(tray_->balloons.size(), 1u);
        EXPECT_EQ(tray_->balloons[0].title, "Rudavi");
        EXPECT_EQ(tray_->balloons[0].text, "Chamada do ramal 201");
        EXPECT_EQ(tray_->balloons[0].icon, TrayIcon::BalloonIcon::Information);
        EXPECT_EQ(tray_->balloons[0].timeoutSecs, 5);
        EXPECT_TRUE(form.TrayPart().traytimer.isActive());
        EXPECT_EQ(form.TrayPart().traytimer.interval(), 5000);

        // A second call while the notice is up: a new balloon, the icon kept, the first state saved.
        form.TrayPart().ShowRingBalloon("Chamada do tronco 3");
        ASSERT_EQ(tray_->balloons.size(), 2u);
        EXPECT_EQ(tray_->balloons[1].text, "Chamada do tronco 3");
        EXPECT_TRUE(form.TrayPart().traytimer.isActive());

        form.TrayPart().traytimerTimer();
        EXPECT_FALSE(form.TrayPart().traytimer.isActive());
        EXPECT_EQ(tray_->IconVisible(), c.visible);
        if (c.visible) {
            EXPECT_EQ(tray_->IconIndex(), c.indexAfter);
        }
        EXPECT_EQ(form.TrayPart().TrayIconState(), c.before);
        form_.reset();
        QFile::remove(Path("Net.mdb"));
    }
}

TEST_F(MainWindowTrayTest, ACallNoticeEndingWhileInTheTrayLeavesTheWayBack) {
    TMainForm& form = StartWithTray();
    Minimise(form);
    form.TrayPart().ShowRingBalloon("Chamada do ramal 201");
    EXPECT_EQ(tray_->IconIndex(), kTrayPictureCall);
    form.TrayPart().traytimerTimer();
    EXPECT_TRUE(tray_->IconVisible());
    EXPECT_EQ(tray_->IconIndex(), kTrayPictureProgram);
    tray_->DoubleClick();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(tray_->IconVisible());
}

TEST_F(MainWindowTrayTest, TheRingNoticeBringsTheWindowOutOfTheTray) {
    TMainForm& form = StartWithTray();
    Minimise(form);
    ASSERT_TRUE(form.TrayPart().InTray());
    form.Shell().ShowRingWindow("Chamada do ramal 201");
    EXPECT_TRUE(form.RingForm()->isVisible());
    EXPECT_FALSE(form.TrayPart().InTray());
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(tray_->IconVisible());
}

TEST_F(MainWindowTrayTest, TheTrayPicturesAreDrawnAndDistinct) {
    QSet<QByteArray> seen;
    for (const int index : {kTrayPictureProgram, kTrayPictureCall, kTrayIconMessages, kTrayIconPost}) {
        const QPixmap picture = TrayPicture(index);
        ASSERT_FALSE(picture.isNull()) << index;
        EXPECT_EQ(picture.size(), QSize(16, 16));
        const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(opaque, 20) << index;
        EXPECT_LT(opaque, 256) << index; // a picture on a transparent ground
        seen.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(seen.size(), 4);
    EXPECT_TRUE(TrayPicture(1).isNull());
    EXPECT_TRUE(TrayPicture(22, 0).isNull());
    EXPECT_EQ(TrayPicture(29, 32).size(), QSize(32, 32));

    // The main window's own icon takes them by number.
    SetUpStation();
    TMainForm& form = Start();
    auto* cool = dynamic_cast<TCoolTrayIcon*>(&form.TrayPart().Tray());
    ASSERT_NE(cool, nullptr);
    for (const int index : {kTrayPictureCall, kTrayIconMessages, kTrayIconPost}) {
        cool->SetIconIndex(index);
        EXPECT_EQ(cool->Icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
                  TrayPicture(index).toImage().convertToFormat(QImage::Format_ARGB32))
            << index;
    }
}

TEST_F(MainWindowTrayTest, TheDragCursorIsInstalledAtStart) {
    InstallScreenCursor(kDragCursor, QCursor(Qt::ArrowCursor));
    SetUpStation();
    Start();
    ASSERT_TRUE(HasScreenCursor(kDragCursor));
    const QCursor cursor = ScreenCursor(kDragCursor);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(1, 1));
    const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(32, 32));
    // The arrow's tip is where the hot spot is.
    EXPECT_GT(qAlpha(image.pixel(1, 2)), 128);
    EXPECT_EQ(qAlpha(image.pixel(31, 0)), 0);
    // A number with nothing installed gives the arrow.
    EXPECT_FALSE(HasScreenCursor(77));
    EXPECT_EQ(ScreenCursor(77).shape(), Qt::ArrowCursor);
}

} // namespace
