// The agenda box of the hunt-group page: the entries keep the places their labels name, inserts take
// the remembered place or the lowest free one, the address mask is normalised and checked, and each
// list is written only when it changed.
#include "editors/GroupAgenda.h"
#include "editors/GroupRecord.h"

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

using test::NumberedConfig;

// Reads one pair code of entry n in group x from the bit-packed numbers area; the bit offset adds
// the group stride times x, the entry stride times n and the pair width times k, and one pair
// width of bits is read from there.
unsigned Pair(const PabxConfig& config, int x, int n, int k) {
    const int bit = layout::kAgendaGroupBits * x + layout::kAgendaEntryBits * n + layout::kAgendaPairBits * k;
    return layout::GetBitField(config.Image(), layout::kAgendaNumbers, layout::kAgendaNumbersBytes, bit,
                               layout::kAgendaPairBits);
}

// Each case expects a pair-code sequence: two digits give one code and a 0 ends the list, while a
// lone last digit gets its own codes, so "5" gives 105 and "0" gives 110, "00" gives 100, and
// "0123" splits into 1 and 23 before the closing 0.
TEST(GroupAgenda, PairCodesOfTheNumbers) {
    const struct {
        const char* name;
        const char* text;
        std::vector<unsigned> pairs;
    } cases[] = {
        {"zero and a digit", "05", {5, 0}}, {"one last digit", "5", {105, 0}}, {"two zeros", "00", {100, 0}},
        {"one last zero", "0", {110, 0}},   {"two pairs", "0123", {1, 23, 0}},
    };
    for (const auto& c : cases) {
        PabxConfig config = NumberedConfig(200);
        EditSession session(kGroupOptionCount);
        GroupAgendas agendas;
        ASSERT_EQ(InsertAgendaNumber(agendas, session, c.text), AgendaInsert::Inserted) << c.name;
        SaveAgendas(config, 2, agendas);
        for (int k = 0; k < static_cast<int>(c.pairs.size()); ++k)
            EXPECT_EQ(Pair(config, 2, 0, k), c.pairs[k]) << c.name << " pair " << k;
        // The empty list puts the only entry at place 0, so reading the group back yields the
        // label "0-" before the typed text.
        EXPECT_EQ(ReadGroupAgendas(config, 2).numbers.Lines(), QStringList{QStringLiteral("0-") + c.text})
            << c.name;
    }
}

// Writing the last entry of the last group must change only the bits from 10430 to 10499, which is
// a 70-bit window; every other bit must equal the original image, so a write that runs past the
// entry or the area fails here.
TEST(GroupAgenda, TheLastEntryOfTheLastGroupFillsItsBitsAndNoMore) {
    PabxConfig config = NumberedConfig(200);
    const PabxConfig before = config;
    GroupAgendas agendas;
    EditSession session(kGroupOptionCount);
    // A remembered place of 9 sends the insert to entry 9 instead of the lowest free place, 0.
    agendas.position = 9;
    ASSERT_EQ(InsertAgendaNumber(agendas, session, "99999999999999999999"), AgendaInsert::Inserted);
    SaveAgendas(config, 14, agendas);
    for (int bit = 0; bit < layout::kAgendaNumbersBytes * 8; ++bit) {
        const bool inside = bit >= 10430 && bit <= 10499;
        const unsigned now =
            layout::GetBitField(config.Image(), layout::kAgendaNumbers, layout::kAgendaNumbersBytes, bit, 1);
        // Bits inside the window may change freely; only bits outside it are compared with the
        // copy.
        if (inside) continue;
        ASSERT_EQ(now, layout::GetBitField(before.Image(), layout::kAgendaNumbers,
                                           layout::kAgendaNumbersBytes, bit, 1))
            << bit;
    }
    for (int k = 0; k < layout::kAgendaPairs; ++k) EXPECT_EQ(Pair(config, 14, 9, k), 99u) << k;
    // Only the numbers list changed, so the addresses area must not be rewritten.
    EXPECT_EQ(config.Image()[layout::kAgendaAddresses], before.Image()[layout::kAgendaAddresses]);
    EXPECT_EQ(config.GetGroupAgendaNumberText(14, 9).trimmed(), "99999999999999999999");
}

