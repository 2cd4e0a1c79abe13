// The six sections and the seven reports: the whole text of each report for the three models compared
// byte for byte with files under tests/data/report, and checks of their structure that do not trust
// those files (tables per model, the board list with and without the link, the carrier lines).
//
// The files are the reports of one synthetic image read with texts that name their own keys. After a
// deliberate change of the report's look, RUDAVI_UPDATE_GOLDENS=1 writes them anew for review.
#include "report/ReportSections.h"

#include "ReportTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <array>
#include <map>

namespace rudavi {
namespace {

using test::BlankConfig;
using test::KeyTexts;

// Every kind in one list, so the golden test covers each report for each model.
constexpr ReportKind kAllReports[] = {ReportKind::Full,       ReportKind::Trunks, ReportKind::TrunkGroups,
                                      ReportKind::Extensions, ReportKind::Groups, ReportKind::General,
                                      ReportKind::Carrier};

// Region code 127 marks a dialling region not in use (codes up to 109 are regions).
void ClearRegions(PabxConfig& config) {
    // Writes code 127 into all 25 region records. Tests then add only the regions they set, so the
    // carrier report lists exactly those.
    for (int r = 0; r < 25; ++r) config.SetRegionRecord(r, 127, 0, 0, 0, 0, 0);
}

// An image with something in every section: numbered extensions, trunks in groups, prefixes, a board
// list, an E1 board, options and carrier routing with regions of both kinds.
PabxConfig SyntheticConfig(int model) {
    PabxConfig config = BlankConfig(model);
    // Extensions 200.. on the first slots, and the attendant's number 9 on the last one.
    for (int slot = 0; slot + 1 < config.ExtensionCount(); ++slot) config.SetExtensionCode(slot + 1, slot);
    config.SetExtensionCode(0, config.ExtensionCount() - 1);
    // Rebuilt after all codes are written, so the report can name slots by their numbers.
    config.RebuildCodeIndex();
    // The first twelve extensions get values cycling with period 2, 3, 4 or 11, so rows and
    // category columns differ from one another.
    for (int e = 0; e < 12; ++e) {
        config.SetExtensionGroup(e, e % 3);
        config.SetExtensionDayCategory(e, e % 11, e % 4);
        config.SetExtensionIntrusion(e, e % 2 ? 3 : 0);
        config.SetExtensionFlash(e, e % 2);
    }
    for (int t = 0; t < config.TrunkCount(); ++t) {
        // Every fifth trunk (4, 9, …) is disabled, and the associated groups cycle through all 11
        // trunk groups.
        config.SetTrunkEnabled(t, t % 5 != 4);
        config.SetTrunkAssociatedGroup(t, t % 11);
    }
    for (int g = 0; g < config.TrunkGroupCount(); ++g) {
        config.SetTrunkGroupDayAttendant(g, g % 4);
        config.SetTrunkGroupDirection(g, g % 3);
    }
    config.SetOutGroupPrefix(0, 0, QStringLiteral("0"));
    config.SetOutGroupPrefix(0, 3, QStringLiteral("00"));
    // The blank inside "0 800" is there for the groups section to remove.
    config.SetOutGroupPrefix(2, 15, QStringLiteral("0 800"));
    config.SetOutGroupAcceptMask(0, 0x0001);
    config.SetOutGroupTimeLimit(1, 5);
    config.SetGroupAgendaNumber(0, 0, QStringLiteral("1133224455"));
    config.SetGroupAgendaNumber(14, 9, QStringLiteral("190"));
    // Three configured board types in slots 0 to 2 give the board list something to show for each
    // model.
    config.SetBoardType(0, 1);
    config.SetBoardType(1, 2);
    config.SetBoardType(2, 4);
    config.SetDigitalTrunkPublicNumber(0, 0, QStringLiteral("33224455"));
    config.SetDigitalTrunkAreaCode(0, 0, QStringLiteral("11"));
    config.SetDigitalTrunkDigitCount(0, 4);
    config.SetModemPhone(QStringLiteral("1133220000"));
    config.SetModemTime(QStringLiteral("03:30"));
    config.SetFaxExtension(5);
    config.SetDayToNightTime(QStringLiteral("18:00"));
    config.SetNightToDayTime(QStringLiteral("07:30"));
    config.SetRoutingEnabled(1);
    config.SetCellLocalEnabled(0, 1);
    config.SetCellLocalDigits(0, 0, 9, 6, 9);
    config.SetCellLocalDigits(0, 1, 8, 7, 7);
    config.SetCellRegionCode(1, 2, QStringLiteral("21"));
    config.SetCellRegionDigits(1, 2, 0, 9, 5, 8);
    config.SetBusinessHour1(QStringLiteral("08:00"));
    config.SetBusinessHour2(QStringLiteral("12:00"));
    config.SetBusinessHour3(QStringLiteral("13:30"));
    config.SetBusinessHour4(QStringLiteral("18:00"));
    config.SetCarrierCode(0, 21);
    config.SetCarrierCode(1, 253);
    config.SetCarrierCode(2, 15);
    config.SetTrunkGroupMask(0, 0x03);
    // Cleared before writing, so only regions 0, 1 and 4 are in use: two with one carrier and one
    // by time class.
    ClearRegions(config);
    config.SetRegionRecord(0, 11, 0, 0, 0, 0, 0);
    config.SetRegionRecord(1, 21, 1, 0, 1, 2, 1);
    config.SetRegionRecord(4, 31, 0, 1, 0, 0, 0);
    config.SetDedicatedPassword(QStringLiteral("1234"));
    config.SetDedicatedPause(0, QStringLiteral("2"));
    return config;
}

// Leaving reported at nullopt means no link, so the board list shows the configured types only.
QByteArray Report(const PabxConfig& config, ReportKind kind,
                  std::optional<ReportContext::BoardTypes> reported = std::nullopt) {
    ReportContext window(config, KeyTexts());
    window.SetReportedBoardTypes(reported);
    return BuildReportText(window, kind);
}

// The name comes from the report's definition, prefixed with the model under the source directory
// fixed at build time. For example, model 130 with Trunks gives ".../model130-troncos.config".
QString GoldenPath(int model, ReportKind kind) {
    const QString name = QString::fromLatin1(ReportDefinitionOf(kind).fileName);
    return QStringLiteral(RUDAVI_SOURCE_DIR "/tests/data/report/model%1-").arg(model) + name;
}

// ---- golden files ---------------------------------------------------------------------------------

class ReportGolden : public ::testing::TestWithParam<int> {};

TEST_P(ReportGolden, EveryReportMatchesItsFileByteForByte) {
    const int model = GetParam();
    const PabxConfig config = SyntheticConfig(model);
    const bool update = qEnvironmentVariableIsSet("RUDAVI_UPDATE_GOLDENS");
    for (ReportKind kind : kAllReports) {
        const QByteArray text = Report(config, kind);
        QFile file(GoldenPath(model, kind));
        // In update mode each file is rewritten and nothing is compared, so the test passes
        // whatever the report contains.
        if (update) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.fileName().toStdString();
            file.write(text);
            continue;
        }
        // A missing or unreadable file stops the test rather than comparing against empty bytes.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_EQ(text, file.readAll()) << file.fileName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ReportGolden, ::testing::Values(72, 130, 200));

// The language file is asked for each text once per report, whatever the number of cells that show it;
// the report is the same as with a lookup asked every time.
TEST(ReportTexts, EachTextIsAskedForOncePerReport) {
    const PabxConfig config = SyntheticConfig(200);
    // Counts are keyed by (section, number), so the same number in two sections is counted
    // separately.
    std::map<std::pair<int, int>, int> asked;
    const ReportTextLookup plain = KeyTexts();
    ReportContext window(config, [&](int number, LangSection section) {
        ++asked[{static_cast<int>(section), number}];
        return plain(number, section);
    });
    // The counting lookup must give the same bytes as a plain one, so caching texts may not change
    // the report.
    EXPECT_EQ(BuildReportText(window, ReportKind::Full), Report(config, ReportKind::Full));
    ASSERT_FALSE(asked.empty());
    for (const auto& [key, count] : asked) EXPECT_EQ(count, 1) << key.first << "/" << key.second;
    // A new report asks again: a language chosen in between is taken.
    ReportContext next(config, [&](int number, LangSection section) {
        ++asked[{static_cast<int>(section), number}];
        return plain(number, section);
    });
    BuildReportText(next, ReportKind::Trunks);
    // The trunks report begins with Relat#0. The full report asked for it once, so a second
    // context asks again and brings the count to 2.
    EXPECT_EQ(asked.at({static_cast<int>(LangSection::Relat), 0}), 2);
}

// ---- structure ------------------------------------------------------------------------------------

QStringList Lines(const QByteArray& bytes) {
    // The reports end lines with CRLF. A final CRLF leaves an empty last element, which no check
    // here counts.
    return QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
}

// Counts whole lines equal to the text; a longer line with the same start does not count.
int CountLines(const QByteArray& bytes, const QString& text) {
    return static_cast<int>(Lines(bytes).count(text));
}

int CountLinesStartingWith(const QByteArray& bytes, const QString& start) {
    int n = 0;
    for (const QString& line : Lines(bytes)) n += line.startsWith(start);
    return n;
}

// Expected counts for one model, each checked against a report of that model's synthetic image.
struct ModelShape {
    const char* name;
    int model;
    int trunkRows;         // rows of each trunk table
    int trunkGroupTables;  // pre-answer tables on all but the model 72
    int extensionTables;   // the voice mailbox on all but the model 72
    int callDistribution;  // blocks of the groups section
    bool relayAndMessages; // option lines 5.8 and 5.13
    // Lines starting with P in the general report; -1 means the model's BoardSlotCount.
    int boardPositions;
    int digitalBoards;
};

constexpr ModelShape kShapes[] = {
    {"Model72", 72, 4, 14, 36, 0, false, 10, 1},
    {"Model130", 130, 7, 16, 37, 14, true, -1, 2},
    {"Model200", 200, 7, 16, 37, 14, true, -1, 2},
};

class ReportShape : public ::testing::TestWithParam<ModelShape> {};

// The trunks report has five titled tables. Each has trunkRows numbered rows plus one more line
// that starts with two blanks, giving 5 × (rows + 1).
TEST_P(ReportShape, TablesPerModel) {
    const ModelShape& shape = GetParam();
    const PabxConfig config = SyntheticConfig(shape.model);

    const QByteArray trunks = Report(config, ReportKind::Trunks);
    EXPECT_TRUE(trunks.startsWith("Relat#0\r\n\r\nRelat#1\r\n"));
    for (int title = 1; title <= 5; ++title)
        EXPECT_EQ(CountLines(trunks, QStringLiteral("Relat#%1").arg(title)), 1);
    EXPECT_EQ(CountLinesStartingWith(trunks, QStringLiteral("  000 ")), 5);
    EXPECT_EQ(CountLinesStartingWith(trunks, QStringLiteral("  030 ")), 5);
    // Row 040 appears only in the seven-row tables, and 070 appears in none.
    EXPECT_EQ(CountLinesStartingWith(trunks, QStringLiteral("  040 ")), shape.trunkRows > 4 ? 5 : 0);
    EXPECT_EQ(CountLinesStartingWith(trunks, QStringLiteral("  070 ")), 0);
    EXPECT_EQ(CountLinesStartingWith(trunks, QStringLiteral("  ")), 5 * (shape.trunkRows + 1));

    const QByteArray groups = Report(config, ReportKind::TrunkGroups);
    // Counts every Relat# line: one per table plus the section's own title.
    EXPECT_EQ(CountLinesStartingWith(groups, QStringLiteral("Relat#")), shape.trunkGroupTables + 1);
    EXPECT_EQ(CountLines(groups, QStringLiteral("Relat#15")), shape.model == 72 ? 0 : 1);
    EXPECT_EQ(CountLines(groups, QStringLiteral("Relat#16")), shape.model == 72 ? 0 : 1);

    const QByteArray extensions = Report(config, ReportKind::Extensions);
    EXPECT_EQ(CountLinesStartingWith(extensions, QStringLiteral("  000 ")), shape.extensionTables);
    EXPECT_EQ(CountLines(extensions, QStringLiteral("Relat#31")), shape.model == 72 ? 0 : 1);
    // The headings with a number appear once each, for every model.
    EXPECT_EQ(CountLines(extensions, QStringLiteral("Relat#26 10:")), 1);
    EXPECT_EQ(CountLines(extensions, QStringLiteral("Relat#27 0:")), 1);

    const QByteArray hunt = Report(config, ReportKind::Groups);
    EXPECT_EQ(CountLines(hunt, QStringLiteral("Relat#42")), shape.model == 72 ? 0 : 1);
    // The call-distribution records, each headed by its number (its first line names its group).
    EXPECT_EQ(CountLinesStartingWith(hunt, QStringLiteral("Relat#145 ")), shape.callDistribution);
    EXPECT_EQ(CountLines(hunt, QStringLiteral("Relat#145 14:")), shape.callDistribution ? 1 : 0);
    EXPECT_EQ(CountLines(hunt, QStringLiteral("Relat#145 15:")), 0); // the fifteenth record stays unlisted
    EXPECT_EQ(CountLinesStartingWith(hunt, QStringLiteral("Relat#46 ")), 15);
    EXPECT_EQ(CountLinesStartingWith(hunt, QStringLiteral("Relat#123")), 0); // the empty list writes nothing

    const QByteArray general = Report(config, ReportKind::General);
    // Model 72 lists ten positions, while the others list every board slot.
    const int positions = shape.boardPositions > 0 ? shape.boardPositions : config.BoardSlotCount();
    EXPECT_EQ(CountLinesStartingWith(general, QStringLiteral("P")), positions);
    EXPECT_EQ(CountLinesStartingWith(general, QStringLiteral("Relat#53 ")), shape.digitalBoards);
    EXPECT_EQ(CountLinesStartingWith(general, QStringLiteral("Relat#76 ")), shape.relayAndMessages ? 1 : 0);
    EXPECT_EQ(CountLinesStartingWith(general, QStringLiteral("Relat#81 ")), shape.relayAndMessages ? 1 : 0);
    EXPECT_EQ(CountLinesStartingWith(general, QStringLiteral("Relat#90 ")), 1);
}

TEST_P(ReportShape, FullReportIsTitleThenTheSixSectionsInOrder) {
    const PabxConfig config = SyntheticConfig(GetParam().model);
    // The full report starts with its own title and a blank line, then each section exactly as it
    // is built on its own.
    QByteArray expected = "Relat#134\r\n\r\n";
    for (ReportKind kind : {ReportKind::Trunks, ReportKind::TrunkGroups, ReportKind::Extensions,
                            ReportKind::Groups, ReportKind::General, ReportKind::Carrier})
        expected += Report(config, kind);
    const QByteArray full = Report(config, ReportKind::Full);
    EXPECT_TRUE(full.startsWith("Relat#134\r\n\r\nRelat#0\r\n\r\n"));
    EXPECT_EQ(full, expected);
}

INSTANTIATE_TEST_SUITE_P(Models, ReportShape, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReportDefinitions, FileNamesAndTitles) {
    const struct {
        ReportKind kind;
        const char* file;
        int title;
    } rows[] = {
        {ReportKind::Full, "configuracao.config", 134}, {ReportKind::Trunks, "troncos.config", 0},
        {ReportKind::TrunkGroups, "feixes.config", 6},  {ReportKind::Extensions, "ramais.config", 23},
        {ReportKind::Groups, "grupos.config", 38},      {ReportKind::General, "geral.config", 48},
        {ReportKind::Carrier, "operadora.config", 91},
    };
    // Each kind's output file and title key, as named in the report definitions.
    for (const auto& row : rows) {
        EXPECT_STREQ(ReportDefinitionOf(row.kind).fileName, row.file);
        EXPECT_EQ(ReportDefinitionOf(row.kind).titleNumber, row.title);
    }
}

// ---- the board list -------------------------------------------------------------------------------

QStringList BoardLines(const QByteArray& general) {
    QStringList out;
    for (const QString& line : Lines(general))
        if (line.startsWith(u'P') && line.contains(QStringLiteral(": "))) out << line;
    return out;
}

ReportContext::BoardTypes NoneReported() {
    ReportContext::BoardTypes types;
    // A value of 255 in every position stands for a link that reported nothing, which the list
    // treats like no link at all.
    types.fill(255);
    return types;
}

TEST(ReportBoardList, WithoutALinkTheConfiguredTypesOnly) {
    const PabxConfig config = SyntheticConfig(200);
    const QStringList lines = BoardLines(Report(config, ReportKind::General));
    ASSERT_EQ(lines.size(), config.BoardSlotCount());
    // The configured types 1, 2, 4 and 0 show as keys 2, 3, 5 and 1, one more than the type.
    EXPECT_EQ(lines[0], QStringLiteral("P0: PrgCfgPl#2"));
    EXPECT_EQ(lines[1], QStringLiteral("P1: PrgCfgPl#3"));
    EXPECT_EQ(lines[2], QStringLiteral("P2: PrgCfgPl#5"));
    EXPECT_EQ(lines[3], QStringLiteral("P3: PrgCfgPl#1"));
    // A link that reported nothing shows the same.
    EXPECT_EQ(BoardLines(Report(config, ReportKind::General, NoneReported())), lines);
}

TEST(ReportBoardList, ReportedTypesStandInParentheses) {
    const PabxConfig config = SyntheticConfig(130);
    auto reported = NoneReported();
    reported[0] = 1;
    reported[2] = 6;
    const QStringList lines = BoardLines(Report(config, ReportKind::General, reported));
    // A reported type goes in parentheses with the same type + 1 key, so 1 shows as #2 and 6 as
    // #7. A position with nothing reported has no parentheses.
    EXPECT_EQ(lines[0], QStringLiteral("P0: PrgCfgPl#2 (PrgCfgPl#2)"));
    EXPECT_EQ(lines[1], QStringLiteral("P1: PrgCfgPl#3"));
    EXPECT_EQ(lines[2], QStringLiteral("P2: PrgCfgPl#5 (PrgCfgPl#7)"));
}

TEST(ReportBoardList, Model72NamesPositionsByWhatTheExchangeReports) {
    const PabxConfig config = SyntheticConfig(72);
    const struct {
        const char* name;
        std::array<std::pair<int, int>, 4> reported; // (position, type); position -1 unused
        std::array<const char*, 10> lines;
    } cases[] = {
        {"PositionZeroKeepsTheConfiguredType",
         {{{0, 3}, {1, 2}, {-1, 0}, {-1, 0}}},
         {"P0: PrgCfgPl#2 (PrgCfgPl#4)", "P1: PrgCfgPl#3 (PrgCfgPl#3)", "P2: PrgCfgPl#5", "P3: PrgCfgPl#1",
          "P4: PrgCfgPl#1", "P5: PrgCfgPl#1", "P6: PrgCfgPl#1", "P7: PrgCfgPl#1", "P8: PrgCfgPl#1",
          "P9: PrgCfgPl#1"}},
        {"Position11Reporting14RenamesPosition3",
         {{{3, 2}, {11, 14}, {-1, 0}, {-1, 0}}},
         {"P0: PrgCfgPl#2", "P1: PrgCfgPl#3", "P2: PrgCfgPl#5", "P3: PrgCfgPl#23 (PrgCfgPl#23)",
          "P4: PrgCfgPl#1", "P5: PrgCfgPl#1", "P6: PrgCfgPl#1", "P7: PrgCfgPl#1", "P8: PrgCfgPl#1",
          "P9: PrgCfgPl#1"}},
        {"Position9Reporting0AndPosition10Reporting13",
         {{{9, 0}, {10, 13}, {4, 5}, {-1, 0}}},
         {"P0: PrgCfgPl#2", "P1: PrgCfgPl#3", "P2: PrgCfgPl#5", "P3: PrgCfgPl#1",
          "P4: PrgCfgPl#6 (PrgCfgPl#6)", "P5: PrgCfgPl#1", "P6: PrgCfgPl#1", "P7: PrgCfgPl#1",
          "P8: PrgCfgPl#1", "P9: PrgCfgPl#14 (PrgCfgPl#14)"}},
        {"Position9Reporting0Alone",
         {{{9, 0}, {-1, 0}, {-1, 0}, {-1, 0}}},
         {"P0: PrgCfgPl#2", "P1: PrgCfgPl#3", "P2: PrgCfgPl#5", "P3: PrgCfgPl#1", "P4: PrgCfgPl#1",
          "P5: PrgCfgPl#1", "P6: PrgCfgPl#1", "P7: PrgCfgPl#1", "P8: PrgCfgPl#1",
          "P9: PrgCfgPl#1 (PrgCfgPl#1)"}},
    };
    // On model 72 reports for positions 10 and 11 land on the lines of P9 and P3, as the cases
    // show. Position 0 keeps its configured name beside the reported one.
    for (const auto& c : cases) {
        auto reported = NoneReported();
        // Entries with position -1 only fill the fixed array size and are skipped.
        for (const auto& [position, type] : c.reported)
            if (position >= 0) reported[position] = static_cast<uint8_t>(type);
        const QStringList lines = BoardLines(Report(config, ReportKind::General, reported));
        // Model 72 lists exactly ten positions whatever is reported.
        ASSERT_EQ(lines.size(), 10) << c.name;
        for (int s = 0; s < 10; ++s) EXPECT_EQ(lines[s], QString::fromLatin1(c.lines[s])) << c.name;
    }
}

// ---- carrier routing ------------------------------------------------------------------------------

TEST(ReportCarrier, RegionLinesByUseFlagAndHash) {
    PabxConfig config = BlankConfig(200);
    ClearRegions(config);
    config.SetCarrierCode(0, 21);
    config.SetCarrierCode(1, 253);
    config.SetRegionRecord(0, 11, 0, 0, 0, 0, 0); // one carrier, 21
    config.SetRegionRecord(2, 12, 0, 1, 0, 0, 0); // one carrier, "#"
    config.SetRegionRecord(3, 13, 1, 0, 1, 1, 0); // by time class, "#" in the middle
    // Region lines start with "Relat#116 " and a region code. Code 253 is shown as the key
    // Relat#115 or Relat#114 rather than as digits.
    const QStringList lines = Lines(Report(config, ReportKind::Carrier));
    QStringList regions;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("Relat#116 "))) regions << line;
    EXPECT_EQ(regions, (QStringList{
                           QStringLiteral("Relat#116 11: 21"),
                           QStringLiteral("Relat#116 12: Relat#115"),
                           QStringLiteral("Relat#116 13: Relat#138 21Relat#139 Relat#114Relat#140 "
                                          "Relat#114Relat#141 21"),
                       }));
}

TEST(ReportCarrier, NoRegionInUseLeavesNothingBetweenRowsAndDedicatedAccess) {
    PabxConfig config = BlankConfig(130);
    ClearRegions(config);
    const QStringList lines = Lines(Report(config, ReportKind::Carrier));
    // Finds the seventh row line. With no region in use, the dedicated access line must follow it
    // directly.
    const int row7 = static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral("^Relat#142 .*"))));
    ASSERT_GE(row7, 0);
    EXPECT_TRUE(lines[row7 + 1].startsWith(QStringLiteral("Relat#121 ")));
}

