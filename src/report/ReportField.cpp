#include "report/ReportField.h"

#include <initializer_list>

namespace rudavi {

namespace {

// The value words of the report, by the image value they stand for.
// lang-texts: Config 0..24, 27, 28, 30, 31, 34..66, 68..75, 83..86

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
constexpr std::initializer_list<Word> kRoutingExclusive = {{0, 75}, {1, 74}};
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
    if (c.Model() == 72) return window.GetLangText(log == 0 ? 64 : 86, LangSection::Config);
    QString out;
    if (c.GetDacOutput() != 0) out += window.GetLangText(65, LangSection::Config) + u' ';
    if (log == 1) out += window.GetLangText(66, LangSection::Config);
    return out;
}

QString DecimalOrDashes(int v) {
    return v == PabxConfig::kNone ? QStringLiteral("---") : QString::number(v);
}

} // namespace

QString FormatReportField(const ReportContext& window, ReportFieldId fieldId, int index) {
    const PabxConfig& c = window.Config();
    // The call-distribution fields pack a group and a service into the index.
    const int group = index / 16;
    const int service = index % 16;

    switch (fieldId) {
    // --- trunks (index: trunk) ---
    case 0:
        return ConfigWord(window, c.GetTrunkEnabled(index), {{0, 0}, {1, 1}});
    case 1: {
        // A trunk on a digital board has no dialling type: the getter's 255 shows as "digital".
        const int type = c.GetTrunkDialType(index);
        return type == 0 || type == 1 ? ConfigWord(window, type, {{0, 2}, {1, 3}})
                                      : window.GetLangText(4, LangSection::Config);
    }
    case 2:
        return ConfigWord(window, c.GetTrunkBcc(index), kClearNoSetYes);
    case 3:
        return ConfigWord(window, c.GetTrunkCallerId(index), kClearNoSetYes);
    case 4:
        return c.TrunkGroupOfTrunkText(index);

    // --- trunk groups (index: trunk group) ---
    case 5:
        return c.GetTrunkGroupDayAttendantText(index);
    case 6:
        return c.GetTrunkGroupDayAlternateText(index, 0);
    case 7:
        return c.GetTrunkGroupDayAlternateText(index, 1);
    case 8:
        return c.GetTrunkGroupNightAttendantText(index);
    case 9:
        return c.GetTrunkGroupNightAlternateText(index);
    case 10:
        return ConfigWord(window, c.GetTrunkGroupDirection(index), {{0, 19}, {1, 20}, {2, 21}});
    // The answer field holds two bits: bit 1 DISA, bit 0 pre-answer message.
    case 11:
        return ConfigWord(window, c.GetTrunkGroupDayAnswerMode(index), {{0, 5}, {1, 5}, {2, 6}, {3, 6}});
    case 12:
        return ConfigWord(window, c.GetTrunkGroupNightAnswerMode(index), {{0, 5}, {1, 5}, {2, 6}, {3, 6}});
    case 13:
        return ConfigWord(window, c.GetTrunkGroupDayPreAnswer(index), {{0, 5}, {2, 5}, {1, 6}, {3, 6}});
    case 14:
        return ConfigWord(window, c.GetTrunkGroupNightPreAnswer(index), {{0, 5}, {2, 5}, {1, 6}, {3, 6}});
    case 15:
        return ConfigWord(window, c.GetTrunkGroupVia0(index), kClearOnSetOff);
    case 16:
        return ConfigWord(window, c.GetTrunkGroupFlag1(index), kClearOffSetOn);
    case 17:
        return ConfigWord(window, c.GetTrunkGroupPolarityReversal(index), kClearOffSetOn);
    // The hold field holds two bits: bit 0 external music, bit 1 institutional message; the hold
    // tone plays only when neither is chosen.
    case 18:
        return ConfigWord(window, c.GetTrunkGroupHoldMode(index), {{0, 6}, {1, 5}, {2, 5}, {3, 5}});
    case 19:
        return ConfigWord(window, c.GetTrunkGroupHoldMusic(index), {{0, 5}, {2, 5}, {1, 6}, {3, 6}});
    case 20:
        return ConfigWord(window, c.GetTrunkGroupHoldMessage(index), {{0, 5}, {1, 5}, {2, 6}, {3, 6}});

    // --- extensions (index: extension slot) ---
    case 21:
        return c.GetExtensionGroupText(index);
    case 22:
        // The number of the code equal to the index, as the plan stores it (no renumbering).
        return c.CodeToNumberText(index, false);
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
        return CategoryText(window, c.GetExtensionDayCategoryDisabled(index),
                            c.GetExtensionDayCategory(index, fieldId - 23));
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
        return CategoryText(window, c.GetExtensionNightCategoryDisabled(index),
                            c.GetExtensionNightCategory(index, fieldId - 34));
    case 45:
        return ConfigWord(window, c.GetExtensionCallerId(index), kClearNoSetYes);
    case 46:
        return ConfigWord(window, c.GetExtensionHoldTone(index), kClearOnSetOff);
    case 47:
        return ConfigWord(window, c.GetExtensionHotLine(index), {{0, 8}, {1, 17}, {2, 84}, {3, 18}});
    case 48:
        return ConfigWord(window, c.GetExtensionVoiceMail(index), kClearOffSetOn);
    case 49: {
        const int ring = c.GetExtensionInternalRing(index);
        return ring == 0 ? QStringLiteral("1") : ring == 1 ? QStringLiteral("2") : Dashes();
    }
    case 50:
        return ConfigWord(window, c.GetExtensionDdrWait(index), kClearYesSetNo);
    case 51:
        return ConfigWord(window, c.GetExtensionTiming(index), kClearNoSetYes);
    case 52:
        return ConfigWord(window, c.GetExtensionIntrusion(index), {{0, 8}, {2, 13}, {3, 14}});
    case 53:
        return ConfigWord(window, c.GetExtensionReceivesIntrusion(index), kClearOnSetOff);
    case 54:
        return ConfigWord(window, c.GetExtensionFlash(index), {{0, 15}, {1, 16}});

    // --- hunt groups (index: hunt group) ---
    case 55:
        return c.GetGroupOverflowText(index);
    case 56:
        return ConfigWord(window, c.GetGroupTransferReturn(index), {{0, 22}, {1, 23}, {2, 8}});
    case 57:
        return ConfigWord(window, c.GetGroupMode(index), {{0, 27}, {1, 28}});
    case 58:
        return c.GetDacGroupSupervisorText(index, 0);
    case 59:
        return ConfigWord(window, c.GetGroupPickup(index), {{0, 30}, {1, 31}});

    // --- call distribution (index: group x 16 + service) ---
    case kFieldDacGroupMode:
        return DecimalOrDashes(c.GetDacGroupMode(group, service));
    case kFieldDacSupervisor:
        return c.GetDacGroupSupervisorText(group, service);
    case kFieldDacMessage:
        return c.GetDacGroupMessageText(group, service);
    case kFieldDacNightMessage:
        return c.GetDacGroupNightMessageText(group, service);
    case kFieldDacPreAnswerMessage:
        return c.GetDacGroupPreAnswerMessageText(group, service);
    case kFieldDacInstitutionalMessage:
        return c.GetDacGroupInstitutionalMessageText(group, service);
    case kFieldDacGeneralKey:
        return QString::number(c.GetDacGroupGeneralKey(group, service));
    case kFieldDacPriority:
        return c.GetDacGroupPriorityText(group, service);
    case kFieldDacWaitTime:
        return c.GetDacGroupWaitTimeText(group, service);
    case kFieldDacDefaultPa:
        return ConfigWord(window, c.GetDacGroupDefaultPa(group, service), kClearOffSetOn);
    case kFieldDacFaxDetection:
        return ConfigWord(window, c.GetDacGroupFaxDetection(group, service), kClearOffSetOn);
    case kFieldDacServiceNumber:
        return c.GetDacGroupServiceNumberText(group, service);
    case kFieldDacServiceMessage:
        return c.GetDacGroupServiceMessageText(group, service);
    case kFieldDacServiceDigits:
        return c.GetDacGroupServiceDigitsText(group, service);
    case kFieldDacServicePriority:
        return ConfigWord(window, c.GetDacGroupServicePriority(group, service), kClearOnSetOff);

    // --- phone books of the groups (id 75 + group; index: entry 0..9) ---
    case 75:
    case 76:
    case 77:
    case 78:
    case 79:
    case 80:
    case 81:
    case 82:
    case 83:
    case 84:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
        return RemoveSpaces(c.GetGroupAgendaNumberText(fieldId - 75, index));

    // --- boards and digital trunk boards (index: board slot, or E1 board) ---
    case 90:
        return BoardText(window, c.BoardType(index));
    case 91:
        return ConfigWord(window, c.GetDigitalTrunkLineSignalling(index, 1), kSignallingLine);
    case 92:
        return ConfigWord(window, c.GetDigitalTrunkLineSignalling(index, 0), kSignallingLine);
    case 93:
        return ConfigWord(window, c.GetDigitalTrunkRegisterSignalling(index, 1), kSignallingRegister);
    case 94:
        return ConfigWord(window, c.GetDigitalTrunkRegisterSignalling(index, 0), kSignallingRegister);
    case 95: {
        const int digits = c.GetDigitalTrunkDigitCount(index);
        return digits == 3 || digits == 4 ? QString::number(digits) : Dashes();
    }
    case 96:
        // Index: board x 16 + base.
        return ChannelList(c.DigitalChannelMask(group, service));
    case 97:
        return ConfigWord(window, c.GetDigitalTrunkDdr(index), kClearNoSetYes);
    case 98:
        return ConfigWord(window, c.GetDigitalTrunkCallerId(index), kClearNoSetYes);

    // --- options of the exchange (no index) ---
    case 99:
        return ConfigWord(window, c.GetModemEnabled(), {{0, 42}, {1, 43}});
    case 100:
        return RelayText(window);
    case 101:
        return ConfigWord(window, c.GetBillingFullLock(), {{0, 51}, {1, 52}});
    case 102:
        return ConfigWord(window, c.GetIncomingBilling(), {{0, 53}, {1, 54}});
    case 103:
        return ConfigWord(window, c.GetSerialOutput(), {{0, 55}, {1, 56}, {2, 57}});
    case 104:
        return ConfigWord(window, c.GetCollisionProtection(), {{0, 58}, {1, 59}});
    case 105:
        return ConfigWord(window, c.GetNoDefaultMessages(), {{0, 60}, {1, 61}});
    case 106:
        return ConfigWord(window, c.IsTrexecOn(), {{0, 62}, {1, 63}});
    case 107:
        return SerialOutputsText(window);
    case 108:
        return ConfigWord(window, c.IsNightService(), {{0, 68}, {1, 69}});
    case 109:
        return ConfigWord(window, c.GetAutoServiceMode(), {{0, 70}, {1, 71}});

    // --- carrier routing (index: cellular route where one is named) ---
    case 110:
        return ConfigWord(window, c.IsRoutingEnabled(), kRoutingOn);
    case 111:
        return ConfigWord(window, c.IsRoutingExclusive(), kRoutingExclusive);
    case 112:
        return ConfigWord(window, c.IsCellLocalEnabled(index), kRoutingOn);
    case 113:
        return ConfigWord(window, c.IsCellLocalExclusive(index), kRoutingExclusive);
    case 114:
        return ConfigWord(window, c.IsCellDddEnabled(index), kRoutingOn);
    case 115:
        return ConfigWord(window, c.IsCellDddExclusive(index), kRoutingExclusive);

    // --- late additions ---
    case 116:
        return c.GetExtensionOutGroupText(index);
    case 117:
        return ConfigWord(window, c.GetExtensionBcc(index), kClearOffSetOn);
    case 118:
        return ConfigWord(window, c.GetExtensionReceivesDdr(index), kClearYesSetNo);
    case 119:
        return ConfigWord(window, c.GetDigitalTrunkOwnGroup(index), kClearOffSetOn);
    case 120:
        return c.GetOutGroupTimeLimitText(index);
    case 121:
        return c.GetDialOption() ? window.GetLangText(132, LangSection::Relat)
                                 : window.GetLangText(133, LangSection::Relat);
    default:
        return Dashes();
    }
}

QString RemoveSpaces(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c != u' ') out += c;
    return out;
}

} // namespace rudavi