TEST(GroupAgenda, EntriesKeepThePlacesTheirLabelsName) {
    PabxConfig config = NumberedConfig(200);
    config.SetGroupAgendaNumber(4, 0, "11");
    config.SetGroupAgendaNumber(4, 5, "55");
    config.SetGroupAgendaIpAddress(4, 0, "1.1.1.1");
    config.SetGroupAgendaIpAddress(4, 5, "5.5.5.5");

    GroupAgendas agendas = ReadGroupAgendas(config, 4);
    EXPECT_EQ(agendas.numbers.Lines(), (QStringList{"0-11", "5-55"}));
    EXPECT_EQ(agendas.addresses.Lines(), (QStringList{"0-1.1.1.1", "5-5.5.5.5"}));

    // Saved unchanged, and saved with both lists written: 0 and 5 stay 0 and 5.
    const PabxConfig before = config;
    // With both changed flags false the save writes nothing. With both set, the lists are
    // rewritten at the places their labels name, 0 and 5, not packed to 0 and 1, so the image
    // still matches.
    SaveAgendas(config, 4, agendas);
    EXPECT_EQ(config.Image(), before.Image());
    agendas.numbers.changed = agendas.addresses.changed = true;
    SaveAgendas(config, 4, agendas);
    EXPECT_EQ(config.Image(), before.Image());

    // An insert without a remembered place takes the lowest free one.
    EditSession session(kGroupOptionCount);
    // Places 0 and 5 are taken, so the new number lands at 1; the insert also marks the agenda
    // option as touched in the session.
    ASSERT_EQ(InsertAgendaNumber(agendas, session, "77"), AgendaInsert::Inserted);
    EXPECT_TRUE(session.Touched(kGrpAgenda));
    EXPECT_EQ(agendas.numbers.Lines(), (QStringList{"0-11", "1-77", "5-55"}));
    SaveAgendas(config, 4, agendas);
    EXPECT_EQ(ReadGroupAgendas(config, 4).numbers.Lines(), (QStringList{"0-11", "1-77", "5-55"}));
}

TEST(GroupAgenda, ARemovedEntrysPlaceGoesToTheNextInsert) {
    PabxConfig config = NumberedConfig(200);
    // Entries 0 to 4 get 100, 111, 122, 133 and 144, and then entry 3 is overwritten with 123.
    for (int n = 0; n < 5; ++n) config.SetGroupAgendaNumber(1, n, QString::number(100 + 10 * n + n));
    config.SetGroupAgendaNumber(1, 3, "123");
    GroupAgendas agendas = ReadGroupAgendas(config, 1);
    EditSession session(kGroupOptionCount);
    EXPECT_EQ(RemoveAgendaEntry(agendas.numbers, agendas, session, 3), std::optional<QString>("123"));
    EXPECT_EQ(agendas.position, 3);
    ASSERT_EQ(InsertAgendaNumber(agendas, session, "456"), AgendaInsert::Inserted);
    EXPECT_EQ(agendas.position, -1);
    EXPECT_EQ(agendas.numbers.Lines().at(3), "3-456");
    SaveAgendas(config, 1, agendas);
    EXPECT_EQ(config.GetGroupAgendaNumberText(1, 3).trimmed(), "456");
    // Entry 4 keeps 144, so the insert filled the freed place without shifting later entries.
    EXPECT_EQ(config.GetGroupAgendaNumberText(1, 4).trimmed(), "144");
    // No line to remove: nothing changes.
    EXPECT_FALSE(RemoveAgendaEntry(agendas.numbers, agendas, session, 9));
}

