// The volume window offscreen on a link object that keeps what it is handed: each button dials its
// feature code at once, the first digit renumbered as the image says, and the window stays open.
#include "console/TVolume.h"
#include "FakeConsoleHost.h"
#include "link/PabxLink.h"
#include "support/Bytes.h"
#include "support/LinkTestHost.h"
#include "support/StandardConfig.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace rudavi::test {
namespace {

class TVolumeTest : public ::testing::Test {
protected:
    TVolumeTest() {
        test::LoadStandardImage(host.config);
        link = std::make_unique<PabxLink>(linkHost, linkHost.frames, linkHost.transfers, nullptr, 5, false);
        link->onLine = 1;
        host.link = link.get();
    }
    static QString Text(int number, LangSection section) {
        return QStringLiteral("%1 %2").arg(int(section)).arg(number);
    }
    std::vector<std::string> Handed() const {
        std::vector<std::string> out;
        for (const PabxQueueEntry& entry : link->sendQueue)
            out.push_back(ToHex(QByteArray(1, char(entry.command))) + ": " + ToHex(entry.data));
        return out;
    }

    FakeConsoleHost host;
    FakeLinkHost linkHost;
    std::unique_ptr<PabxLink> link;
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
        link->sendQueue.clear();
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
