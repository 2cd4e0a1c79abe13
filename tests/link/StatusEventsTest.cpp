// Status events: records of commands 31 and 32 in, state tables and calls on the windows out.
// The image numbers extension slot s as code s + 10 (PlainImage); slot 5 is code 15.
#include "link/DispatcherFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace rudavi;
using namespace rudavi::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The slot number this station is given in every test here. Records that name slot 3 (code 13) are
// the ones that reach this station's own windows: the hook state, the ring window and the facility
// buttons. Group attendant tests also use it as the attendant.
constexpr uint8_t kOwn = 3; // this station's slot (code 13)

// Every test builds a fresh fixture for slot kOwn. Single sends a frame with command 32, which
// carries one event and its data bytes. List sends command 31, which carries records that each
// begin with a count byte; the count covers the event byte and its data.
struct StatusFixture : DispatcherFixture {
    StatusFixture() : DispatcherFixture(kOwn) {}
    void Single(const char* hex) { Dispatch(32, hex); }
    void List(const char* hex) { Dispatch(31, hex); }
};

// --- the exchange's status frames walked: one event (command 32) and a list of records (31) ---------------

TEST(StatusWalk, ASingleEventClearsAFlagAndSetsTheState) {
    StatusFixture f;
    // The Event4 flag is preset so that the trailing 00 (off) has a flag to clear. The expected
    // state is still 5, not idle, once the flag is gone.
    f.tables.ExtensionStateTable[15].flags = kExtFlagEvent4;
    f.Single("04 05 00");
    EXPECT_EQ(f.Ext(15), (ExtensionState{5, 0}));
}

TEST(StatusWalk, AListOfTwoRecordsSetsBothFlags) {
    StatusFixture f;
    // Two records of two bytes each: event 4 for slot 5, then event 5 for slot 5. A list record
    // carries no on/off byte, so both flags are set. The state is 5 because Event4 outranks
    // Event5, as RecomputePriorities also shows.
    f.List("02 04 05 02 05 05");
    EXPECT_EQ(f.Ext(15), (ExtensionState{5, kExtFlagEvent4 | kExtFlagEvent5}));
}

TEST(StatusWalk, ARecordCarriesSeveralDataGroupsOfItsEvent) {
    StatusFixture f;
    // Count 3 covers event 8 and two slots, so each byte after a one-byte-group event is its own
    // group. Event 8 gives state 9 and event 19 (0x13) gives trunk state 17, matching the
    // single-event cases below.
    f.List("03 08 05 06 02 13 0A"); // event 8 for slots 5 and 6, then event 19 for trunk 10
    EXPECT_EQ(f.Ext(15).state, 9u);
    EXPECT_EQ(f.Ext(16).state, 9u);
    EXPECT_EQ(f.Trunk(10), 17u);
}

TEST(StatusWalk, AServerStationNotYetOnLineIgnoresTheStates) {
    StatusFixture f;
    // serialMaster keeps the fixture's default here, so this is the server case. The list still
    // logs its board refresh although neither frame changes a state.
    f.link->GoOffLine();
    f.Single("08 05");
    f.List("02 08 05");
    EXPECT_EQ(f.Ext(15).state, 0u);
    EXPECT_THAT(f.TakeLog(), ElementsAre("RefreshHuntGroupBoards"));
}

TEST(StatusWalk, AClientStationTakesTheStatesWithoutIdentification) {
    StatusFixture f;
    // A client station (serialMaster false) applies the state while off line. Compare with the
    // server case above, which drops it.
    f.host.serialMaster = false;
    f.link->GoOffLine();
    f.Single("08 05");
    EXPECT_EQ(f.Ext(15).state, 9u);
}

TEST(StatusWalk, Event29AsTheLastRecordEndsTheRefresh) {
    StatusFixture f;
    // Event 29 (0x1D) is the last record, with count 1 and no data. Its question is logged after
    // the redraw caused by the record before it.
    f.List("02 08 05 01 1D");
    EXPECT_THAT(f.TakeLog(),
                ElementsAre("RefreshHuntGroupBoards", "RedrawExtension 15", "ask GMss51 | Rudavi"));
}

// Malformed and unusual records: the walk never reads past the frame, never loops, and keeps reading
// the records that follow from their own first byte.
struct WalkCase {
    const char* name;
    uint8_t command;
    const char* data;
    // The state expected for code 15 after the frame. The next field is the same for code 16.
    uint32_t state15; // extension slot 5
    uint32_t state16; // extension slot 6
};

class MalformedRecords : public ::testing::TestWithParam<WalkCase> {};

// Each case feeds one frame and checks only the two extension states. A state of 9 shows that an
// event 8 record after the malformed one was still read.
TEST_P(MalformedRecords, AreSkippedWithoutHarm) {
    const WalkCase& c = GetParam();
    StatusFixture f;
    f.Dispatch(c.command, c.data);
    EXPECT_EQ(f.Ext(15).state, c.state15);
    EXPECT_EQ(f.Ext(16).state, c.state16);
}