TEST(GroupAgenda, AFullListTakesNothingButCountsAsChanged) {
    GroupAgendas agendas;
    EditSession session(kGroupOptionCount);
    for (int n = 0; n < kAgendaEntries; ++n)
        ASSERT_EQ(InsertAgendaNumber(agendas, session, QString::number(n)), AgendaInsert::Inserted);
    // Touched flags are cleared so that the check below can only see the touch made by the insert
    // into the full list.
    session.ClearTouched();
    EXPECT_EQ(InsertAgendaNumber(agendas, session, "11"), AgendaInsert::Full);
    EXPECT_TRUE(session.Touched(kGrpAgenda));
    // The refused insert leaves the ten entries as they were.
    EXPECT_EQ(agendas.numbers.entries.size(), 10u);
}

// Spaces and underscores are stripped from each part and blank parts become 0. An all-blank or
// all-zero mask gives Nothing and adds no line. An octet above 255 or a mask with fewer than four
// parts gives Refused. Every case touches the session, but only an inserted line sets changed.
TEST(GroupAgenda, TheAddressMaskIsNormalisedAndChecked) {
    const struct {
        const char* name;
        const char* mask;
        AgendaInsert result;
        const char* line;
    } cases[] = {
        {"padded parts", "10 .0  .0  .1  ", AgendaInsert::Inserted, "0-10.0.0.1"},
        {"blank parts become zero", "192.168.   .1  ", AgendaInsert::Inserted, "0-192.168.0.1"},
        {"underscores", "1__.2__.3__.4__", AgendaInsert::Inserted, "0-1.2.3.4"},
        {"all blank", "   .   .   .   ", AgendaInsert::Nothing, nullptr},
        {"all zero", "0  .0  .000.0  ", AgendaInsert::Nothing, nullptr},
        {"an octet above a byte", "999.1.1.1", AgendaInsert::Refused, nullptr},
        {"256", "1.1.1.256", AgendaInsert::Refused, nullptr},
        {"three parts", "1.2.3", AgendaInsert::Refused, nullptr},
    };
    for (const auto& c : cases) {
        GroupAgendas agendas;
        // A position of -1 means no place is remembered, so any line that is added goes to place
        // 0.
        agendas.position = -1;
        EditSession session(kGroupOptionCount);
        EXPECT_EQ(InsertAgendaAddress(agendas, session, c.mask), c.result) << c.name;
        EXPECT_TRUE(session.Touched(kGrpAgenda)) << c.name;
        EXPECT_EQ(agendas.addresses.Lines(), c.line ? QStringList{c.line} : QStringList{}) << c.name;
        EXPECT_EQ(agendas.addresses.changed, c.line != nullptr) << c.name;
    }
}

// Range mode saves one set of lists into several groups. The unchanged addresses list is not
// written, so each group keeps its own address. The changed numbers list replaces the whole list,
// which clears entry 7 and writes the new number at 0.
TEST(GroupAgenda, ANumberSavedIntoASetOfGroupsKeepsEachGroupsAddresses) {
    PabxConfig config = NumberedConfig(200);
    for (int x = 0; x < 15; ++x) {
        config.SetGroupAgendaIpAddress(x, 2, QStringLiteral("10.0.0.%1").arg(x));
        config.SetGroupAgendaNumber(x, 7, "88");
    }
    // Range mode: both lists start empty; one number is typed in.
    GroupAgendas agendas;
    EditSession session(kGroupOptionCount);
    ASSERT_EQ(InsertAgendaNumber(agendas, session, "3210"), AgendaInsert::Inserted);
    for (const int x : {1, 4, 9}) SaveAgendas(config, x, agendas);
    for (int x = 0; x < 15; ++x) {
        EXPECT_EQ(config.GetGroupAgendaIpAddressText(x, 2), QStringLiteral("10.0.0.%1").arg(x)) << x;
        const bool saved = x == 1 || x == 4 || x == 9;
        // Groups that were not saved keep their old entry 7 and get no new number at place 0.
        EXPECT_EQ(config.GetGroupAgendaNumberText(x, 0).trimmed(), saved ? "3210" : "") << x;
        EXPECT_EQ(config.GetGroupAgendaNumberText(x, 7).trimmed(), saved ? "" : "88") << x;
    }
}

} // namespace
} // namespace rudavi