TEST(ReportCarrier, CarrierHashAndPatternDigitRanges) {
    PabxConfig config = BlankConfig(130);
    config.SetCarrierCode(2, 253);
    config.SetCarrierCode(3, 14);
    config.SetCellLocalDigits(0, 0, 9, 7, 7); // from equals to: one digit
    config.SetCellLocalDigits(0, 1, 9, 6, 9);
    const QStringList lines = Lines(Report(config, ReportKind::Carrier));
    // Carrier code 253 writes key 109 with an empty code, while code 14 writes key 110 followed by
    // 14, each with its row's trunk groups.
    EXPECT_TRUE(lines.contains(QStringLiteral("Relat#111 Relat#109 : ") + config.GetRowTrunkGroupsText(2)));
    EXPECT_TRUE(lines.contains(QStringLiteral("Relat#111 Relat#110 14: ") + config.GetRowTrunkGroupsText(3)));
    const QString indent(28, u' ');
    // When from equals to, one digit is written; otherwise both bounds are written between keys
    // 100 and 101.
    EXPECT_TRUE(lines.contains(indent + QStringLiteral("Relat#98 9, Relat#99 7")));
    EXPECT_TRUE(lines.contains(indent + QStringLiteral("Relat#98 9, Relat#99 Relat#100 6 Relat#101 9")));
    // An empty pattern is written too, its digits "-".
    EXPECT_TRUE(lines.contains(indent + QStringLiteral("Relat#98 -, Relat#99 -")));
    // Lines indented by 36 blanks, deeper than the 28 above, must number 2 × 9 × 4 on a blank
    // model 130 image with only the two local patterns set.
    EXPECT_EQ(CountLinesStartingWith(Report(config, ReportKind::Carrier), QString(36, u' ') + "Relat#98 "),
              2 * 9 * 4);
}

