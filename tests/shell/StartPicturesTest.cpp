// The pictures drawn at the start, the tool bar's and the splash's, look exactly as the style's own
// icons made them look. RUDAVI_GRAB_DIR, when set, receives the pictures compared (PNG files).
#include "MainWindowFixture.h"
#include "shell/TSplash.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace rudavi::test {
namespace {

// Fixture that adds a helper for saving the images a test compares, so they can be looked at when
// a comparison fails.
class StartPicturesTest : public MainWindowFixture {
protected:
    static void Keep(const QImage& image, const char* name) {
        // Unset and empty are treated alike: with no directory, nothing is written and the test
        // runs the same.
        const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
        // The file name is the given name plus ".png", placed directly in that directory; a second
        // Keep with the same name overwrites the first.
        if (!dir.isEmpty()) image.save(dir + u'/' + QLatin1String(name) + QStringLiteral(".png"));
    }
};

// Pairs a tool button's object name with the style picture that button is expected to show.
struct ToolPicture {
    const char* button;
    QStyle::StandardPixmap picture;
};
// The order matters: the enabling loop alternates along this list, so ToolButton1 is enabled,
// ToolButton2 disabled, and so on to ToolButton15, the tenth entry, which is disabled.
constexpr ToolPicture kToolPictures[] = {
    {"ToolButton1", QStyle::SP_FileIcon},
    {"ToolButton2", QStyle::SP_DialogOpenButton},
    {"ToolButton3", QStyle::SP_DialogCloseButton},
    {"ToolButton4", QStyle::SP_DialogSaveButton},
    {"ToolButton6", QStyle::SP_MediaPlay},
    {"ToolButton8", QStyle::SP_BrowserReload},
    {"ToolButton12", QStyle::SP_FileDialogDetailedView},
    {"ToolButton11", QStyle::SP_ComputerIcon},
    {"ToolButton14", QStyle::SP_FileDialogContentsView},
    {"ToolButton15", QStyle::SP_DesktopIcon},
};

TEST_F(StartPicturesTest, TheToolBarShowsTheStylesPicturesEnabledAndDisabled) {
    SetUpStation();
    TMainForm& form = Start();
    // Both grabs of the bar are taken at this same size, so a difference in layout cannot make the
    // images differ.
    form.resize(900, 600);
    auto* bar = form.findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    ASSERT_NE(bar, nullptr);
    // Every other button disabled, as those that wait for the link are: both faces of the pictures.
    bool enabled = true;
    // Starts enabled and flips after each entry, so both the enabled and the disabled face of the
    // pictures are compared.
    for (const ToolPicture& entry : kToolPictures) {
        auto* button = bar->findChild<QToolButton*>(QLatin1String(entry.button));
        ASSERT_NE(button, nullptr) << entry.button;
        button->setEnabled(enabled);
        enabled = !enabled;
    }
    // Grabbed before any icon is replaced: this is the picture the start drew.
    const QImage shown = bar->grab().toImage();
    Keep(form.grab().toImage(), "main_window");
    // The enabled state set above stays, so each disabled button now draws the style icon's own
    // disabled face.
    for (const ToolPicture& entry : kToolPictures)
        bar->findChild<QToolButton*>(QLatin1String(entry.button))
            ->setIcon(QApplication::style()->standardIcon(entry.picture));
    const QImage styles = bar->grab().toImage();
    Keep(shown, "tool_bar");
    Keep(styles, "tool_bar_style_icons");
    // QImage equality compares every pixel, so one pixel of difference fails the test.
    EXPECT_TRUE(shown == styles);
}

TEST_F(StartPicturesTest, TheSplashShowsTheStylesComputerPicture) {
    SetUpStation();
    TSplash splash(Folder(), QStringLiteral(RUDAVI_BIN_DIR "/pictures/splash.jpg"));
    const QImage shown = splash.grab().toImage();
    // A 32 by 32 pixmap of the style's computer icon replaces the label's picture; equality means
    // the splash already showed exactly that pixmap.
    splash.Image1->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    const QImage styles = splash.grab().toImage();
    Keep(shown, "splash");
    Keep(styles, "splash_style_icon");
    EXPECT_TRUE(shown == styles);
}

} // namespace
} // namespace rudavi::test
