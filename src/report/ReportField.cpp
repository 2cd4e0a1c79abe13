#include "report/ReportField.h"

#include "config/DacRecords.h"

#include <array>
#include <initializer_list>

namespace rudavi {

namespace {

// The value words of the report, by the image value they stand for.
// lang-texts: Config 0..24, 27, 28, 30, 31, 34..66, 68..75, 83..87

QString Dashes() {
    return QStringLiteral("------");
}

struct Word {
    int value;
    int key; // of section Config
};

// The word for a value; "------" for a value the field does not define.
QString ConfigWord(const ReportContext& window, int value, std::initializer_list<Word> words) {
    for (const Word& word : words)
        if (word.value == value) return window.GetLangText(word.key, LangSection::Config);
    return Dashes();
}

// Single bits. The language file has two pairs of "yes" / "no": Config 6 / 5 and Config 7 / 8. Which
// value of a bit means "yes" depends on the field: several bits of the exchange are stored negated (a
// set bit switches a facility off, such as "no hold tone" or "refuses intrusion").
constexpr std::initializer_list<Word> kClearNoSetYes = {{0, 5}, {1, 6}};
constexpr std::initializer_list<Word> kClearYesSetNo = {{0, 6}, {1, 5}};
constexpr std::initializer_list<Word> kClearOnSetOff = {{0, 7}, {1, 8}};
constexpr std::initializer_list<Word> kClearOffSetOn = {{0, 8}, {1, 7}};
constexpr std::initializer_list<Word> kCategories = {{0, 9}, {1, 10}, {2, 11}, {3, 12}};
constexpr std::initializer_list<Word> kRoutingOn = {{0, 73}, {1, 72}};
// The way out of a routing is read as the routing dialogs set it: bit set, "Preferencial". (The image's
// own map calls these bits "exclusive"; the installer chose what the dialogs named, so the report says
// that.)
constexpr std::initializer_list<Word> kRoutingPreferential = {{0, 74}, {1, 75}};
constexpr std::initializer_list<Word> kSignallingLine = {{0, 38}, {2, 39}};
constexpr std::initializer_list<Word> kSignallingRegister = {{0, 40}, {1, 41}};

// The category of an extension towards one trunk group: R, SR, SP or P, or the word for a category
// grid that is switched off (then no category applies, whatever the bits hold).
QString CategoryText(const ReportContext& window, int gridOff, int category) {
    if (gridOff != 0) return window.GetLangText(85, LangSection::Config);
    return ConfigWord(window, category, kCategories);
}

// Board types: the word of the board's kind, alone or followed directly by its size.
struct BoardName {
    int key; // of section Config; -1 for a type the report does not name
    const char* size;
};
constexpr BoardName kBoardNames[16] = {
    {34, ""},   // 0 no board
    {23, "8"},  // 1 eight extensions
    {24, "8"},  // 2 eight trunks
    {24, "4"},  // 3 four trunks
    {36, ""},   // 4 digital board with one E1 interface
    {35, ""},   // 5 sixteen extensions
    {37, ""},   // 6 digital board with two E1 interfaces
    {-1, ""},   // 7 a digital board no slot offers
    {23, "12"}, // 8 twelve extensions
    {24, "2"},  // 9 two trunks
    {23, "4"},  // 10..13: the fixed positions of the model 72
    {23, "6"},  //
    {23, "10"}, //
    {24, "6"},  //
    {-1, ""},   // 14, 15 not used
    {-1, ""},   //
};

QString BoardText(const ReportContext& window, int type) {
    if (type < 0 || type >= 16 || kBoardNames[type].key < 0) return Dashes();
    const BoardName& name = kBoardNames[type];
    return window.GetLangText(name.key, LangSection::Config) + QLatin1String(name.size);
}

// The channels of one base of a digital trunk: bit n - 1 of the mask is channel n (1..30).
QString ChannelList(uint32_t mask) {
    QString out;
    for (int n = 1; n <= 30; ++n)
        if (mask & (1u << (n - 1))) out += QString::number(n) + u' ';
    return out;
}

// What drives the relay output: an extension's or a group's ringing, one of five fixed modes just
// above the extension range, or nothing.
QString RelayText(const ReportContext& window) {
    const PabxConfig& c = window.Config();
    const int v = c.GetRelayActivation();
    const int extensions = c.ExtensionCount();
    const int firstGroup = c.FirstGroupCode();
    static constexpr int kFixedModeKeys[5] = {44, 45, 46, 47, 83};
    if (v >= extensions && v < extensions + 5)
        return window.GetLangText(kFixedModeKeys[v - extensions], LangSection::Config);
    if (v == PabxConfig::kNone) return window.GetLangText(48, LangSection::Config);
    if (v < extensions) return window.GetLangText(49, LangSection::Config) + u' ' + c.ExtensionNumberText(v);
    if (v >= firstGroup && v < firstGroup + c.GroupCount())
        return window.GetLangText(50, LangSection::Config) + u' ' + QString::number(v - firstGroup);
    return QStringLiteral(" ");
}

// The optional serial outputs. The model 72 has no "Dac" output: it shows one of two words for its
// "Log" bit and never the Dac bit, which may still be set in an image made for another model.
QString SerialOutputsText(const ReportContext& window) {
    const PabxConfig& c = window.Config();
    const int log = c.GetLogOutput();
    if (IsModel72(c.Model())) return window.GetLangText(log == 0 ? 64 : 86, LangSection::Config);
    QString out;
    if (c.GetDacOutput() != 0) out += window.GetLangText(65, LangSection::Config) + u' ';
    if (log == 1) out += window.GetLangText(66, LangSection::Config);
    return out;
}

QString DecimalOrDashes(int v) {
    return v == PabxConfig::kNone ? QStringLiteral("---") : QString::number(v);
}

// One field to format: the report's context and image, the field's id and its index.
struct Field {
    const ReportContext& window;
    const PabxConfig& config;
    ReportFieldId id;
    int index;
    // The call-distribution fields pack a group and a service into the index, the channel list a
    // digital board and a base.
    int Group() const { return index / 16; }
    int Service() const { return index % 16; }
};

// How a hunt group hunts. A group served by call distribution takes its calls to the extension free the
// longest where the same bit of another group picks the highest free extension: the groups editor names
// the choice by the group's service, and so does the report.
QString HuntModeText(const ReportContext& window, int x) {
    const PabxConfig& c = window.Config();
    const int mode = c.GetGroupMode(x);
    const bool distributed = !IsModel72(c.Model()) && GroupDacRecord(c, x) >= 0;
    return ConfigWord(window, mode, {{0, 27}, {1, distributed ? 87 : 28}});
}

// The supervisor of the call distribution of hunt group x: that of the record the group holds (the
// none text of a record out of range when it holds none).
QString GroupSupervisorText(const PabxConfig& c, int x) {
    const int d = GroupDacRecord(c, x);
    return c.GetDacGroupSupervisorText(d >= 0 ? d : PabxConfig::kNone, 0);
}

// The day category towards trunk group id - 23.
QString DayCategory(const Field& f) {
    return CategoryText(f.window, f.config.GetExtensionDayCategoryDisabled(f.index),
                        f.config.GetExtensionDayCategory(f.index, f.id - 23));
}

// The night category towards trunk group id - 34.
QString NightCategory(const Field& f) {
    return CategoryText(f.window, f.config.GetExtensionNightCategoryDisabled(f.index),
                        f.config.GetExtensionNightCategory(f.index, f.id - 34));
}

// An entry of the phone book of group id - 75.
QString GroupAgendaEntry(const Field& f) {
    return RemoveSpaces(f.config.GetGroupAgendaNumberText(f.id - 75, f.index));
}

struct FieldRow {
    ReportFieldId id;
    QString (*text)(const Field&);
};

// Every field of the report, one row per id, in id order.
constexpr std::array<FieldRow, kReportFieldCount> kFields{{
    // --- trunks (index: trunk) ---
    {0,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetTrunkEnabled(f.index), {{0, 0}, {1, 1}});
     }},
    {1,
     [](const Field& f) {
         // A trunk on a digital board has no dialling type: the getter's 255 shows as "digital".
         const int type = f.config.GetTrunkDialType(f.index);
         return type == 0 || type == 1 ? ConfigWord(f.window, type, {{0, 2}, {1, 3}})
                                       : f.window.GetLangText(4, LangSection::Config);
     }},
    {2, [](const Field& f) { return ConfigWord(f.window, f.config.GetTrunkBcc(f.index), kClearNoSetYes); }},
    {3,
     [](const Field& f) { return ConfigWord(f.window, f.config.GetTrunkCallerId(f.index), kClearNoSetYes); }},
    {4, [](const Field& f) { return f.config.TrunkGroupOfTrunkText(f.index); }},
    // --- trunk groups (index: trunk group) ---
    {5, [](const Field& f) { return f.config.GetTrunkGroupDayAttendantText(f.index); }},
    {6, [](const Field& f) { return f.config.GetTrunkGroupDayAlternateText(f.index, 0); }},
    {7, [](const Field& f) { return f.config.GetTrunkGroupDayAlternateText(f.index, 1); }},
    {8, [](const Field& f) { return f.config.GetTrunkGroupNightAttendantText(f.index); }},
    {9, [](const Field& f) { return f.config.GetTrunkGroupNightAlternateText(f.index); }},
    {10,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetTrunkGroupDirection(f.index), {{0, 19}, {1, 20}, {2, 21}});
     }},
    // The answer field holds two bits: bit 1 DISA, bit 0 pre-answer message.
    {11,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetTrunkGroupDayAnswerMode(f.index),
                           {{0, 5}, {1, 5}, {2, 6}, {3, 6}});
     }},
    {12,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetTrunkGroupNightAnswerMode(f.index),
                           {{0, 5}, {1, 5}, {2, 6}, {3, 6}});
     }},
    {13,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetTrunkGroupDayPreAnswer(f.index),
                           {{0, 5}, {2, 5}, {1, 6}, {3, 6}});
     }},
    {14,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetTrunkGroupNightPreAnswer(f.index),
                           {{0, 5}, {2, 5}, {1, 6}, {3, 6}});
     }},
    {15,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetTrunkGroupVia0(f.index), kClearOnSetOff);
     }},
    {16,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetTrunkGroupFlag1(f.index), kClearOffSetOn);
     }},
    {17,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetTrunkGroupPolarityReversal(f.index), kClearOffSetOn);
     }},
    // The hold field holds two bits: bit 0 external music, bit 1 institutional message; the hold
    // tone plays only when neither is chosen.
    {18,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetTrunkGroupHoldMode(f.index),
                           {{0, 6}, {1, 5}, {2, 5}, {3, 5}});
     }},
    {19,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetTrunkGroupHoldMusic(f.index),
                           {{0, 5}, {2, 5}, {1, 6}, {3, 6}});
     }},
    {20,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetTrunkGroupHoldMessage(f.index),
                           {{0, 5}, {1, 5}, {2, 6}, {3, 6}});
     }},
    // --- extensions (index: extension slot) ---
    {21, [](const Field& f) { return f.config.GetExtensionGroupText(f.index); }},
    {22,
     [](const Field& f) {
         // The number of the code equal to the index, as the plan stores it (no renumbering).
         return f.config.CodeToNumberText(f.index, false);
     }},
    {23, &DayCategory},
    {24, &DayCategory},
    {25, &DayCategory},
    {26, &DayCategory},
    {27, &DayCategory},
    {28, &DayCategory},
    {29, &DayCategory},
    {30, &DayCategory},
    {31, &DayCategory},
    {32, &DayCategory},
    {33, &DayCategory},
    {34, &NightCategory},
    {35, &NightCategory},
    {36, &NightCategory},
    {37, &NightCategory},
    {38, &NightCategory},
    {39, &NightCategory},
    {40, &NightCategory},
    {41, &NightCategory},
    {42, &NightCategory},
    {43, &NightCategory},
    {44, &NightCategory},
    {45,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetExtensionCallerId(f.index), kClearNoSetYes);
     }},
    {46,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetExtensionHoldTone(f.index), kClearOnSetOff);
     }},
    {47,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetExtensionHotLine(f.index),
                           {{0, 8}, {1, 17}, {2, 84}, {3, 18}});
     }},
    {48,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetExtensionVoiceMail(f.index), kClearOffSetOn);
     }},
    {49,
     [](const Field& f) {
         const int ring = f.config.GetExtensionInternalRing(f.index);
         return ring == 0 ? QStringLiteral("1") : ring == 1 ? QStringLiteral("2") : Dashes();
     }},
    {50,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetExtensionDdrWait(f.index), kClearYesSetNo);
     }},
    {51,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetExtensionTiming(f.index), kClearNoSetYes);
     }},
    {52,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetExtensionIntrusion(f.index), {{0, 8}, {2, 13}, {3, 14}});
     }},
    {53,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetExtensionReceivesIntrusion(f.index), kClearOnSetOff);
     }},
    {54,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetExtensionFlash(f.index), {{0, 15}, {1, 16}});
     }},
    // --- hunt groups (index: hunt group) ---
    {55, [](const Field& f) { return f.config.GetGroupOverflowText(f.index); }},
    {56,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetGroupTransferReturn(f.index), {{0, 22}, {1, 23}, {2, 8}});
     }},
    {57, [](const Field& f) { return HuntModeText(f.window, f.index); }},
    {58, [](const Field& f) { return GroupSupervisorText(f.config, f.index); }},
    {59,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetGroupPickup(f.index), {{0, 30}, {1, 31}});
     }},
    // --- call distribution (index: group x 16 + service) ---
    {kFieldDacGroupMode,
     // Byte +24 of the record: the hunt group it serves, as the groups editor allots the records.
     [](const Field& f) { return DecimalOrDashes(f.config.GetDacGroupOwner(f.Group(), f.Service())); }},
    {kFieldDacSupervisor,
     [](const Field& f) { return f.config.GetDacGroupSupervisorText(f.Group(), f.Service()); }},
    {kFieldDacMessage,
     [](const Field& f) { return f.config.GetDacGroupMessageText(f.Group(), f.Service()); }},
    {kFieldDacNightMessage,
     [](const Field& f) { return f.config.GetDacGroupNightMessageText(f.Group(), f.Service()); }},
    {kFieldDacPreAnswerMessage,
     [](const Field& f) { return f.config.GetDacGroupPreAnswerMessageText(f.Group(), f.Service()); }},
    {kFieldDacInstitutionalMessage,
     [](const Field& f) { return f.config.GetDacGroupInstitutionalMessageText(f.Group(), f.Service()); }},
    {kFieldDacGeneralKey,
     [](const Field& f) { return f.config.GetDacGroupGeneralKeyText(f.Group(), f.Service()); }},
    {kFieldDacPriority,
     [](const Field& f) { return f.config.GetDacGroupPriorityText(f.Group(), f.Service()); }},
    {kFieldDacWaitTime,
     [](const Field& f) { return f.config.GetDacGroupWaitTimeText(f.Group(), f.Service()); }},
    {kFieldDacDefaultPa,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetDacGroupDefaultPa(f.Group(), f.Service()), kClearOffSetOn);
     }},
    {kFieldDacFaxDetection,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetDacGroupFaxDetection(f.Group(), f.Service()),
                           kClearOffSetOn);
     }},
    {kFieldDacServiceNumber,
     [](const Field& f) { return f.config.GetDacGroupServiceNumberText(f.Group(), f.Service()); }},
    {kFieldDacServiceMessage,
     [](const Field& f) { return f.config.GetDacGroupServiceMessageText(f.Group(), f.Service()); }},
    {kFieldDacServiceDigits,
     [](const Field& f) { return f.config.GetDacGroupServiceDigitsText(f.Group(), f.Service()); }},
    {kFieldDacServicePriority,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetDacGroupServicePriority(f.Group(), f.Service()),
                           kClearOnSetOff);
     }},
    // --- phone books of the groups (id 75 + group; index: entry 0..9) ---
    {75, &GroupAgendaEntry},
    {76, &GroupAgendaEntry},
    {77, &GroupAgendaEntry},
    {78, &GroupAgendaEntry},
    {79, &GroupAgendaEntry},
    {80, &GroupAgendaEntry},
    {81, &GroupAgendaEntry},
    {82, &GroupAgendaEntry},
    {83, &GroupAgendaEntry},
    {84, &GroupAgendaEntry},
    {85, &GroupAgendaEntry},
    {86, &GroupAgendaEntry},
    {87, &GroupAgendaEntry},
    {88, &GroupAgendaEntry},
    {89, &GroupAgendaEntry},
    // --- boards and digital trunk boards (index: board slot, or E1 board) ---
    {90, [](const Field& f) { return BoardText(f.window, f.config.BoardType(f.index)); }},
    {91,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetDigitalTrunkLineSignalling(f.index, 1), kSignallingLine);
     }},
    {92,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetDigitalTrunkLineSignalling(f.index, 0), kSignallingLine);
     }},
    {93,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetDigitalTrunkRegisterSignalling(f.index, 1),
                           kSignallingRegister);
     }},
    {94,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetDigitalTrunkRegisterSignalling(f.index, 0),
                           kSignallingRegister);
     }},
    {95,
     [](const Field& f) {
         // The E1 dialog reads every count but 4 as 3 digits.
         if (f.index < 0 || f.index > 1) return Dashes();
         return f.config.GetDigitalTrunkDigitCount(f.index) == 4 ? QStringLiteral("4") : QStringLiteral("3");
     }},
    {96,
     [](const Field& f) {
         // Index: board x 16 + base.
         return ChannelList(f.config.DigitalChannelMask(f.Group(), f.Service()));
     }},
    {97,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetDigitalTrunkDdr(f.index), kClearNoSetYes);
     }},
    {98,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetDigitalTrunkCallerId(f.index), kClearNoSetYes);
     }},
    // --- options of the exchange (no index) ---
    {99,
     [](const Field& f) {
         // Bit 7 as the options dialog sets it: set, the modem is switched off.
         return ConfigWord(f.window, f.config.GetModemDisabled(), {{0, 42}, {1, 43}});
     }},
    {100, [](const Field& f) { return RelayText(f.window); }},
    {101,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetBillingFullLock(), {{0, 51}, {1, 52}});
     }},
    {102,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetIncomingBilling(), {{0, 53}, {1, 54}});
     }},
    {103,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetSerialOutput(), {{0, 55}, {1, 56}, {2, 57}});
     }},
    {104,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetCollisionProtection(), {{0, 58}, {1, 59}});
     }},
    {105,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetNoDefaultMessages(), {{0, 60}, {1, 61}});
     }},
    {106,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.IsTrexecOn(), {{0, 62}, {1, 63}});
     }},
    {107, [](const Field& f) { return SerialOutputsText(f.window); }},
    {108,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.IsNightService(), {{0, 68}, {1, 69}});
     }},
    {109,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetAutoServiceMode(), {{0, 70}, {1, 71}});
     }},
    // --- carrier routing (index: cellular route where one is named) ---
    {110, [](const Field& f) { return ConfigWord(f.window, f.config.IsRoutingEnabled(), kRoutingOn); }},
    {111,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.IsRoutingPreferential(), kRoutingPreferential);
     }},
    {112,
     [](const Field& f) { return ConfigWord(f.window, f.config.IsCellLocalEnabled(f.index), kRoutingOn); }},
    {113,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.IsCellLocalPreferential(f.index), kRoutingPreferential);
     }},
    {114,
     [](const Field& f) { return ConfigWord(f.window, f.config.IsCellDddEnabled(f.index), kRoutingOn); }},
    {115,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.IsCellDddPreferential(f.index), kRoutingPreferential);
     }},
    // --- late additions ---
    {116, [](const Field& f) { return f.config.GetExtensionOutGroupText(f.index); }},
    {117,
     [](const Field& f) { return ConfigWord(f.window, f.config.GetExtensionBcc(f.index), kClearOffSetOn); }},
    {118,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetExtensionReceivesDdr(f.index), kClearYesSetNo);
     }},
    {119,
     [](const Field& f) {
         return ConfigWord(f.window, f.config.GetDigitalTrunkOwnGroup(f.index), kClearOffSetOn);
     }},
    {120, [](const Field& f) { return f.config.GetOutGroupTimeLimitText(f.index); }},
    {121,
     [](const Field& f) {
         return f.config.GetDialOption() ? f.window.GetLangText(132, LangSection::Relat)
                                         : f.window.GetLangText(133, LangSection::Relat);
     }},
}};

constexpr bool RowsInIdOrder() {
    for (int i = 0; i < kReportFieldCount; ++i)
        if (kFields[i].id != i) return false;
    return true;
}
static_assert(RowsInIdOrder(), "the report's field table is indexed by the field id");

} // namespace

QString FormatReportField(const ReportContext& window, ReportFieldId fieldId, int index) {
    if (fieldId < 0 || fieldId >= kReportFieldCount) return Dashes();
    return kFields[fieldId].text(Field{window, window.Config(), fieldId, index});
}

QString RemoveSpaces(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c != u' ') out += c;
    return out;
}

} // namespace rudavi
