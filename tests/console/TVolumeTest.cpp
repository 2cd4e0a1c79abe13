// The volume window offscreen on a link object that keeps what it is handed: each button dials its
// feature code at once, the first digit renumbered as the image says, and the window stays open.
#include "console/TVolume.h"
#include "OnLineConsole.h"
#include "support/LinkStates.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace rudavi::test {
namespace {

class TVolumeTest : public ::testing::Test, protected OnLineConsole {
protected:
    TVolumeTest() { OpenLink(5); }

    TVolume window{host, &TVolumeTest::Text};
};

TEST_F(TVolumeTest, TheCaptionsAreTheLanguageFilesTexts) {
    window.show();
    EXPECT_EQ(window.windowTitle(), "0 31");
    EXPECT_EQ(window.Label1->text(), "0 32");
    EXPECT_EQ(window.Label2->text(), "0 33");
    EXPECT_EQ(window.Button1->text(), "0 1");
    window.Button1->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(Handed().empty());
}

TEST_F(TVolumeTest, EachButtonDialsItsCodeAndTheWindowStaysOpen) {
    struct Row {
        const char* map;
        std::vector<std::string> sent;
    };
    const Row rows[] = {
        // As the image numbers: codes 10, 11, 12, 13 go out as they are.
        {"1 2 3 4 5 6 7 8 9 0 ", {"23: 1A", "23: 11", "23: 12", "23: 13"}},
        // The first digits 1 and 4 swapped.
        {"4 2 3 1 5 6 7 8 9 0 ", {"23: 4A", "23: 41", "23: 42", "23: 43"}},
    };
    window.show();
    for (const Row& row : rows) {
        EmptySendQueue(*link);
        host.config.SetFirstDigitMap(QString::fromLatin1(row.map));
        for (QToolButton* button :
             {window.SpeedButton1, window.SpeedButton2, window.SpeedButton10, window.SpeedButton9}) {
            button->click();
            EXPECT_TRUE(window.isVisible()) << row.map;
        }
        EXPECT_EQ(Handed(), row.sent) << row.map;
    }
    EXPECT_TRUE(host.hookStates.empty());
}

} // namespace
} // namespace rudavi::test
