// The facility command queue on a hand-fired timer: one command per tick in the order queued, the reply
// tag left in the link after the hand-off, a command dropped without a link, and the facilities window's
// close waiting for the queue to run dry.
#include "console/FacilityQueue.h"
#include "link/PabxLink.h"
#include "support/Bytes.h"
#include "support/LinkTestHost.h"
#include "support/ManualIntervalTimer.h"

#include <gtest/gtest.h>

#include <memory>

namespace rudavi::test {
namespace {

class FacilityQueueTest : public ::testing::Test {
protected:
    FacilityQueueTest() {
        // A server station without a port: the link keeps what it is handed in its send queue.
        link = std::make_unique<PabxLink>(host, host.frames, host.transfers, nullptr, kServerStationAddress,
                                          false);
        queue.OnCloseDue = [this] { ++closes; };
    }
    // The commands handed to the link so far, as "command: data" in hex.
    std::vector<std::string> Handed() const {
        std::vector<std::string> out;
        for (const PabxQueueEntry& entry : link->SendQueue())
            out.push_back(ToHex(QByteArray(1, char(entry.command))) + ": " + ToHex(entry.data));
        return out;
    }

    FakeLinkHost host;
    std::unique_ptr<PabxLink> link;
    PabxLink* current = nullptr;
    ManualIntervalTimer timer;
    FacilityQueue queue{[this] { return current; }, timer};
    int closes = 0;
};

TEST_F(FacilityQueueTest, TicksEveryTwoHundredMillisecondsAndIsIdleAtStart) {
    EXPECT_EQ(timer.interval, 200);
    EXPECT_FALSE(timer.enabled);
    EXPECT_EQ(queue.Waiting(), 0u);
}

TEST_F(FacilityQueueTest, ThreeCommandsLeaveOnePerTickAndTheFourthTickStopsTheTimer) {
    current = link.get();
    queue.QueueFacilityCommand(35, QByteArray("\x6A\xA0", 2), 0);
    queue.QueueFacilityCommand(34, QByteArray(1, '\0'), 0);
    queue.QueueFacilityCommand(54, QByteArray("\x04\x05\x02", 3), 0);
    EXPECT_TRUE(Handed().empty()) << "nothing leaves at once";
    ASSERT_TRUE(timer.enabled);

    const std::vector<std::vector<std::string>> afterTick = {
        {"23: 6A A0"},
        {"23: 6A A0", "22: 00"},
        {"23: 6A A0", "22: 00", "36: 04 05 02"},
    };
    for (size_t tick = 0; tick < afterTick.size(); ++tick) {
        timer.Fire();
        EXPECT_EQ(Handed(), afterTick[tick]) << "tick " << tick + 1;
        EXPECT_TRUE(timer.enabled) << "tick " << tick + 1;
    }
    timer.Fire();
    EXPECT_FALSE(timer.enabled) << "the fourth tick finds the queue empty";
    EXPECT_EQ(Handed().size(), 3u);
}

// The production timer restarts its count when started again; the queue starts it only when idle.
class CountingStarts : public ManualIntervalTimer {
public:
    void SetEnabled(bool value) override {
        if (value) ++starts;
        ManualIntervalTimer::SetEnabled(value);
    }
    int starts = 0;
};

TEST(FacilityQueueTimerTest, QueueingWhileTheTimerRunsDoesNotRestartIt) {
    CountingStarts timer;
    FacilityQueue queue([] { return nullptr; }, timer);
    queue.QueueFacilityCommand(35, "\x50", 0);
    queue.QueueFacilityCommand(35, "\x60", 0);
    timer.Fire();
    queue.QueueFacilityCommand(35, "\x70", 0);
    EXPECT_EQ(timer.starts, 1);
}

TEST_F(FacilityQueueTest, ATaggedCommandLeavesItsTagAfterTheHandOffAndATagZeroKeepsIt) {
    current = link.get();
    link->ExpectFacilityReply(2);
    queue.QueueFacilityCommand(54, QByteArray("\x03\x01", 2), 5);
    queue.QueueFacilityCommand(34, QByteArray(1, '\0'), 0);
    EXPECT_EQ(link->FacilityReplyTag(), 2u) << "not before the hand-off";
    timer.Fire();
    EXPECT_EQ(link->FacilityReplyTag(), 5u);
    timer.Fire();
    EXPECT_EQ(link->FacilityReplyTag(), 5u);
    EXPECT_EQ(Handed().size(), 2u);
}

TEST_F(FacilityQueueTest, WithoutALinkTheCommandIsConsumedAndNoTagIsStored) {
    queue.QueueFacilityCommand(54, QByteArray("\x04\x05\x02", 3), 8);
    timer.Fire();
    EXPECT_EQ(queue.Waiting(), 0u);
    // A link that opens afterwards holds neither the command nor the tag.
    current = link.get();
    timer.Fire();
    EXPECT_FALSE(timer.enabled);
    EXPECT_TRUE(Handed().empty());
    EXPECT_EQ(link->FacilityReplyTag(), 0u);
}

TEST_F(FacilityQueueTest, ACloseWhileCommandsWaitHappensAtTheTickAfterTheLastSend) {
    current = link.get();
    queue.QueueFacilityCommand(35, "\x50", 0);
    queue.QueueFacilityCommand(34, QByteArray(1, '\0'), 0);
    EXPECT_FALSE(queue.RequestClose());
    EXPECT_TRUE(queue.ClosePending());
    timer.Fire();
    timer.Fire();
    EXPECT_EQ(Handed().size(), 2u);
    EXPECT_EQ(closes, 0) << "the second command has only just left";
    timer.Fire();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(timer.enabled);
    EXPECT_EQ(queue.Waiting(), 0u);
}

TEST_F(FacilityQueueTest, ACloseWithNothingQueuedHappensAtOnce) {
    EXPECT_TRUE(queue.RequestClose());
    EXPECT_FALSE(queue.ClosePending());
    timer.Fire();
    EXPECT_EQ(closes, 0);
}

TEST_F(FacilityQueueTest, ShowingTheWindowAgainForgetsAPendingClose) {
    queue.QueueFacilityCommand(35, "\x50", 0);
    EXPECT_FALSE(queue.RequestClose());
    queue.WindowShown();
    timer.Fire();
    timer.Fire();
    EXPECT_FALSE(timer.enabled);
    EXPECT_EQ(closes, 0);
}

} // namespace
} // namespace rudavi::test