// Worked cases. "01 19" is event 25 with no data, then "02 08 05" sets slot 5. Count 9 runs past
// the frame, yet the bytes present still apply. 0x3C (60) and 0x2C (44) are skipped by their
// count. Event 13 (0x0D) with only one data byte is too short. Slot 200 (0xC8) has no number, and
// trunk 64 (0x40) is beyond the last trunk.
INSTANTIATE_TEST_SUITE_P(
    Walk, MalformedRecords,
    ::testing::Values(WalkCase{"EmptyList", 31, "", 0, 0}, WalkCase{"CountOnly", 31, "05", 0, 0},
                      WalkCase{"CountZeroEndsTheWalk", 31, "00 08 02 08 05", 0, 0},
                      WalkCase{"RecordWithoutDataThenNext", 31, "01 19 02 08 05", 9, 0},
                      WalkCase{"CountBeyondTheFrame", 31, "09 08 05", 9, 0},
                      WalkCase{"EventAbove59SkipsItsRecord", 31, "03 3C 05 06 02 08 06", 0, 9},
                      WalkCase{"EventAbove59InASingleEvent", 32, "FF 08 05", 0, 0},
                      WalkCase{"UnusedEventSkipsItsRecord", 31, "03 2C 05 06 02 08 06", 0, 9},
                      WalkCase{"ShortCallerNumberHeldToItsRecord", 31, "03 22 05 06 02 08 06", 0, 9},
                      WalkCase{"ShortTwoByteEvent", 31, "02 0D 05 02 08 06", 0, 9},
                      WalkCase{"Event29WithDataInASingleEvent", 32, "1D 08 05", 0, 0},
                      WalkCase{"Event29WithDataInAList", 31, "02 1D 05 02 08 06", 0, 9},
                      WalkCase{"SlotWithoutNumber", 31, "02 08 C8 02 08 06", 0, 9},
                      WalkCase{"TrunkOutOfRange", 31, "02 11 40 02 08 06", 0, 9},
                      WalkCase{"ShortSingleEvent", 32, "0D 05", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The events that carry nothing for this station take their bytes and touch nothing; the record after
// them is read as usual.
TEST(StatusWalk, EventsWithoutEffectOnlyTakeTheirBytes) {
    // Each listed event goes in a record of count 3 with data 05 06. The tables must stay
    // unchanged, and the only log line is the list's board refresh. Appending "02 08 06" then
    // proves that the walk resumes at the following record's count byte.
    for (const int event :
         {15, 16, 25, 28, 30, 32, 33, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 54, 55, 56, 57, 58, 59}) {
        StatusFixture f;
        const StateTables before = f.tables;
        // char(event) puts the event number into the middle byte of the record.
        const QByteArray record = QByteArray::fromHex("03") + char(event) + QByteArray::fromHex("0506");
        f.Dispatch(31, record);
        EXPECT_EQ(f.tables.ExtensionStateTable, before.ExtensionStateTable) << "event " << event;
        EXPECT_EQ(f.tables.TrunkStateTable, before.TrunkStateTable) << "event " << event;
        EXPECT_THAT(f.TakeLog(), ElementsAre("RefreshHuntGroupBoards")) << "event " << event;
        // The same fixture is reused, so this second frame also exercises a table that the first
        // frame left alone.
        f.Dispatch(31, record + QByteArray::fromHex("020806"));
        EXPECT_EQ(f.Ext(16).state, kExtStateEvent8) << "event " << event;
    }
}

TEST(StatusWalk, AnOutOfRangeRecordChangesNoTable) {
    StatusFixture f;
    const StateTables before = f.tables;
    // Every record names a trunk, slot or group outside the tables: trunk 64, trunk 255, slot 200,
    // and event 34 with trunk 255. The final 00 count ends the walk.
    f.List("02 11 40 02 16 FF 02 17 FF 02 13 C8 02 00 C8 02 09 FF 03 22 FF 00");
    EXPECT_EQ(f.tables.TrunkStateTable, before.TrunkStateTable);
    EXPECT_EQ(f.tables.ExtensionStateTable, before.ExtensionStateTable);
}

// --- extension events --------------------------------------------------------------------------------------

struct ExtCase {
    const char* name;
    uint8_t command;
    const char* data;
    // This preset goes into slot 5's entry before the frame. Then the log is emptied, so that only
    // the dispatch's own window calls are compared.
    ExtensionState before; // of code 15 (slot 5)
    ExtensionState after;
    std::vector<std::string> log;
};

class ExtensionEvents : public ::testing::TestWithParam<ExtCase> {};

// Taking the log after the preset discards the fixture's set-up calls. c.log then lists exactly
// what the one frame caused.
TEST_P(ExtensionEvents, SetStateAndFlags) {
    const ExtCase& c = GetParam();
    StatusFixture f;
    f.tables.ExtensionStateTable[15] = c.before;
    f.TakeLog();
    f.Dispatch(c.command, c.data);
    EXPECT_EQ(f.Ext(15), c.after);
    EXPECT_EQ(f.TakeLog(), c.log);
}

// The shared expected logs: one redraw of code 15, and two redraws for events that redraw again
// after recomputing.
const std::vector<std::string> kRedraw15 = {"RedrawExtension 15"};
const std::vector<std::string> kRedraw15Twice = {"RedrawExtension 15", "RedrawExtension 15"};

// Idle (event 0) drops Queued and recomputes, and Locked then gives state 13. Answering (1) gives
// state 2, or 21 while the slot is queued. Calling (2) keeps 21 unless the third byte is this
// station's slot 3. An on/off flag during a call (state 2) changes no state and redraws nothing.
// Event 10 off only clears its flag. "23 00 05" is event 35 naming extension code 15.
INSTANTIATE_TEST_SUITE_P(
    Events, ExtensionEvents,
    ::testing::Values(
        ExtCase{"IdleRecomputes",
                32,
                "00 05",
                {2, kExtFlagLocked | kExtFlagQueued},
                {13, kExtFlagLocked},
                kRedraw15Twice},
        ExtCase{"Answered", 32, "01 05", {4, kExtFlagCalling}, {2, 0}, kRedraw15},
        ExtCase{"AnsweredFromTheQueue", 32, "01 05", {4, kExtFlagQueued}, {21, kExtFlagQueued}, kRedraw15},
        ExtCase{"Calling", 32, "02 05 07", {1, 0}, {3, kExtFlagCalling}, kRedraw15},
        ExtCase{"CallingFromTheQueue",
                32,
                "02 05 07",
                {21, kExtFlagQueued},
                {21, kExtFlagQueued | kExtFlagCalling},
                kRedraw15},
        ExtCase{"CallingThisStationFromTheQueue",
                32,
                "02 05 03",
                {21, kExtFlagQueued},
                {3, kExtFlagQueued | kExtFlagCalling},
                kRedraw15},
        ExtCase{"Ringing", 32, "03 05 07", {1, 0}, {4, 0}, kRedraw15},
        ExtCase{"Flag4InAList",
                31,
                "02 04 05",
                {1, 0},
                {5, kExtFlagEvent4},
                {"RefreshHuntGroupBoards", "RedrawExtension 15", "RedrawExtension 15"}},
        ExtCase{"Flag4On", 32, "04 05 01", {1, 0}, {5, kExtFlagEvent4}, kRedraw15Twice},
        ExtCase{"Flag5On", 32, "05 05 01", {1, 0}, {6, kExtFlagEvent5}, kRedraw15},
        ExtCase{"Flag6On", 32, "06 05 01", {1, 0}, {7, kExtFlagEvent6}, kRedraw15},
        ExtCase{"Flag12On", 32, "0C 05 01", {1, 0}, {13, kExtFlagLocked}, kRedraw15},
        ExtCase{"Flag12Off", 32, "0C 05 00", {13, kExtFlagLocked}, {1, 0}, kRedraw15},
        ExtCase{"AbsentWinsOverTheOthers",
                32,
                "07 05 01",
                {5, kExtFlagEvent4 | kExtFlagLocked},
                {8, kExtFlagEvent4 | kExtFlagLocked | kExtFlagAbsent},
                kRedraw15},
        ExtCase{"FlagInACallKeepsTheState", 32, "05 05 01", {2, 0}, {2, kExtFlagEvent5}, {}},
        ExtCase{"Event8", 32, "08 05", {1, 0}, {9, 0}, kRedraw15},
        ExtCase{"Event10On", 32, "0A 05 01", {1, 0}, {11, kExtFlagEvent10}, kRedraw15},
        ExtCase{"Event10OffOnlyClears", 32, "0A 05 00", {11, kExtFlagEvent10}, {11, 0}, {}},
        ExtCase{"Event11", 32, "0B 05", {1, 0}, {12, 0}, kRedraw15},
        ExtCase{"Event13", 32, "0D 05 00", {1, 0}, {14, 0}, kRedraw15},
        ExtCase{"Event14", 32, "0E 05 00", {1, 0}, {14, 0}, kRedraw15},
        ExtCase{"Event15Nothing", 32, "0F 05 00", {1, 0}, {1, 0}, {}},
        ExtCase{"Event35Extension", 32, "23 00 05", {1, 0}, {10, 0}, kRedraw15}),
    [](const auto& info) { return std::string(info.param.name); });

// Each row starts from state 4 with Calling added; the recompute drops Calling. The pairs rank the
// flags: Absent over Event10, Event10 over Locked, Locked over Event4, Event4 over Event5, and
// Event5 over Event6. No flag gives 1.
TEST(ExtensionEventsTest, RecomputePriorities) {
    struct Row {
        uint16_t flags;
        uint32_t state;
    };
    for (const Row& r :
         {Row{0, 1}, Row{kExtFlagEvent6, 7}, Row{kExtFlagEvent5 | kExtFlagEvent6, 6},
          Row{kExtFlagEvent4 | kExtFlagEvent5, 5}, Row{kExtFlagLocked | kExtFlagEvent4, 13},
          Row{kExtFlagEvent10 | kExtFlagLocked, 11}, Row{kExtFlagAbsent | kExtFlagEvent10, 8}}) {
        StatusFixture f;
        // The cast is needed because OR-ing the flag constants yields int, while the flags field
        // is uint16_t.
        f.tables.ExtensionStateTable[15] = {4, static_cast<uint16_t>(r.flags | kExtFlagCalling)};
        f.Status().RecomputeExtensionState(*f.link, 15);
        EXPECT_EQ(f.Ext(15), (ExtensionState{r.state, r.flags})) << r.flags;
    }
}

// Slot 3 is preset to ringing (state 4). Answering closes the ring window before the redraw. Calls
// and event 11 set hook state 1. The idle event's recompute sets it back to 0, and every step
// redraws code 13.
TEST(ExtensionEventsTest, ThisStationsHookAndRingWindow) {
    StatusFixture f;
    f.tables.ExtensionStateTable[13].state = 4;
    f.Single("01 03"); // answered here
    f.Single("02 03 07");
    f.Single("0B 03");
    f.Single("00 03"); // idle: the recompute puts the hook back
    EXPECT_THAT(f.TakeLog(),
                ElementsAre("CloseRingWindow", "RedrawExtension 13", "SetHookState 1", "RedrawExtension 13",
                            "SetHookState 1", "RedrawExtension 13", "SetHookState 1", "RedrawExtension 13",
                            "SetHookState 0", "RedrawExtension 13"));
}

TEST(ExtensionEventsTest, BoardRemovedClearsItsExtensions) {
    StatusFixture f;
    // Every state starts at 1, so only the entries the event zeroes show 0.
    for (auto& e : f.tables.ExtensionStateTable) e.state = 1;
    // Event 9 with 08 clears a block of eight slots, codes 18 to 25. Codes 17 and 26 on either
    // side are kept.
    f.Single("09 08"); // slots 8..15
    for (int code = 18; code <= 25; ++code) EXPECT_EQ(f.Ext(code).state, 0u) << code;
    EXPECT_EQ(f.Ext(17).state, 1u);
    EXPECT_EQ(f.Ext(26).state, 1u);

    // Switching to the 40-extension image changes how far the block reaches. Slot 36 (0x24) clears
    // 36 to 39 only, as no slot 40 exists.
    PlainImage(f.config, 72);
    f.Single("09 24"); // slots 36..39 on the 40-extension model; none beyond
    for (int code = 46; code <= 49; ++code) EXPECT_EQ(f.Ext(code).state, 0u) << code;
    EXPECT_EQ(f.Ext(45).state, 1u);
    EXPECT_EQ(f.Ext(50).state, 1u);
}

// --- ringing and caller numbers ----------------------------------------------------------------------

struct RingCase {
    const char* name;
    const char* data;
    // Whether the ring notice pops up as a window. Only the case where the third byte names
    // another console is expected as a balloon, and it sets this field false.
    bool popUp;
    std::string shown;
    // The ringingTrunk expected after the event; 255 means no trunk rings here.
    uint8_t ringingTrunk;
};

class RingNotice : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingNotice, TellsWhoIsCalling) {
    const RingCase& c = GetParam();
    StatusFixture f;
    f.services.popUp = c.popUp;
    // Trunk 4 appears twice in the caller list. The expected "(333)" shows that the later entry
    // wins.
    f.tables.callerList = {{4, "111"}, {2, "222"}, {4, "333"}};
    // Preset to 9, so that cases not naming a trunk must reset it to 255.
    f.tables.ringingTrunk = 9;
    f.TakeLog();
    f.Single(c.data);
    // %N: the number of extension slot 5 as the number plan writes it
    std::string shown = c.shown;
    // The extension's number comes from the number plan, so the expected text is built at run
    // time, not fixed in the table.
    if (const auto at = shown.find("%N"); at != std::string::npos)
        shown.replace(at, 2, Str(f.config.ExtensionNumberText(5)));
    EXPECT_THAT(f.TakeLog(), ElementsAre("SetHookState 0", "RedrawExtension 13", shown));
    EXPECT_EQ(f.tables.ringingTrunk, c.ringingTrunk);
}

// "03 03 xx" rings this station; the third byte says who is calling. 0x4C leads to trunk 4 and
// 0x4B to trunk 3. Trunk 3 has no list entry, so no number is shown in brackets. 255, 253 and 251
// each select their own fixed text.
INSTANTIATE_TEST_SUITE_P(
    Event3, RingNotice,
    ::testing::Values(
        RingCase{"FromAnExtension", "03 03 05", true, "ShowRingWindow GMss18 GMss19 %N", 255},
        RingCase{"FromATrunkWithItsNumber", "03 03 4C", true, "ShowRingWindow GMss18 GMss20 5 (333)", 4},
        RingCase{"FromATrunkWithoutNumber", "03 03 4B", true, "ShowRingWindow GMss18 GMss20 4", 3},
        RingCase{"FromTheOperator", "03 03 FF", true, "ShowRingWindow GMss18 RClick21", 255},
        RingCase{"WakeUp", "03 03 FD", true, "ShowRingWindow GMss18 GMss26", 255},
        RingCase{"AnotherConsole", "03 03 FB", false, "ShowRingBalloon GMss18 GMss60", 255}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RingNoticeTest, OnlyForThisStationAndNotOverTheRemoteLink) {
    StatusFixture f;
    // A ring on another slot only redraws that extension. No hook change and no notice follow.
    f.Single("03 05 4C"); // another extension rings
    EXPECT_THAT(f.TakeLog(), ElementsAre("RedrawExtension 15"));
    f.host.serialMaster = false;
    // A client station with the remote link connected also skips the notice, though this station's
    // slot rings.
    f.host.network.remoteLinkConnected = true;
    f.Single("03 03 4C");
    EXPECT_THAT(f.TakeLog(), ElementsAre("SetHookState 0", "RedrawExtension 13"));
}

TEST(RingNoticeTest, CallerNumbersAreKeptUntilTheirTrunkRingsOrGoesIdle) {
    StatusFixture f;
    // Trunk 4, digits 0 1 2 3 4 5 6 7 8 9 then blanks.
    f.Single("22 04 A1 23 45 67 89 00 00 00 00 00");
    f.Single("22 06 12 00 00 00 00 00 00 00 00 00");
    ASSERT_EQ(f.tables.callerList.size(), 2u);
    EXPECT_EQ(f.tables.callerList[0].number, "0123456789");
    // Event 17 (0x11) idles trunk 6 and drops its caller-list entry. Trunk 4's entry stays.
    f.Single("11 06"); // trunk 6 idle
    ASSERT_EQ(f.tables.callerList.size(), 1u);
    EXPECT_EQ(f.tables.callerList[0].trunk, 4);
    f.TakeLog();
    f.Single("03 03 4C"); // trunk 4 rings here
    EXPECT_THAT(f.TakeLog(), ::testing::Contains("ShowRingWindow GMss18 GMss20 5 (0123456789)"));
    // A number that arrives after the ring goes to the ring notice at once.
    f.Single("22 04 9C 00 00 00 00 00 00 00 00 00");
    EXPECT_THAT(f.TakeLog(), ElementsAre("ShowRingWindow GMss18 GMss20 5 (9#)"));
    EXPECT_EQ(f.tables.callerList.size(), 1u);
    f.Single("00 03"); // idle again: no trunk rings here
    // Idle on this station's own slot resets ringingTrunk to 255.
    EXPECT_EQ(f.tables.ringingTrunk, 255);
}

// --- trunk events ------------------------------------------------------------------------------------------

struct TrunkCase {
    const char* name;
    const char* data;
    // The pairs of trunk index and expected state. Trunks not listed are not checked.
    std::vector<std::pair<int, uint32_t>> states;
    // When true, trunk group 0's day attendant is this station. A seizure by slot 3 then counts as
    // the attendant's.
    bool attendant = false;
};

class TrunkEvents : public ::testing::TestWithParam<TrunkCase> {};

TEST_P(TrunkEvents, SetTrunkStates) {
    const TrunkCase& c = GetParam();
    StatusFixture f;
    // Every trunk starts at 99, so an untouched trunk is easy to tell from one the event wrote.
    for (auto& s : f.tables.TrunkStateTable) s = 99;
    // Only trunk 2 is enabled, which decides event 22's outcome.
    f.config.SetTrunkEnabled(2, 1);
    if (c.attendant) f.config.SetTrunkGroupDayAttendant(0, kOwn);
    f.Single(c.data);
    for (const auto& [trunk, state] : c.states) EXPECT_EQ(f.Trunk(trunk), state) << "trunk " << trunk;
}

// Idle (0x11) gives 15. A seizure (0x12) by 251 gives 10, by the attendant 21, and by other slots
// 16. With 0x4E the seizing trunk 6 becomes 16 too, while slot 7 touches no trunk. Event 22 gives
// 20 only on enabled trunk 2, otherwise 0. Board removal zeroes two trunks from the named one,
// stopping at 63.
INSTANTIATE_TEST_SUITE_P(
    Events, TrunkEvents,
    ::testing::Values(TrunkCase{"Idle", "11 05", {{5, 15}, {4, 99}}},
                      TrunkCase{"SeizedByAnotherConsole", "12 05 FB", {{5, 10}}},
                      TrunkCase{"SeizedByThisAttendant", "12 05 03", {{5, 21}}, true},
                      TrunkCase{"SeizedByThisStationNotAttendant", "12 05 03", {{5, 16}}},
                      TrunkCase{"SeizedByAnExtension", "12 05 07", {{5, 16}, {7, 99}}},
                      TrunkCase{"SeizedByAnotherTrunk", "12 05 4E", {{5, 16}, {6, 16}}},
                      TrunkCase{"Event19", "13 05", {{5, 17}}}, TrunkCase{"Event20", "14 05", {{5, 18}}},
                      TrunkCase{"Event21", "15 05", {{5, 19}}},
                      TrunkCase{"Event22Enabled", "16 02", {{2, 20}}},
                      TrunkCase{"Event22Disabled", "16 05", {{5, 0}}},
                      TrunkCase{"BoardRemoved", "17 0A", {{9, 99}, {10, 0}, {11, 0}, {12, 99}}},
                      TrunkCase{"BoardRemovedAtTheLastTrunk", "17 3F", {{63, 0}, {62, 99}}},
                      TrunkCase{"Event35Trunk", "23 00 4D", {{5, 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the attendant queue and the group panels -----------------------------------------------------------

QByteArray QueueRecord(uint8_t attendant, uint8_t named, uint8_t first) {
    // A 24-byte queue record: the attendant slot, a named slot, two filler bytes of 7, then 20
    // queue slots. Only the first queue slot is set; the rest are 255.
    QByteArray d;
    d.append(static_cast<char>(attendant));
    d.append(static_cast<char>(named));
    d.append(2, '\x07');
    for (int i = 0; i < 20; ++i) d.append(static_cast<char>(i == 0 ? first : 255));
    return d;
}

TEST(QueueEvents, TheAttendantsQueueAndPanel) {
    StatusFixture f;
    // Groups 2 and 5 are this station's, so the record is copied into both of their panels.
    f.config.SetTrunkGroupDayAttendant(2, kOwn);
    f.config.SetTrunkGroupDayAttendant(5, kOwn);
    // Two slots start queued: code 20 is also calling and code 21 is not. The record takes both
    // out of the queue, leaving states 3 and 2.
    f.tables.ExtensionStateTable[20] = {21, kExtFlagQueued | kExtFlagCalling};
    f.tables.ExtensionStateTable[21] = {21, kExtFlagQueued};
    f.TakeLog();
    QByteArray frame;
    frame.append('\x18');
    frame.append(QueueRecord(kOwn, 6, 9));
    // The frame is event 24 (0x18) followed by the record. Named slot 6 (code 16) becomes queued
    // with state 21, and its first queue byte 9 fills QueueSlots[0].
    f.Dispatch(32, frame);
    EXPECT_EQ(f.Ext(20).state, 3u);
    EXPECT_EQ(f.Ext(21).state, 2u);
    EXPECT_EQ(f.Ext(16), (ExtensionState{21, kExtFlagQueued}));
    EXPECT_EQ(f.tables.QueueSlots[0], 9);
    EXPECT_EQ(f.tables.QueueSlots[1], 255);
    const auto expectedPanel = QueueRecord(kOwn, 6, 9);
    // The panel's first 24 bytes must equal the record byte for byte.
    for (int g : {2, 5})
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(f.tables.GroupPanel[g].data()), 24), expectedPanel)
            << g;
    // Group 0 is not this attendant's, so its panel keeps 255.
    EXPECT_EQ(f.tables.GroupPanel[0][0], 255);
    EXPECT_THAT(f.TakeLog(), ElementsAre("RedrawExtension 20", "RedrawExtension 21", "RedrawExtension 16",
                                         "RefreshQueue"));
}

TEST(QueueEvents, AnotherAttendantsQueueOnlyFillsItsPanel) {
    StatusFixture f;
    // Group 1 belongs to attendant slot 8, not to this station.
    f.config.SetTrunkGroupDayAttendant(1, 8);
    QByteArray frame("\x18");
    frame.append(QueueRecord(8, 6, 9));
    f.Dispatch(32, frame);
    EXPECT_EQ(f.tables.QueueSlots[0], 255);
    // Offset 4 is the first queue byte of the record. The station's own queue and the log stay
    // untouched.
    EXPECT_EQ(f.tables.GroupPanel[1][4], 9);
    EXPECT_THAT(f.TakeLog(), IsEmpty());
}

TEST(QueueEvents, ACallFromAnotherConsoleAndAShortQueue) {
    StatusFixture f;
    // With 251 named and no queue bytes, only code 13's state changes, to 10. QueueSlots keeps
    // 255.
    f.Single("18 03 FB"); // 251 names another console; the queue bytes are missing
    EXPECT_EQ(f.Ext(13).state, 10u);
    EXPECT_EQ(f.tables.QueueSlots[0], 255);
    EXPECT_THAT(f.TakeLog(), ElementsAre("RedrawExtension 13"));
}

// --- services of this station ------------------------------------------------------------------------------

struct ServiceCase {
    const char* name;
    uint8_t command;
    const char* data;
    std::vector<std::string> log;
};

class ServiceEvents : public ::testing::TestWithParam<ServiceCase> {};

TEST_P(ServiceEvents, ReachTheFacilitiesWindowAndIcons) {
    const ServiceCase& c = GetParam();
    StatusFixture f;
    // Reply tag 7 is pending, so event 31's result is logged with tag 7. FacilityResultForAnother
    // shows that another slot's result is dropped.
    f.link->ExpectFacilityReply(7);
    f.TakeLog();
    f.Dispatch(c.command, c.data);
    EXPECT_EQ(f.TakeLog(), c.log);
}

// Cases for slot 3. Event 7 picks the absent or present button. Event 31 (0x1F) passes 0x2A = 42.
// Events 36, 38 and 41 pick buttons by value; in a list, where no value comes, RBcom, RBcxp and
// RBmens are chosen. 0xFE is shown as -2. Event 40 sets the time 07:05 and kind 3. Event 42 (0x2A)
// with 07 draws both link icons, and with 00 hides them.
INSTANTIATE_TEST_SUITE_P(
    Events, ServiceEvents,
    ::testing::Values(
        ServiceCase{"AbsentHere",
                    32,
                    "07 03 01",
                    {"SetHookState 0", "RedrawExtension 13", "CheckFacilityButton RBausente"}},
        ServiceCase{"PresentHere",
                    32,
                    "07 03 00",
                    {"SetHookState 0", "RedrawExtension 13", "CheckFacilityButton RBpresente"}},
        ServiceCase{"AbsentInAList",
                    31,
                    "02 07 03",
                    {"RefreshHuntGroupBoards", "SetHookState 0", "RedrawExtension 13",
                     "CheckFacilityButton RBausente"}},
        ServiceCase{"FacilityResult", 32, "1F 03 2A", {"ShowFacilityResult 42 tag 7"}},
        ServiceCase{"FacilityResultForAnother", 32, "1F 04 2A", {}},
        ServiceCase{"Event36On", 32, "24 03 01", {"CheckFacilityButton RBcom"}},
        ServiceCase{"Event36Off", 32, "24 03 00", {"CheckFacilityButton RBsem"}},
        ServiceCase{
            "Event36InAList", 31, "02 24 03", {"RefreshHuntGroupBoards", "CheckFacilityButton RBcom"}},
        ServiceCase{"Event36ForAnother", 32, "24 04 00", {}},
        ServiceCase{"Event38Off", 32, "26 03 00", {"CheckFacilityButton RBcxp"}},
        ServiceCase{"Event38On", 32, "26 03 05", {"CheckFacilityButton RBesp"}},
        ServiceCase{
            "Event38InAList", 31, "02 26 03", {"RefreshHuntGroupBoards", "CheckFacilityButton RBcxp"}},
        ServiceCase{"Event41Off", 32, "29 03 00", {"CheckFacilityButton RBtom"}},
        ServiceCase{
            "Event41InAList", 31, "02 29 03", {"RefreshHuntGroupBoards", "CheckFacilityButton RBmens"}},
        ServiceCase{"WakeUpDaily", 32, "25 03 40", {"SetWakeUpKind 1"}},
        ServiceCase{"WakeUpOnce", 32, "25 03 20", {"SetWakeUpKind 2"}},
        ServiceCase{"WakeUpNone", 32, "25 03 41", {"SetWakeUpKind 0"}},
        ServiceCase{"TransferNegative", 32, "27 03 FE", {"SetTransferText -2"}},
        ServiceCase{"WakeUpTime", 32, "28 03 07 05", {"SetWakeUpTime 07:05", "SetWakeUpKind 3"}},
        ServiceCase{
            "ExecutiveTrunkOn", 32, "1B 01", {"DrawLinkStateIcon Image3 40", "CheckFacilityButton RBativa"}},
        ServiceCase{
            "ExecutiveTrunkOff", 32, "1B 00", {"HideLinkStateIcon Image3", "CheckFacilityButton RBdesativa"}},
        ServiceCase{
            "LinkStatusIcons", 32, "2A 07", {"DrawLinkStateIcon Image4 42", "DrawLinkStateIcon Image5 43"}},
        ServiceCase{"LinkStatusNone", 32, "2A 00", {"HideLinkStateIcon Image4", "HideLinkStateIcon Image5"}},
        ServiceCase{"LinkStatusWideThenNext",
                    32,
                    "2A 11 00 00 00",
                    {"DrawLinkStateIcon Image4 41", "HideLinkStateIcon Image5", "HideLinkStateIcon Image4",
                     "HideLinkStateIcon Image5"}},
        // Slot 1 joins group 2 (it was in none): only group 2's board takes its members again.
        ServiceCase{"HuntGroupsChanged", 32, "35 01 02 03", {"RefreshHuntGroupBoard 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each row starts with slot 3 in group 3 and slot 200 in group 0. Only "RefreshHuntGroupBoard "
// lines with the trailing space are compared, so a list's plural RefreshHuntGroupBoards is left
// out.
TEST(ServiceEventsTest, AHuntGroupChangeMovesTheSlotAndReloadsTheOldAndTheNewBoard) {
    struct Row {
        const char* name;
        uint8_t command;
        const char* data;
        uint8_t slot3After;
        std::vector<std::string> log;
    };
    // A move reloads both boards, and the same group reloads none. 0xFF leaves every group and
    // reloads only the old board. Group 15, slot 201 (0xC9) and a record without its group byte
    // change nothing. In "list goes on" the count 4 covers a stray 09. The next record "35 04" is
    // too short and has no effect.
    const Row rows[] = {
        {"from group 3 to group 5",
         32,
         "35 03 05",
         5,
         {"RefreshHuntGroupBoard 3", "RefreshHuntGroupBoard 5"}},
        {"in a list", 31, "03 35 03 05", 5, {"RefreshHuntGroupBoard 3", "RefreshHuntGroupBoard 5"}},
        {"the same group again", 32, "35 03 03", 3, {}},
        {"out of every group", 32, "35 03 FF", 255, {"RefreshHuntGroupBoard 3"}},
        {"no group 15", 32, "35 03 0F", 3, {}},
        {"a one-byte record", 32, "35 03", 3, {}},
        {"slot 201", 32, "35 C9 05", 3, {}},
        // The record is consumed whole: the list's next record is still read from its own first byte.
        {"list goes on",
         31,
         "04 35 03 05 09 02 35 04",
         5,
         {"RefreshHuntGroupBoard 3", "RefreshHuntGroupBoard 5"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        StatusFixture f;
        f.tables.ExtensionHuntGroups[3] = 3;
        f.tables.ExtensionHuntGroups[200] = 0;
        f.TakeLog();
        f.Dispatch(r.command, r.data);
        EXPECT_EQ(f.tables.ExtensionHuntGroups[3], r.slot3After);
        // Slot 200's entry must stay 0 in every row. The last step below shows that it can still
        // be written.
        EXPECT_EQ(f.tables.ExtensionHuntGroups[200], 0);
        std::vector<std::string> boards;
        for (const std::string& line : f.TakeLog())
            if (line.rfind("RefreshHuntGroupBoard ", 0) == 0) boards.push_back(line);
        EXPECT_EQ(boards, r.log);
    }
    // Slot 200, the last one, is in the table too.
    StatusFixture f;
    f.Single("35 C8 07");
    EXPECT_EQ(f.tables.ExtensionHuntGroups[200], 7);
}

// A single status record (command 32) leaves the hunt-group table as the exchange just set it: were the
// table rebuilt from the image before every record, event 53 would be undone by the next one. A list
// (command 31) is the exchange's whole picture: the table is rebuilt from the image first, and then
// the list's own records apply, its event 53 among them.
TEST(ServiceEventsTest, OnlyAListRebuildsTheHuntGroupTableAndBeforeItsRecords) {
    StatusFixture f;
    f.tables.ExtensionHuntGroups[3] = 3;
    f.TakeLog();
    // A single event 53 moves slot 3 to group 5. The single event 8 that follows must not undo
    // this, since a single status record does not rebuild the table.
    f.Single("35 03 05");
    f.Single("08 05");
    EXPECT_THAT(f.TakeLog(),
                ElementsAre("RefreshHuntGroupBoard 3", "RefreshHuntGroupBoard 5", "RedrawExtension 15"));
    EXPECT_EQ(f.tables.ExtensionHuntGroups[3], 5);
    // The list rebuilds first, then its event 53 puts slot 4 into group 7. Only board 7 is
    // reloaded, which shows slot 4 held no group after the rebuild.
    f.List("02 08 06 03 35 04 07");
    EXPECT_THAT(f.TakeLog(),
                ElementsAre("RefreshHuntGroupBoards", "RedrawExtension 16", "RefreshHuntGroupBoard 7"));
    EXPECT_EQ(f.tables.ExtensionHuntGroups[4], 7);
}

// The pending tag decides who receives event 31's result. Tags 2, 3 and 8 share the generic window
// with the tag appended. Tags 0 and 9 log nothing.
TEST(ServiceEventsTest, FacilityResultsByReplyTag) {
    struct Row {
        uint32_t tag;
        std::vector<std::string> log;
    };
    // In every row the same value 9 reaches its handler.
    for (const Row& r :
         {Row{1, {"ShowPasswordResult 9"}}, Row{2, {"ShowFacilityResult 9 tag 2"}},
          Row{3, {"ShowFacilityResult 9 tag 3"}}, Row{4, {"OnMensagemReply 9"}}, Row{5, {"SendHookOff 9"}},
          Row{6, {"OnMsgSaudReply 9"}}, Row{8, {"ShowFacilityResult 9 tag 8"}}, Row{0, {}}, Row{9, {}}}) {
        StatusFixture f;
        f.link->ExpectFacilityReply(r.tag);
        f.Single("1F 03 09");
        EXPECT_EQ(f.TakeLog(), r.log) << r.tag;
    }
}

TEST(ServiceEventsTest, NightServiceSwitchesTheImageAndSavesIt) {
    struct Row {
        const char* data;
        const char* mode;
        const char* service;
        int icon;
        uint8_t night;
    };
    // Across the rows, value bit 0 chooses day (1) or night (0), and value bit 1 chooses automatic
    // or manual. The icon is 38 for day and 39 for night.
    for (const Row& r :
         {Row{"1A 00", "RBmanual", "RBnoturno", 39, 1}, Row{"1A 01", "RBmanual", "RBdiurno", 38, 0},
          Row{"1A 02", "RBautomatico", "RBnoturno", 39, 1},
          Row{"1A 03", "RBautomatico", "RBdiurno", 38, 0}}) {
        StatusFixture f;
        // The image starts in the opposite service, so each row must actually switch it.
        f.config.SetNightService(r.night ? 0 : 1);
        f.Single(r.data);
        EXPECT_EQ(f.config.IsNightService(), r.night) << r.data;
        EXPECT_THAT(f.TakeLog(),
                    ElementsAre(std::string("CheckFacilityButton ") + r.mode,
                                "DrawLinkStateIcon Image2 " + std::to_string(r.icon),
                                std::string("CheckFacilityButton ") + r.service, "SaveCfgFile pabx.e2p",
                                "UpdateMenusForLinkState", "UpdateServiceMenus"));
        const QByteArray saved = f.FileBytes("pabx.e2p");
        // The saved file has the full image size, and ImageDiffers confirms it matches the current
        // image.
        ASSERT_EQ(saved.size(), 7312);
        EXPECT_FALSE(f.config.ImageDiffers(saved));
    }
}

TEST(ServiceEventsTest, ExecutiveTrunkFlagInTheImage) {
    StatusFixture f;
    // Event 27 (0x1B) also writes the executive trunk flag into the image, not just onto the
    // buttons.
    f.Single("1B 01");
    EXPECT_EQ(f.config.IsTrexecOn(), 1);
    f.Single("1B 00");
    EXPECT_EQ(f.config.IsTrexecOn(), 0);
}

TEST(ServiceEventsTest, TheExchangeRestartedTheLink) {
    StatusFixture f;
    // Event 42 with 08 hides both link icons and shows an error. It then writes a command 10 frame
    // addressed to this station and opens the link window. The send queue must then hold that one
    // command.
    f.Single("2A 08");
    EXPECT_THAT(f.TakeLog(),
                ElementsAre("HideLinkStateIcon Image4", "HideLinkStateIcon Image5", "error GMss30 | Rudavi",
                            "write " + ToHex(*BuildPabxFrame(10, kOwn, {})), "ShowOpenLinkWindow"));
    ASSERT_EQ(f.link->SendQueue().size(), 1u);
    EXPECT_EQ(f.link->SendQueue().front().command, 10);
}

// --- the configuration changed (event 29) -----------------------------------------------------------

TEST(RefreshEnd, AsksToReadTheConfigurationAgainAndStartsOnYes) {
    StatusFixture f;
    // The first call raises the reload question and sets AskingReload.
    f.Status().OnRefreshEnd(*f.link);
    EXPECT_EQ(f.link->AskingReload(), 1);
    // A second refresh end while the question is open asks nothing more. Only one pending question
    // exists.
    f.Status().OnRefreshEnd(*f.link); // asked once while the question is open
    ASSERT_EQ(f.services.pendingQuestions.size(), 1u);
    // Answering yes clears the flag and starts the automatic dump with its timer.
    f.services.pendingQuestions[0](true);
    EXPECT_EQ(f.link->AskingReload(), 0);
    EXPECT_THAT(f.TakeLog(),
                ElementsAre("ask GMss51 | Rudavi", "SetDumpStartedAutomatically", "EnableTimer1"));
}

TEST(RefreshEnd, NoLeavesTheImageAndALinkClosedMeanwhileIsNotTouched) {
    StatusFixture f;
    f.Status().OnRefreshEnd(*f.link);
    // Answering no only clears the flag, so a later refresh end may ask again.
    f.services.pendingQuestions[0](false);
    EXPECT_EQ(f.link->AskingReload(), 0);
    f.Status().OnRefreshEnd(*f.link);
    f.services.currentLink = nullptr; // the link was closed while the question was open
    // With currentLink null, answering yes logs nothing beyond the two questions.
    f.services.pendingQuestions[1](true);
    EXPECT_THAT(f.TakeLog(), ElementsAre("ask GMss51 | Rudavi", "ask GMss51 | Rudavi"));
}

TEST(RefreshEnd, OverTheModemOnlyTells) {
    StatusFixture f;
    // Over the modem, only an information message is shown. The flag is cleared when that message
    // closes.
    f.host.modemMode = true;
    f.Status().OnRefreshEnd(*f.link);
    EXPECT_EQ(f.link->AskingReload(), 1);
    ASSERT_EQ(f.services.pendingClosed.size(), 1u);
    f.services.pendingClosed[0]();
    EXPECT_EQ(f.link->AskingReload(), 0);
    EXPECT_THAT(f.TakeLog(), ElementsAre("info GMss14 | Rudavi"));
}

TEST(RefreshEnd, AnImageNotYetCurrentBecomesCurrent) {
    // The server case starts with a stale image and the client case with a current one. Both end
    // with ConfigCurrent set, no question asked and nothing logged.
    for (bool clientStation : {false, true}) {
        StatusFixture f;
        f.host.serialMaster = !clientStation;
        clientStation ? f.link->MarkImageCurrent() : f.link->MarkImageStale();
        f.Status().OnRefreshEnd(*f.link);
        EXPECT_EQ(f.link->ConfigCurrent(), 1);
        EXPECT_EQ(f.link->AskingReload(), 0);
        EXPECT_THAT(f.TakeLog(), IsEmpty());
    }
}

// --- tables from the image
// -----------------------------------------------------------------------------------

TEST(InitStateTables, FromTheImage) {
    // Slot 7 loses its number, so code 17 must stay unassigned. Slots 5 and 6 go into groups 3 and
    // 14. Enabled trunk 1 goes into group 4, and disabled trunk 2 into group 6.
    StatusFixture f;
    f.config.ClearExtensionCode(7); // slot 7 has no number: code 17 is unassigned
    f.config.SetExtensionGroup(5, 3);
    f.config.SetExtensionGroup(6, 14);
    f.config.SetTrunkEnabled(1, 1);
    f.config.SetTrunkAssociatedGroup(1, 4);
    f.config.SetTrunkAssociatedGroup(2, 6); // not enabled
    f.config.RebuildCodeIndex();
    // Stale values preset in the queue, slot 5 and hunt group 0 must all be reset by the rebuild.
    f.tables.QueueSlots.fill(3);
    f.tables.ExtensionStateTable[15] = {8, kExtFlagAbsent};
    f.tables.HuntGroupState[0] = 1;
    ASSERT_EQ(f.config.TrunkCapacity(), 12);

    // With false, the rebuild saves no window positions, so the log stays empty.
    f.Status().InitStateTablesFromImage(*f.link, false);
    EXPECT_EQ(f.Ext(15), (ExtensionState{1, 0}));
    EXPECT_EQ(f.Ext(17).state, 0u);
    // Code 9 lies below the first extension code 10, so it stays 0.
    EXPECT_EQ(f.Ext(9).state, 0u);
    EXPECT_EQ(f.Ext(81).state, 1u); // slot 71, the last of model 130
    EXPECT_EQ(f.Ext(82).state, 0u);
    EXPECT_EQ(f.Trunk(11), 15u);
    EXPECT_EQ(f.Trunk(12), 0u);
    EXPECT_EQ(f.tables.QueueSlots[0], 255);
    // Groups 3 and 14 are set by slots 5 and 6. Group 0's preset 1 is cleared.
    EXPECT_EQ(f.tables.HuntGroupState,
              (std::array<uint32_t, 15>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    // Only enabled trunk 1 sets its group's icon, to 15. Disabled trunk 2 leaves group 6 at 0.
    EXPECT_EQ(f.tables.TrunkGroupIcon, (std::array<uint32_t, 11>{0, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0}));
    EXPECT_THAT(f.TakeLog(), IsEmpty());

    // With true, the same rebuild also saves all window positions.
    f.Status().InitStateTablesFromImage(*f.link, true);
    EXPECT_THAT(f.TakeLog(), ElementsAre("SaveAllWindowPositions 0"));
}

TEST(InitStateTables, AfterTheLinkUpsLastCommand) {
    StatusFixture f;
    // Command 28 sent to the broadcast address. Once the exchange acknowledges it, the tables are
    // built from the image.
    f.link->SendPabxCommand(28, {}, kBroadcastAddress);
    f.Pump(); // the exchange acknowledges
    EXPECT_EQ(f.Ext(15).state, 1u);
    EXPECT_THAT(f.TakeLog(), ::testing::Contains("SaveAllWindowPositions 0"));
}

// --- end to end
// ---------------------------------------------------------------------------------------------

TEST(StatusEndToEnd, TheBytesOfASingleEventFrame) {
    StatusFixture f;
    f.tables.ExtensionStateTable[15].flags = kExtFlagEvent4;
    // A whole frame fed as raw bytes. It carries command 0x20 (32) and the same "04 05 00" event
    // as the first test, so the outcome must match.
    f.Feed(Hex("03 20 FF 04 05 00 D5 FE"));
    EXPECT_EQ(f.Ext(15), (ExtensionState{5, 0}));
}

TEST(StatusEndToEnd, FramesFromTheExchange) {
    StatusFixture f;
    // The list idles trunk 2 (0x11). Its count 12 record is event 34 with number "12" for trunk 2.
    // The next frame seizes trunk 2 by 0x4E, which sets trunks 2 and 6.
    f.exchange.SendFrame(31, 255, Hex("02 04 05 02 05 05 02 11 02 0C 22 02 12 00 00 00 00 00 00 00 00 00"));
    f.exchange.SendFrame(32, kOwn, Hex("12 02 4E"));
    // A frame addressed to station 17 is acknowledged but changes nothing. Code 15 keeps the
    // list's result.
    f.exchange.SendFrame(32, 17, Hex("08 05")); // for another station: acknowledged, not taken
    f.TakeLog();
    f.Pump();
    EXPECT_EQ(f.Ext(15), (ExtensionState{5, kExtFlagEvent4 | kExtFlagEvent5}));
    EXPECT_EQ(f.Trunk(2), 16u);
    EXPECT_EQ(f.Trunk(6), 16u);
    ASSERT_EQ(f.tables.callerList.size(), 1u);
    EXPECT_EQ(f.tables.callerList[0].number, "12");
    const EventLog log = f.TakeLog();
    // Each of the three frames is answered with the same one-byte write.
    EXPECT_EQ(std::count(log.begin(), log.end(), "write FB"), 3);
}

} // namespace
