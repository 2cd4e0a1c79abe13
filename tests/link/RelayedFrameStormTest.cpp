// What the frames on the line make the log say: on a console the server relays them, and whatever
// answers on the server's port can send any number of frames the dispatcher drops. Each kind of dropped
// frame takes a line a minute, and the count of the rest when the minute ends.
#include "link/DispatcherFixture.h"
#include "link/PeerEventLog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

TEST(RelayedFrameStorm, EveryCommandWithEveryShapeOfDataTakesALineOfEachKindAMinute) {
    DispatcherFixture console(2);
    LogCapture log;
    constexpr int kTimes = 50;
    int fed = 0;
    for (int command = 0; command < 256; ++command)
        for (const QByteArray& data :
             {QByteArray(), QByteArray("\x01\x02\x03"), QByteArray(40, '\x07'), QByteArray(200, '\x81')})
            for (int i = 0; i < kTimes; ++i, ++fed) console.link->FeedLinkString(char(command) + data);
    // A few kinds of frame are dropped with a word; each says it once.
    EXPECT_LE(log.lines.size(), 12u) << fed << " frames; the last line: "
                                     << (log.lines.empty() ? "" : qPrintable(log.lines.back()));
    EXPECT_GE(log.lines.size(), 1u);
}

} // namespace
} // namespace rudavi::test
