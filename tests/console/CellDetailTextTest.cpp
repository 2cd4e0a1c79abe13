// The cell detail popup's text: the header of an extension or trunk cell, the reply's items decoded by
// tag with their joining ", ", the external number placed after the first trunk label, the idle texts
// by state and flags, the own-station check, and the replies that are ignored or cut short. Model 72:
// E = 40 extension slots, T = 34 trunks; RClick text n is "Kn".
#include "console/CellDetailText.h"
#include "config/PabxConfig.h"
#include "link/StateTables.h"
#include "support/Bytes.h"
#include "support/StandardConfig.h"

#include <gtest/gtest.h>

#include <QMap>

namespace rudavi::test {
namespace {

class CellDetailTextTest : public ::testing::Test {
protected:
    CellDetailTextTest() {
        test::LoadStandardImage(config, 72);
        sources.ownStation = 7;
        sources.text = [](int n) { return QStringLiteral("K%1").arg(n); };
        sources.externalName = [this](const QString& number) { return externalNames.value(number); };
    }

    QString N(int slot) const { return config.ExtensionNumberText(slot); }
    // The whole text for a reply about `slot`; "<none>" when it is ignored.
    QString Decode(int slot, const QByteArray& data, QMap<QString, QString> internalNames = {}) {
        const CellDetailRequest request = MakeCellDetailRequest(
            sources, uint8_t(slot), [&](const QString& number) { return internalNames.value(number); });
        const std::optional<CellDetailReply> reply = DecodeCellDetails(sources, request, data);
        if (!reply) return QStringLiteral("<none>");
        last = *reply;
        return reply->text;
    }

