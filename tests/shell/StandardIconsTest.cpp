#include "shell/StandardIcons.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <gtest/gtest.h>
#include <memory>

namespace rudavi::test {
namespace {

struct PictureCase {
    const char* name;
    QStyle::StandardPixmap picture;
};
// The tool bar's pictures and the splash's.
constexpr PictureCase kPictures[] = {
    {"File", QStyle::SP_FileIcon},
    {"Open", QStyle::SP_DialogOpenButton},
    {"Close", QStyle::SP_DialogCloseButton},
    {"Save", QStyle::SP_DialogSaveButton},
    {"Play", QStyle::SP_MediaPlay},
    {"Reload", QStyle::SP_BrowserReload},
    {"DetailedView", QStyle::SP_FileDialogDetailedView},
    {"Computer", QStyle::SP_ComputerIcon},
    {"ContentsView", QStyle::SP_FileDialogContentsView},
    {"Desktop", QStyle::SP_DesktopIcon},
};

QImage Pixels(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

class StandardIconsTest : public ::testing::TestWithParam<PictureCase> {};

// Every size a button or label may ask for, in every mode, on a plain and on a doubled screen: the same
// pixels, the same sizes, as the style's own icon of all its files.
TEST_P(StandardIconsTest, ShowsThePixelsOfTheStylesOwnIcon) {
    const QStyle& style = *QApplication::style();
    const QStyle::StandardPixmap picture = GetParam().picture;
    ASSERT_TRUE(ReadsStandardIconFiles(style, picture)) << "the style's files are not used here";
    const QIcon expected = style.standardIcon(picture);
    const QIcon shown = StandardIconWhenShown(style, picture);
    EXPECT_EQ(shown.availableSizes(), expected.availableSizes());
    for (const int side : {8, 16, 20, 22, 24, 32, 48, 64, 128, 256})
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
            for (const qreal ratio : {1.0, 2.0}) {
                SCOPED_TRACE(testing::Message() << "side " << side << " mode " << mode << " ratio " << ratio);
                const QSize size(side, side);
                EXPECT_EQ(shown.actualSize(size, mode), expected.actualSize(size, mode));
                const QPixmap want = expected.pixmap(size, ratio, mode);
                const QPixmap got = shown.pixmap(size, ratio, mode);
                EXPECT_EQ(got.size(), want.size());
                EXPECT_EQ(got.devicePixelRatio(), want.devicePixelRatio());
                EXPECT_TRUE(Pixels(got) == Pixels(want));
            }
}

// Painted on a button's face (the tool bar's 24 pixels, disabled or not): the same picture.
TEST_P(StandardIconsTest, PaintsThePictureOfTheStylesOwnIcon) {
    const QStyle& style = *QApplication::style();
    const QStyle::StandardPixmap picture = GetParam().picture;
    const QIcon expected = style.standardIcon(picture);
    const QIcon shown = StandardIconWhenShown(style, picture);
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        QImage want(30, 30, QImage::Format_ARGB32_Premultiplied), got(want.size(), want.format());
        want.fill(Qt::white);
        got.fill(Qt::white);
        {
            QPainter painter(&want);
            expected.paint(&painter, QRect(3, 3, 24, 24), Qt::AlignCenter, mode);
        }
        {
            QPainter painter(&got);
            shown.paint(&painter, QRect(3, 3, 24, 24), Qt::AlignCenter, mode);
        }
        EXPECT_TRUE(got == want) << "mode " << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(ToolBarAndSplash, StandardIconsTest, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

// Another style draws its own pictures: its icon is the one given.
TEST(StandardIcons, AnotherStyleGivesItsOwnIcon) {
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_TRUE(windows);
    EXPECT_FALSE(ReadsStandardIconFiles(*windows, QStyle::SP_FileIcon));
    const QIcon icon = StandardIconWhenShown(*windows, QStyle::SP_FileIcon);
    EXPECT_TRUE(Pixels(icon.pixmap(24, 24)) ==
                Pixels(windows->standardIcon(QStyle::SP_FileIcon).pixmap(24, 24)));
}

// A picture the program does not know the files of comes from the style.
TEST(StandardIcons, APictureWithoutKnownFilesComesFromTheStyle) {
    const QStyle& style = *QApplication::style();
    EXPECT_FALSE(ReadsStandardIconFiles(style, QStyle::SP_TrashIcon));
    EXPECT_TRUE(Pixels(StandardIconWhenShown(style, QStyle::SP_TrashIcon).pixmap(32, 32)) ==
                Pixels(style.standardIcon(QStyle::SP_TrashIcon).pixmap(32, 32)));
}

} // namespace
} // namespace rudavi::test
