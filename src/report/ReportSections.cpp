#include "report/ReportSections.h"

#include "report/ReportField.h"
#include "report/ReportWriters.h"

#include <QBuffer>

#include <iterator>

namespace rudavi {

namespace {

// lang-texts: Relat 0..24, 26..46, 48, 49, 53..60, 63..81, 83..95, 97..112, 114..116, 121..123, 125..131
// lang-texts: Relat 134..136, 138..145
// lang-texts: Config 7, 8, 25, 26, PrgCfgPl 1..24

const QString kLineEnd = QStringLiteral("\r\n");
const QString kEmptyLine = QStringLiteral("\r\n\r\n");

QString Relat(const ReportContext& window, int number) {
    return window.GetLangText(number, LangSection::Relat);
}
QString ConfigText(const ReportContext& window, int number) {
    return window.GetLangText(number, LangSection::Config);
}
// The name of board type t is the text t + 1.
QString BoardName(const ReportContext& window, int type) {
    return window.GetLangText(type + 1, LangSection::PrgCfgPl);
}
QString Num(int n) {
    return QString::number(n);
}
QString Blanks(int n) {
    return QString(n, u' ');
}
bool OnModel72(const ReportContext& window) {
    return IsModel72(window.Config().Model());
}

// One title and field of a table.
struct TableRow {
    int title;
    ReportFieldId field;
    bool onModel72 = true;
};

// ---- trunks, trunk groups, extensions -------------------------------------------------------------

constexpr TableRow kTrunkTables[] = {
    {1, 0}, // enabled
    {2, 1}, // dial type
    {3, 2}, // BCC
    {4, 3}, // caller identification
    {5, 4}, // trunk group of the trunk
};

constexpr TableRow kTrunkGroupTables[] = {
    {7, 5},          {8, 6},   {9, 7},          {10, 8},  {11, 9},  {12, 10},
    {13, 11},        {14, 12}, {15, 13, false}, // day pre-answer: the model 72 has none
    {16, 14, false},                            // night pre-answer
    {17, 15},        {18, 16}, {19, 17},        {20, 18}, {21, 19}, {22, 20},
};

// The extension tables after the categories, by title and field.
constexpr TableRow kExtensionTablesAfterCategories[] = {
    {28, 45}, {29, 46}, {30, 47}, {127, 118}, {31, 48, false}, // voice mailbox: the model 72 has none
    {32, 49}, {33, 50}, {34, 51}, {35, 52},   {36, 53},        {37, 54}, {126, 117},
};

// The title of the table of positions ("Posição física").
constexpr int kPositionTitle = 144;
// Every extension table runs over all number codes: 9 and 200..399.
constexpr int kExtensionCodes = 201;
// Categories are kept towards each of the eleven trunk groups, by day and by night.
constexpr int kCategoryTrunkGroups = 11;
constexpr ReportFieldId kFieldDayCategory = 23;
constexpr ReportFieldId kFieldNightCategory = 34;

// ---- groups ---------------------------------------------------------------------------------------

constexpr int kOutGroupPrefixes = 16;
constexpr int kPhoneBookGroups = 15;
constexpr ReportFieldId kFieldPhoneBook = 75;
// Call distribution is listed for the first fourteen records; the fifteenth is not. A record serves the
// hunt group its first line names (whichever record the group took), so its heading numbers the record
// and names no group.
constexpr int kCallDistributionGroupsListed = 14;
constexpr int kCallDistributionRecordTitle = 145;

constexpr TableRow kHuntGroupTables[] = {
    {39, 55},        // overflow destination
    {40, 56},        // return of a transferred call
    {41, 57},        // hunt mode
    {42, 58, false}, // supervisor extension
    {43, 59},        // pickup group
};

// ---- general --------------------------------------------------------------------------------------

constexpr TableRow kDigitalTrunkLines[] = {
    {55, 91}, {56, 92}, {57, 93}, {58, 94}, {129, 119}, {60, 95}, {66, 97}, {67, 98},
};
constexpr ReportFieldId kFieldDigitalBaseChannels = 96;
constexpr int kDigitalTrunkBases = 2;

// The model 72 lists ten board positions; where the exchange reports a board, the reported type
// names the position, with a few positions whose name depends on what stands at another.
constexpr int kModel72BoardPositions = 10;
constexpr uint8_t kNoBoard = 255;

QString BoardLine(const ReportContext& window, int s) {
    const PabxConfig& config = window.Config();
    const auto& reported = window.ReportedBoardTypes();
    const QString configured = BoardName(window, config.BoardType(s));
    const uint8_t r = reported ? (*reported)[s] : kNoBoard;
    if (!OnModel72(window)) {
        if (r == kNoBoard) return configured;
        return configured + QStringLiteral(" (") + BoardName(window, r) + u')';
    }
    if (r == kNoBoard) return configured;
    QString name = BoardName(window, r);
    // The model 72 reports some boards by the place of another: the trunk board at position 3 is
    // named after what stands at position 11, the one at position 9 after positions 9 and 10.
    if (s == 3 && (*reported)[11] == 14) name = BoardName(window, 22);
    if (s == 9 && (*reported)[9] == 0 && (*reported)[10] == 13) name = BoardName(window, 13);
    const QString shown = s == 0 ? configured : name;
    return shown + QStringLiteral(" (") + name + u')';
}

// An option line of the general section: label, value, line end, and whether the model 72 has it.
enum class OptionValue {
    Field,
    ModemPhone,
    ModemTime,
    PabxId,
    None,
    FaxTrunk,
    FaxExtension,
    TimingMinutes,
    FirstDigitMap,
    DisaDigits,
    DayToNight,
    NightToDay,
};
struct OptionLine {
    int label;
    OptionValue value;
    ReportFieldId field;
    bool onModel72;
    bool emptyLineAfter;
};
constexpr OptionLine kOptionLines[] = {
    {70, OptionValue::Field, 99, true, false}, // modem on or off
    {69, OptionValue::ModemPhone, 0, true, false},
    {71, OptionValue::ModemTime, 0, true, false},
    {72, OptionValue::PabxId, 0, true, true},
    {73, OptionValue::None, 0, true, true}, // heading of the system options
    {74, OptionValue::FaxTrunk, 0, true, false},
    {75, OptionValue::FaxExtension, 0, true, false},
    {76, OptionValue::Field, 100, false, false}, // relay: the model 72 has none
    {77, OptionValue::Field, 101, true, false},
    {78, OptionValue::Field, 102, true, false},
    {79, OptionValue::Field, 103, true, false},
    {80, OptionValue::Field, 104, true, false},
    {81, OptionValue::Field, 105, false, false}, // default messages: none on the model 72
    {130, OptionValue::TimingMinutes, 0, true, false},
    {83, OptionValue::FirstDigitMap, 0, true, false},
    {84, OptionValue::DisaDigits, 0, true, false},
    {85, OptionValue::Field, 106, true, false},
    {86, OptionValue::Field, 107, true, false},
    {87, OptionValue::Field, 108, true, false},
    {88, OptionValue::Field, 109, true, false},
    {89, OptionValue::DayToNight, 0, true, false},
    {90, OptionValue::NightToDay, 0, true, false},
};

QString OptionText(const ReportContext& window, const OptionLine& line) {
    const PabxConfig& config = window.Config();
    switch (line.value) {
    case OptionValue::Field:
        return FormatReportField(window, line.field, 0);
    case OptionValue::ModemPhone:
        return config.GetModemPhoneText();
    case OptionValue::ModemTime:
        return config.GetModemTimeText();
    case OptionValue::PabxId:
        return config.GetPabxIdText();
    case OptionValue::None:
        return QString();
    case OptionValue::FaxTrunk:
        return config.GetFaxTrunkText();
    case OptionValue::FaxExtension:
        return config.GetFaxExtensionText();
    case OptionValue::TimingMinutes:
        return config.GetTimingMinutesText();
    case OptionValue::FirstDigitMap:
        return config.GetFirstDigitMapText();
    case OptionValue::DisaDigits:
        return config.GetDisaDigitsText();
    case OptionValue::DayToNight:
        return config.GetDayToNightTimeText();
    case OptionValue::NightToDay:
        return config.GetNightToDayTimeText();
    }
    return QString();
}

// ---- carrier routing ------------------------------------------------------------------------------

constexpr int kCellOperators = 2;
constexpr int kCellPatterns = 4;
constexpr int kCellRegionFirst = 1; // region 0 of an operator is not listed, as in its editor
constexpr int kCellRegionLast = 9;
constexpr int kCarriers = 4;
constexpr int kRoutingRegions = 25;
const QString kCarrierHash = QStringLiteral("#"); // carrier code 253

// A cellular pattern's digit range: one digit when it starts and ends on the same digit.
QString DigitRange(const ReportContext& window, const QString& from, const QString& to) {
    if (from == to) return to;
    return Relat(window, 100) + u' ' + from + u' ' + Relat(window, 101) + u' ' + to;
}

QString PatternLine(const ReportContext& window, int indent, const QString& first, const QString& from,
                    const QString& to) {
    return Blanks(indent) + Relat(window, 98) + u' ' + first + QStringLiteral(", ") + Relat(window, 99) +
           u' ' + DigitRange(window, from, to) + kLineEnd;
}

// The four day classes of a region, in the order of their selectors, named as the day-class dialog names
// them: working days in business hours, non-working days in business hours, working days outside them,
// non-working days outside them.
constexpr int kDayClassLabels[4] = {138, 139, 140, 141};
// The trunk groups of local calls: the routing grid's row "Local" (mask bit 7).
constexpr int kLocalCallsTitle = 142;
// The way out of a cellular service's local or DDD routing ("Saída"), preferential or exclusive.
constexpr int kCellOutputLabel = 143;

// The carrier of a region by time class: "#" has its own word.
QString TimeClassCarrier(const ReportContext& window, const QString& carrier) {
    return carrier == kCarrierHash ? Relat(window, 114) : carrier;
}

QString RegionLine(const ReportContext& window, int r) {
    const PabxConfig& config = window.Config();
    const QString code = config.GetRegionCodeText(r);
    if (code.startsWith(u'-')) return QString(); // a region not in use
    QString carriers[kCarriers];
    for (int k = 0; k < kCarriers; ++k) carriers[k] = config.GetRegionCarrierText(r, k, 1);
    QString routing;
    if (config.GetRegionFlag(r) == 0) {
        // One carrier at all hours.
        routing = carriers[0] == kCarrierHash ? Relat(window, 115) : carriers[0];
    } else {
        for (int k = 0; k < kCarriers; ++k)
            routing += Relat(window, kDayClassLabels[k]) + u' ' + TimeClassCarrier(window, carriers[k]);
    }
    return Relat(window, 116) + u' ' + code + QStringLiteral(": ") + routing + kLineEnd;
}

} // namespace

// ---- sections -------------------------------------------------------------------------------------

void WriteTrunksSection(const ReportContext& window, ReportSink& file) {
    WriteReportText(file, Relat(window, 0) + kEmptyLine);
    for (const TableRow& table : kTrunkTables)
        WriteTable10(window, file, true, Relat(window, table.title), window.Config().TrunkCount(),
                     table.field);
}

void WriteTrunkGroupsSection(const ReportContext& window, ReportSink& file) {
    WriteReportText(file, Relat(window, 6) + kEmptyLine);
    for (const TableRow& table : kTrunkGroupTables) {
        if (OnModel72(window) && !table.onModel72) continue;
        WriteTable10(window, file, false, Relat(window, table.title), window.Config().TrunkGroupCount(),
                     table.field);
    }
}

void WriteExtensionsSection(const ReportContext& window, ReportSink& file) {
    WriteReportText(file, Relat(window, 23) + kEmptyLine);
    WriteExtensionTable(window, file, Relat(window, 24), kExtensionCodes, 21);   // hunt group
    WriteExtensionTable(window, file, Relat(window, 125), kExtensionCodes, 116); // outgoing group
    // Under each number, the position that dials it, named as the extensions editor names it.
    WriteExtensionTable(window, file, Relat(window, kPositionTitle), kExtensionCodes, 22);
    const auto categories = [&](int title, ReportFieldId firstField) {
        for (int g = 0; g < kCategoryTrunkGroups; ++g)
            WriteExtensionTable(window, file, Relat(window, title) + u' ' + Num(g) + u':', kExtensionCodes,
                                firstField + g);
    };
    categories(26, kFieldDayCategory);
    categories(27, kFieldNightCategory);
    for (const TableRow& table : kExtensionTablesAfterCategories) {
        if (OnModel72(window) && !table.onModel72) continue;
        WriteExtensionTable(window, file, Relat(window, table.title), kExtensionCodes, table.field);
    }
}

void WriteGroupsSection(const ReportContext& window, ReportSink& file) {
    const PabxConfig& config = window.Config();
    const int groups = config.GroupCount();
    WriteReportText(file, Relat(window, 128) + kEmptyLine);

    // The outgoing groups: each dialling prefix the group accepts or refuses.
    for (int k = 0; k < groups; ++k) {
        WriteReportText(file, Relat(window, 44) + u' ' + Num(k) + QStringLiteral(":\r\n"));
        const uint16_t accepts = config.GetOutGroupAcceptMask(k);
        for (int j = 0; j < kOutGroupPrefixes; ++j) {
            const QString prefix = RemoveSpaces(config.GetOutGroupPrefixText(k, j));
            if (prefix.isEmpty()) continue;
            const QString rule = ConfigText(window, (accepts >> j) & 1 ? 25 : 26);
            WriteReportText(file, Blanks(5) + Relat(window, 45) + u' ' + Num(j) + QStringLiteral(": ") +
                                      rule + u' ' + prefix + kLineEnd);
        }
    }
    WriteTable10(window, file, false, kLineEnd + Relat(window, 34), groups, 120); // time limit

    WriteReportText(file, kLineEnd + Relat(window, 38) + kEmptyLine);
    for (const TableRow& table : kHuntGroupTables) {
        if (OnModel72(window) && !table.onModel72) continue;
        WriteTable10(window, file, false, Relat(window, table.title), groups, table.field);
    }

    for (int g = 0; g < kPhoneBookGroups; ++g) {
        const QString suffix = u' ' + Num(g) + u':';
        WriteNumberedList(window, file, Relat(window, 46) + suffix, groups, kFieldPhoneBook + g);
        WriteEmptyList(window, file, Relat(window, 123) + suffix, g);
    }

    if (OnModel72(window)) return; // no call distribution
    for (int d = 0; d < kCallDistributionGroupsListed; ++d)
        WriteGroupCodesTable(
            window, file, Relat(window, kCallDistributionRecordTitle) + u' ' + Num(d + 1) + u':', groups, d);
}

void WriteGeneralSection(const ReportContext& window, ReportSink& file) {
    const PabxConfig& config = window.Config();
    WriteReportText(file, Relat(window, 48) + kEmptyLine);
    WriteReportText(file, Relat(window, 49) + kEmptyLine);

    const int positions = OnModel72(window) ? kModel72BoardPositions : config.BoardSlotCount();
    for (int s = 0; s < positions; ++s)
        WriteReportText(file, u'P' + Num(s) + QStringLiteral(": ") + BoardLine(window, s) + kLineEnd);
    WriteReportText(file, kEmptyLine);

    // The digital trunk (E1) boards: one on the model 72, two on the others.
    const int boards = OnModel72(window) ? 1 : 2;
    const QString indent = Blanks(5);
    const QString baseIndent = Blanks(10);
    for (int b = 0; b < boards; ++b) {
        WriteReportText(file, Relat(window, 53) + u' ' + Num(b + 1) + QStringLiteral(":\r\n"));
        WriteReportText(file,
                        indent + Relat(window, 54) + u' ' + Num(config.DigitalChannelCount(b)) + kLineEnd);
        for (const TableRow& line : kDigitalTrunkLines)
            WriteReportText(file, indent + Relat(window, line.title) + u' ' +
                                      FormatReportField(window, line.field, b) + kLineEnd);
        for (int k = 0; k < kDigitalTrunkBases; ++k) {
            WriteReportText(file, indent + Relat(window, 59) + u' ' + Num(k + 1) + QStringLiteral(":\r\n"));
            WriteReportText(file, baseIndent + Relat(window, 63) + u' ' +
                                      config.GetDigitalTrunkPublicNumberText(b, k) + kLineEnd);
            WriteReportText(file, baseIndent + Relat(window, 64) + u' ' +
                                      config.GetDigitalTrunkAreaCodeText(b, k) + kLineEnd);
            WriteReportText(file, baseIndent + Relat(window, 65) + u' ' +
                                      FormatReportField(window, kFieldDigitalBaseChannels, b * 16 + k) +
                                      kLineEnd);
        }
    }

    WriteReportText(file, kLineEnd + Relat(window, 68) + kLineEnd);
    for (const OptionLine& line : kOptionLines) {
        if (OnModel72(window) && !line.onModel72) continue;
        const QString end = line.emptyLineAfter ? kEmptyLine : kLineEnd;
        if (line.value == OptionValue::None)
            WriteReportText(file, Relat(window, line.label) + end);
        else
            WriteReportText(file, Relat(window, line.label) + u' ' + OptionText(window, line) + end);
    }
}

void WriteCarrierSection(const ReportContext& window, ReportSink& file) {
    const PabxConfig& config = window.Config();
    WriteReportText(file, Relat(window, 91) + kEmptyLine);
    WriteReportText(file, Relat(window, 92) + u' ' + FormatReportField(window, 110, 0) + kLineEnd);
    WriteReportText(file, Relat(window, 93) + u' ' + FormatReportField(window, 111, 0) + kLineEnd);
    WriteReportText(file, Relat(window, 131) + FormatReportField(window, 121, 0) + kLineEnd);

    for (int c = 0; c < kCellOperators; ++c) {
        const QString op = u' ' + Num(c + 1) + u' ';
        const QString local = op + Relat(window, 95);
        WriteReportText(file,
                        Relat(window, 94) + local + u' ' + FormatReportField(window, 112, c) + kLineEnd);
        WriteReportText(file, Relat(window, kCellOutputLabel) + local + u' ' +
                                  FormatReportField(window, 113, c) + kLineEnd);
        WriteReportText(file, Relat(window, 97) + local + QStringLiteral(" \r\n"));
        for (int g = 0; g < kCellPatterns; ++g)
            WriteReportText(file, PatternLine(window, 28, config.GetCellLocalFirstDigitText(c, g),
                                              config.GetCellLocalFromDigitText(c, g),
                                              config.GetCellLocalToDigitText(c, g)));
        const QString ddd = op + Relat(window, 102);
        WriteReportText(file, Relat(window, 94) + ddd + u' ' + FormatReportField(window, 114, c) + kLineEnd);
        WriteReportText(file, Relat(window, kCellOutputLabel) + ddd + u' ' +
                                  FormatReportField(window, 115, c) + kLineEnd);
        for (int r = kCellRegionFirst; r <= kCellRegionLast; ++r) {
            WriteReportText(file, Relat(window, 103) + op + Relat(window, 104) + u' ' + Num(r) +
                                      Relat(window, 105) + u' ' + config.GetCellRegionCodeText(c, r) +
                                      QStringLiteral(":\r\n"));
            for (int g = 0; g < kCellPatterns; ++g)
                WriteReportText(file, PatternLine(window, 36, config.GetCellRegionFirstDigitText(c, r, g),
                                                  config.GetCellRegionFromDigitText(c, r, g),
                                                  config.GetCellRegionToDigitText(c, r, g)));
        }
    }

    WriteReportText(file, Relat(window, 106) + u' ' + config.GetBusinessHour1Text() + u' ' +
                              Relat(window, 107) + u' ' + config.GetBusinessHour2Text() + u' ' +
                              Relat(window, 108) + u' ' + config.GetBusinessHour3Text() + u' ' +
                              Relat(window, 107) + u' ' + config.GetBusinessHour4Text() + kLineEnd);

    for (int i = 0; i < kCarriers; ++i) {
        const QString code = config.GetCarrierCodeText(i);
        const QString carrier =
            code == kCarrierHash ? Relat(window, 109) + u' ' : Relat(window, 110) + u' ' + code;
        WriteReportText(file, Relat(window, 111) + u' ' + carrier + QStringLiteral(": ") +
                                  config.GetRowTrunkGroupsText(i) + kLineEnd);
    }
    // Row 4 of the trunk-group masks is not listed.
    WriteReportText(file,
                    Relat(window, 112) + QStringLiteral(" 1: ") + config.GetRowTrunkGroupsText(5) + kLineEnd);
    WriteReportText(file,
                    Relat(window, 112) + QStringLiteral(" 2: ") + config.GetRowTrunkGroupsText(6) + kLineEnd);
    WriteReportText(file,
                    Relat(window, kLocalCallsTitle) + u' ' + config.GetRowTrunkGroupsText(7) + kLineEnd);

    for (int r = 0; r < kRoutingRegions; ++r) WriteReportText(file, RegionLine(window, r));

    WriteReportText(file, Relat(window, 121) + u' ' + config.GetDedicatedPasswordText() + Relat(window, 122) +
                              QStringLiteral(" 1: ") + config.GetDedicatedPauseText(0) + u's' +
                              Relat(window, 122) + QStringLiteral(" 2: ") + config.GetDedicatedPauseText(1) +
                              QStringLiteral("s\r\n"));
    WriteReportText(file, Relat(window, 135) + u' ' + config.GetDigitString2641Text() + kLineEnd);
    WriteReportText(file, Relat(window, 136) + u':' +
                              ConfigText(window, config.IsDedicatedAccessPresent() != 0 ? 7 : 8) + kLineEnd);
}

// ---- reports --------------------------------------------------------------------------------------

namespace {

constexpr ReportDefinition kReports[] = {
    {ReportKind::Full, "configuracao.config", 134}, {ReportKind::Trunks, "troncos.config", 0},
    {ReportKind::TrunkGroups, "feixes.config", 6},  {ReportKind::Extensions, "ramais.config", 23},
    {ReportKind::Groups, "grupos.config", 38},      {ReportKind::General, "geral.config", 48},
    {ReportKind::Carrier, "operadora.config", 91},
};

using SectionWriter = void (*)(const ReportContext&, ReportSink&);
constexpr SectionWriter kSectionsInOrder[] = {
    WriteTrunksSection, WriteTrunkGroupsSection, WriteExtensionsSection,
    WriteGroupsSection, WriteGeneralSection,     WriteCarrierSection,
};

} // namespace

const ReportDefinition& ReportDefinitionOf(ReportKind kind) {
    for (const ReportDefinition& report : kReports)
        if (report.kind == kind) return report;
    return kReports[0];
}

void WriteReport(const ReportContext& window, ReportSink& file, ReportKind kind) {
    switch (kind) {
    case ReportKind::Trunks:
        WriteTrunksSection(window, file);
        return;
    case ReportKind::TrunkGroups:
        WriteTrunkGroupsSection(window, file);
        return;
    case ReportKind::Extensions:
        WriteExtensionsSection(window, file);
        return;
    case ReportKind::Groups:
        WriteGroupsSection(window, file);
        return;
    case ReportKind::General:
        WriteGeneralSection(window, file);
        return;
    case ReportKind::Carrier:
        WriteCarrierSection(window, file);
        return;
    case ReportKind::Full:
        break;
    }
    WriteReportText(file, Relat(window, 134) + kEmptyLine);
    for (SectionWriter section : kSectionsInOrder) section(window, file);
}

QByteArray BuildReportText(const ReportContext& window, ReportKind kind) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ReportSink sink(buffer);
    WriteReport(window, sink, kind);
    return bytes;
}

} // namespace rudavi