    PabxConfig config;
    StateTables tables;
    CellDetailSources sources{config, tables};
    QMap<QString, QString> externalNames;
    CellDetailReply last;
};

QByteArray H(const QByteArray& text) {
    return Hex(text.constData());
}

// Tag 230: "0114" as the exchange packs it - digit i in the low nibble of byte i, blanks 0.
const char* const k0114 = "E6 0A 01 01 04 00 00 00 00 00 00";

TEST_F(CellDetailTextTest, AnExtensionCellWithNothingToSayShowsItsHeaderAndAFullStop) {
    EXPECT_EQ(Decode(3, Hex("03")), QStringLiteral("K0 ") + N(3) + QStringLiteral("\r\n."));
    EXPECT_EQ(last.headerLength, (QStringLiteral("K0 ") + N(3)).size());
    EXPECT_EQ(Decode(3, Hex("03"), {{N(3), QStringLiteral("Caixa")}}),
              QStringLiteral("K0 ") + N(3) + QStringLiteral(" [Caixa]\r\n."));
    EXPECT_EQ(last.headerLength, (QStringLiteral("K0 ") + N(3) + QStringLiteral(" [Caixa]")).size());
}

TEST_F(CellDetailTextTest, AnIdleTrunkCellSaysItIsIdleOrShownApartByItsState) {
    EXPECT_EQ(Decode(45, Hex("2D")), QStringLiteral("K1 6\r\nK1 K14."));
    EXPECT_EQ(last.headerLength, 4);
    tables.TrunkStateTable[5] = 20;
    EXPECT_EQ(Decode(45, Hex("2D")), QStringLiteral("K1 6\r\nK1 K26."));
}

TEST_F(CellDetailTextTest, ItemsDecodeByTag) {
    const QString h = QStringLiteral("K0 ") + N(3) + QStringLiteral("\r\n");
    struct Row {
        const char* name;
        const char* reply;
        QString expected; // after the header
    };
    const Row rows[] = {
        {"two items joined", "03 DF E0", "K0 K10, K0 K11."},
        {"227 and 228 keep their separators", "03 E3 00 E4 DF", ", , K0 K10."},
        {"conversation with an extension", "03 D8 05 FF", "K0 K2 K0 " + N(5) + "."},
        {"conversation with a trunk and a second party", "03 D8 29 06 E4",
         "K0 K2 K1 2 K3 K0 " + N(6) + " K4, ."},
        {"conversation, second party 251", "03 D8 FC FB", "K0 K17 K27  K4."},
        {"conversation, party rule specials", "03 D8 FA FF D8 FD FF D8 FE FF D8 F9 FF D8 64 FF",
         "K0 K16, K0 K18, K0 K19, K0 K25, K0 K30."},
        {"conference", "03 D9 05 29", "K0 K5 K0 " + N(5) + " K3 K1 2 K4."},
        {"conference alone", "03 D9 05 FF", "K0 K5 K0 " + N(5) + "."},
        {"waiting", "03 DA 05 DA 29 DA FD DA FF DA FB DA C8",
         "K0 K6 K0 " + N(5) + ", K0 K6 K1 2, K0 K20, K0 K6 K21, K0 K28, ."},
        {"parked at a position and by an extension", "03 DB 04 01 E1 05 00",
         "K0 K7 K31 4, K0 K7 K0 " + N(5) + "."},
        {"dialling an extension, first item", "03 DC 05", "K0 K8 K0 " + N(5) + "."},
        {"dialling, not first", "03 DF DC 05", "K0 K10, K8 K0 " + N(5) + "."},
        {"dialling digits", "03 DC FF 0A 01 02 00 00 00 00 00 00 C1",
         "K0 K8 012" + QString(6, u' ') + "1" + QString(9, u' ') + "#."},
        {"dialling a group", "03 DC 50", "K0 K8 K22 6."},
        {"group call", "03 DD 05 DD 4B", "K0 K9 K0 " + N(5) + ", K0 K9 K22 1."},
        {"ringing", "03 DE 05 DE 29 DE FE DE FA DE FB DE 64",
         "K0 K2 K0 " + N(5) + ", K0 K2 K1 2, K0 K19, K0 K16, K0 K15, K0 K30."},
        {"capture", "03 E2 05 E2 29", "K0 K12 K0 " + N(5) + ", ."},
        {"consulting", "03 E5 05", "K0 K5 K0 " + N(5) + "."},
    };
    for (const Row& row : rows) EXPECT_EQ(Decode(3, Hex(row.reply)), h + row.expected) << row.name;
}

TEST_F(CellDetailTextTest, TheIdleTextOfAnExtensionFollowsItsFlagsAndState) {
    const QString h = QStringLiteral("K0 ") + N(3) + QStringLiteral("\r\n");
    const int code = config.ExtensionCode(3);
    ASSERT_LT(code, StateTables::kExtensionCodes);
    struct Row {
        uint16_t flags;
        uint32_t state;
        const char* reply;
        const char* expected;
    };
    const Row rows[] = {
        {kExtFlagAbsent | kExtFlagEvent10, 0, "03 D8 FF FF", "K0 K23."},
        {kExtFlagEvent10 | kExtFlagLocked, 0, "03 D8 FF FF", "K0 K20."},
        {kExtFlagLocked, 0, "03 D8 FF FF", "K0 K24."},
        {0, 0, "03 D8 FF FF", "K0 K14."},
        {0, 14, "03 D8 FB FF", "K0 K29."},
        {0, 2, "03 D8 FB FF", "K0 K15."},
    };
    for (const Row& row : rows) {
        tables.ExtensionStateTable[size_t(code)] = {row.state, row.flags};
        EXPECT_EQ(Decode(3, Hex(row.reply)), h + QString::fromLatin1(row.expected)) << row.reply;
    }
    // A slot without a number code reads as state 0, flags 0.
    tables.ExtensionStateTable[size_t(code)] = {14, kExtFlagAbsent};
    config.ClearExtensionCode(3);
    EXPECT_EQ(Decode(3, Hex("03 D8 FF FF D8 FB FF")), QStringLiteral("K0 ---\r\nK0 K14, K0 K15."));
}

TEST_F(CellDetailTextTest, PartyTwoFiftyOneOnATrunkCellFollowsTheTrunksState) {
    EXPECT_EQ(Decode(45, Hex("2D D8 FB FF")), QStringLiteral("K1 6\r\nK1 K15."));
    tables.TrunkStateTable[5] = 14;
    EXPECT_EQ(Decode(45, Hex("2D D8 FB FF DE FB")), QStringLiteral("K1 6\r\nK1 K29, K1 K29."));
}

TEST_F(CellDetailTextTest, TheExternalNumberFollowsTheFirstTrunkLabelWithItsName) {
    externalNames[QStringLiteral("0114")] = QStringLiteral("Ana");
    // A trunk cell: after its header, named from the external entries.
    EXPECT_EQ(Decode(45, H(QByteArray("2D DE 05 ") + k0114)),
              QStringLiteral("K1 6 (0114) [Ana]\r\nK1 K2 K0 ") + N(5) + QStringLiteral("."));
    EXPECT_EQ(last.headerLength, QStringLiteral("K1 6 (0114) [Ana]").size());
    // An extension cell: after the trunk it talks to, without a name and without ", ".
    EXPECT_EQ(Decode(3, H(QByteArray("03 D8 29 FF ") + k0114)),
              QStringLiteral("K0 ") + N(3) + QStringLiteral("\r\nK0 K2 K1 2 (0114)."));
    // No trunk label: at the end.
    EXPECT_EQ(Decode(3, H(QByteArray("03 DF ") + k0114)),
              QStringLiteral("K0 ") + N(3) + QStringLiteral("\r\nK0 K10 (0114)."));
    // Two numbers go to two trunk labels in turn.
    EXPECT_EQ(Decode(45, H(QByteArray("2D D8 29 2A ") + k0114 + " E6 02 00 00 00 00 00 00 00 00 00")),
              QStringLiteral("K1 6 (0114) [Ana]\r\nK1 K2 K1 2 (2) K3 K1 3 K4."));
}

TEST_F(CellDetailTextTest, AMarkerCharacterInANameStaysAndMovesNothing) {
    const QString name = QStringLiteral("Jo\u00B6o");
    EXPECT_EQ(Decode(3, H(QByteArray("03 D8 29 FF ") + k0114), {{N(3), name}}),
              QStringLiteral("K0 ") + N(3) + QStringLiteral(" [") + name +
                  QStringLiteral("]\r\nK0 K2 K1 2 (0114)."));
}

TEST_F(CellDetailTextTest, RepliesIgnoredOrCutShort) {
    const QString h = QStringLiteral("K0 ") + N(3) + QStringLiteral("\r\n");
    EXPECT_EQ(Decode(3, QByteArray()), QStringLiteral("<none>"));
    EXPECT_EQ(Decode(3, Hex("04 DF")), QStringLiteral("<none>"));
    struct Row {
        const char* name;
        const char* reply;
        const char* expected;
    };
    const Row rows[] = {
        {"unknown tag ends the decoding", "03 DF 64 E0", "K0 K10."},
        {"an item short of its bytes", "03 DF D8 05", "K0 K10."},
        {"digits short of their bytes", "03 DC FF 01 02", "."},
        {"an external number short of its bytes", "03 E6 0A 01", "."},
        {"a dialling tag alone", "03 DC", "."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Decode(3, Hex(row.reply)), h + QString::fromLatin1(row.expected)) << row.name;
}

TEST_F(CellDetailTextTest, TheOwnStationTakesPartWhenAPartyByteNamesIt) {
    struct Row {
        int slot;
        const char* reply;
        bool own;
    };
    const Row rows[] = {
        {7, "07", true},           // the own extension's cell
        {3, "03 DE 07", true},     // ringing the own extension
        {3, "03 D8 05 07", true},  // second party of a conversation
        {3, "03 D9 07 FF", true},  // conference
        {3, "03 E5 07", true},     // consulting
        {3, "03 DB 07 00", false}, // parked by: not a party of the call
        {3, "03 DE 05", false},
    };
    for (const Row& row : rows) {
        ASSERT_NE(Decode(row.slot, Hex(row.reply)), QStringLiteral("<none>")) << row.reply;
        EXPECT_EQ(last.ownStationInvolved, row.own) << row.reply;
    }
}

} // namespace
} // namespace rudavi::test
