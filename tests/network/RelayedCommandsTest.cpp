// The consoles' commands on the exchange link's send queue: each console's waiting commands bounded,
// the consoles taken in turns, and this station's own commands in their place among the turns.
#include "network/RelayedCommands.h"

#include "link/PabxLink.h"
#include "support/LinkTestHost.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rudavi::test {
namespace {

// One step: a console's command (station 'A' = 2, 'B' = 3, 'C' = 4) or this station's own ('X').
struct Step {
    char from;
    const char* data;
};

struct OrderCase {
    const char* name;
    std::vector<Step> steps;
    const char* queue; // the data of the queued commands, head first
};

std::string QueueText(const PabxLink& link) {
    QStringList items;
    for (const PabxQueueEntry& entry : link.SendQueue()) items << QString::fromLatin1(entry.data);
    return items.join(' ').toStdString();
}

TEST(RelayedCommands, TheConsolesAreTakenInTurnsAndOwnCommandsKeepTheirPlace) {
    const OrderCase cases[] = {
        {"a console's command after another's flood goes next after the head",
         {{'A', "a0"}, {'A', "a1"}, {'A', "a2"}, {'A', "a3"}, {'B', "b0"}},
         "a0 b0 a1 a2 a3"},
        {"two consoles alternate",
         {{'A', "a0"}, {'A', "a1"}, {'A', "a2"}, {'B', "b0"}, {'B', "b1"}, {'B', "b2"}},
         "a0 b0 a1 b1 a2 b2"},
        {"three consoles, one turn each before anybody's second",
         {{'A', "a0"}, {'A', "a1"}, {'B', "b0"}, {'B', "b1"}, {'C', "c0"}},
         "a0 b0 c0 a1 b1"},
        {"an own command takes the turn after those ahead of it",
         {{'A', "a0"}, {'A', "a1"}, {'A', "a2"}, {'X', "x"}, {'B', "b0"}, {'A', "a3"}},
         "a0 b0 a1 a2 x a3"},
        {"an own command queued first stays first",
         {{'X', "x"}, {'A', "a0"}, {'B', "b0"}, {'A', "a1"}},
         "x a0 b0 a1"},
    };
    for (const auto& c : cases) {
        FakeLinkHost host;
        PabxLink link(host, host.frames, host.transfers, nullptr, 1, false);
        for (const Step& step : c.steps) {
            if (step.from == 'X') {
                SendToPabx(&link, 36, step.data);
                continue;
            }
            const auto station = static_cast<uint8_t>(step.from - 'A' + 2);
            EXPECT_EQ(QueueRelayedCommand(link, 5, step.data, station, station), RelayOutcome::Queued)
                << c.name;
        }
        EXPECT_EQ(QueueText(link), c.queue) << c.name;
    }
}

TEST(RelayedCommands, AConsoleWithSixteenWaitingIsRefusedWhileOthersAndTheStationGoOn) {
    FakeLinkHost host;
    PabxLink link(host, host.frames, host.transfers, nullptr, 1, false);
    for (int i = 0; i < kMaxWaitingRelayedCommands; ++i)
        ASSERT_EQ(QueueRelayedCommand(link, 5, "a", 2, 2), RelayOutcome::Queued) << i;
    EXPECT_EQ(QueueRelayedCommand(link, 5, "a", 2, 2), RelayOutcome::Refused);
    EXPECT_EQ(WaitingRelayedCommands(link, 2), kMaxWaitingRelayedCommands);
    EXPECT_EQ(QueueRelayedCommand(link, 5, "b", 3, 3), RelayOutcome::Queued);
    EXPECT_TRUE(SendToPabx(&link, 36, "x"));
    EXPECT_EQ(link.SendQueue().size(), size_t(kMaxWaitingRelayedCommands + 2));
    // The head answered, the console may queue one more.
    link.PopSendQueue();
    EXPECT_EQ(QueueRelayedCommand(link, 5, "a", 2, 2), RelayOutcome::Queued);
    // The remote-link peer waits in turns of its own.
    EXPECT_EQ(QueueRelayedCommand(link, 5, "r", 1, kRemoteLinkCommand), RelayOutcome::Queued);
    EXPECT_EQ(WaitingRelayedCommands(link, kRemoteLinkCommand), 1);
}

} // namespace
} // namespace rudavi::test