TEST(ReportCarrier, SameLinesForEveryModel) {
    // The carrier section has no model-dependent part on a blank image, so models 72 and 200 must
    // match 130 byte for byte.
    const QByteArray at130 = Report(BlankConfig(130), ReportKind::Carrier);
    EXPECT_EQ(Report(BlankConfig(200), ReportKind::Carrier), at130);
    EXPECT_EQ(Report(BlankConfig(72), ReportKind::Carrier), at130);
}

// ---- groups ---------------------------------------------------------------------------------------

TEST(ReportGroups, PrefixesWithTheirRuleAndBlanksRemoved) {
    PabxConfig config = BlankConfig(130);
    config.SetOutGroupPrefix(1, 2, QStringLiteral("0 800"));
    config.SetOutGroupPrefix(1, 9, QStringLiteral("9"));
    // Only bit 2 of group 1's mask is set, so prefix 2 is shown with key 25 and prefix 9 with key
    // 26. Blanks are dropped from "0 800".
    config.SetOutGroupAcceptMask(1, 1 << 2);
    const QStringList lines = Lines(Report(config, ReportKind::Groups));
    // Each group heading is followed by its prefix lines, each indented five blanks, and the next
    // heading follows directly.
    const int heading = static_cast<int>(lines.indexOf(QStringLiteral("Relat#44 1:")));
    ASSERT_GE(heading, 0);
    EXPECT_EQ(lines[heading + 1], QStringLiteral("     Relat#45 2: Config#25 0800"));
    EXPECT_EQ(lines[heading + 2], QStringLiteral("     Relat#45 9: Config#26 9"));
    EXPECT_EQ(lines[heading + 3], QStringLiteral("Relat#44 2:"));
    // A group without prefixes writes its heading alone.
    EXPECT_EQ(lines[heading - 1], QStringLiteral("Relat#44 0:"));
}

} // namespace
} // namespace rudavi
