// PabxConfig: extension records, outgoing groups, hunt groups, call-distribution records and the
// phone book of the groups.
#include "config/PabxConfig.h"

#include "config/PabxConfigText.h"

#include <QStringList>

namespace rudavi {

using namespace layout;

namespace {

// Each record accessor checks its index with the matching Ok helper before it computes an address,
// so an out-of-range index never reaches the image. ExAt puts field f of extension e at
// kExtensions + kExtensionSize * e + f, so extension 2 starts 2 * kExtensionSize bytes past
// kExtensions.
bool ExOk(int e) {
    return e >= 0 && e < kExtensionMax;
}
int ExAt(int e, int field) {
    return kExtensions + kExtensionSize * e + field;
}

bool OgOk(int k) {
    return k >= 0 && k < kOutGroupMax;
}
// Outgoing-group, hunt-group and call-distribution records use the same base-plus-stride scheme as
// the extensions, each with its own base and record size.
int OgAt(int k, int field) {
    return kOutGroups + kOutGroupSize * k + field;
}

bool HgOk(int x) {
    return x >= 0 && x < kHuntGroupMax;
}
int HgAt(int x, int field) {
    return kHuntGroups + kHuntGroupSize * x + field;
}

// The service index j is checked here too, so every call-distribution accessor refuses a bad j,
// even when the field it touches does not depend on j.
bool DacOk(int d, int j) {
    return d >= 0 && d < kDacRecordMax && j >= 0 && j < kDacServiceMax;
}
int DacAt(int d, int field) {
    return kDacRecords + kDacRecordSize * d + field;
}

bool AgendaOk(int x, int n) {
    return x >= 0 && x < kAgendaGroupMax && n >= 0 && n < kAgendaEntryMax;
}
// The agenda numbers form one bit stream. Entry n of group x starts kAgendaEntryBits * n bits
// after the start of group x, and each pair code takes the next kAgendaPairBits bits.
int AgendaBit(int x, int n, int pair) {
    return kAgendaGroupBits * x + kAgendaEntryBits * n + kAgendaPairBits * pair;
}
int AgendaAddressAt(int x, int n) {
    // Each group entry owns four consecutive address bytes, laid out group by group and then entry
    // by entry.
    return kAgendaAddresses + 4 * (kAgendaEntryMax * x + n);
}

// Trunk groups 0..10 own two category bits each in three bytes; bits 6-7 of the third byte are the
// grid switch and a spare bit, so trunk group 11 does not exist here.
bool CategoryOk(int e, int g) {
    // A category is addressed as byte g / 4 at shift 2 * (g % 4), so trunk group 5 lands in the
    // second byte at bits 2-3.
    return ExOk(e) && g >= 0 && g < kTrunkGroupMax;
}

} // namespace

// --- extensions -----------------------------------------------------------------------------------------

void PabxConfig::SetExtensionGroup(int e, int group) {
    // The record's group byte holds two nibbles: the group in the low nibble and the outgoing
    // group in the high nibble, so these two setters never disturb each other.
    if (ExOk(e)) SetNibble(image_, ExAt(e, kExGroups), false, group);
}
void PabxConfig::SetExtensionOutGroup(int e, int group) {
    if (ExOk(e)) SetNibble(image_, ExAt(e, kExGroups), true, group);
}
uint8_t PabxConfig::GetExtensionGroup(int e) const {
    return ExOk(e) ? GetNibble(image_, ExAt(e, kExGroups), false) : kNone;
}
uint8_t PabxConfig::GetExtensionOutGroup(int e) const {
    return ExOk(e) ? GetNibble(image_, ExAt(e, kExGroups), true) : kNone;
}
// Both kNone (a bad index) and a stored 15 read as no group and show as dashes.
QString PabxConfig::GetExtensionGroupText(int e) const {
    const uint8_t group = GetExtensionGroup(e);
    return group == kNone || group == 15 ? text::Dashes3() : QString::number(group);
}
QString PabxConfig::GetExtensionOutGroupText(int e) const {
    const uint8_t group = GetExtensionOutGroup(e);
    return group == kNone || group == 15 ? text::Dashes3() : QString::number(group);
}

void PabxConfig::SetExtensionDayCategory(int e, int g, int category) {
    if (CategoryOk(e, g)) SetBits(image_, ExAt(e, kExDayCategories + g / 4), 2 * (g % 4), 2, category);
}
void PabxConfig::SetExtensionNightCategory(int e, int g, int category) {
    if (CategoryOk(e, g)) SetBits(image_, ExAt(e, kExNightCategories + g / 4), 2 * (g % 4), 2, category);
}
uint8_t PabxConfig::GetExtensionDayCategory(int e, int g) const {
    // An invalid extension or trunk group reads as 0, which is the same as a stored category 0.
    return CategoryOk(e, g) ? GetBits(image_, ExAt(e, kExDayCategories + g / 4), 2 * (g % 4), 2) : 0;
}
uint8_t PabxConfig::GetExtensionNightCategory(int e, int g) const {
    return CategoryOk(e, g) ? GetBits(image_, ExAt(e, kExNightCategories + g / 4), 2 * (g % 4), 2) : 0;
}
void PabxConfig::SetExtensionDayCategoryDisabled(int e, int v) {
    // The grid switch is one bit of the third category byte, which it shares with the bits of
    // trunk groups 8 to 10.
    if (ExOk(e)) SetBit(image_, ExAt(e, kExDayCategories + 2), kCategoryGridOffBit, v);
}
void PabxConfig::SetExtensionNightCategoryDisabled(int e, int v) {
    if (ExOk(e)) SetBit(image_, ExAt(e, kExNightCategories + 2), kCategoryGridOffBit, v);
}
uint8_t PabxConfig::GetExtensionDayCategoryDisabled(int e) const {
    return ExOk(e) ? GetBit(image_, ExAt(e, kExDayCategories + 2), kCategoryGridOffBit) : 0;
}
uint8_t PabxConfig::GetExtensionNightCategoryDisabled(int e) const {
    return ExOk(e) ? GetBit(image_, ExAt(e, kExNightCategories + 2), kCategoryGridOffBit) : 0;
}

// Each expansion defines a setter and getter pair over one field byte. One-bit fields are written
// with SetBit and wider ones with SetBits, both are read with GetBits, and the getter returns
// kNone for a bad extension.
#define RUDAVI_EXTENSION_BITS(Name, field, shift, width)                                                     \
    void PabxConfig::SetExtension##Name(int e, int v) {                                                      \
        if (!ExOk(e)) return;                                                                                \
        if (width == 1)                                                                                      \
            SetBit(image_, ExAt(e, field), shift, v);                                                        \
        else                                                                                                 \
            SetBits(image_, ExAt(e, field), shift, width, v);                                                \
    }                                                                                                        \
    uint8_t PabxConfig::GetExtension##Name(int e) const {                                                    \
        return ExOk(e) ? GetBits(image_, ExAt(e, field), shift, width) : kNone;                              \
    }

// HotLine is the only two-bit field in this list, at bits 2-3 of the second options byte; every
// other field is a single bit.
RUDAVI_EXTENSION_BITS(InternalRing, kExOptions, 0, 1)
RUDAVI_EXTENSION_BITS(Timing, kExOptions, 1, 1)
RUDAVI_EXTENSION_BITS(ReceivesIntrusion, kExOptions, 3, 1)
RUDAVI_EXTENSION_BITS(HoldTone, kExOptions, 4, 1)
RUDAVI_EXTENSION_BITS(CallerId, kExOptions, 5, 1)
RUDAVI_EXTENSION_BITS(Bcc, kExOptions, 6, 1)
RUDAVI_EXTENSION_BITS(DdrWait, kExOptions, 7, 1)
RUDAVI_EXTENSION_BITS(Flash, kExOptions2, 1, 1)
RUDAVI_EXTENSION_BITS(HotLine, kExOptions2, 2, 2)
RUDAVI_EXTENSION_BITS(ReceivesDdr, kExOptions2, 4, 1)

#undef RUDAVI_EXTENSION_BITS

// Intrusion is one switch (+8 bit 2) and, when on, a choice of warning beep (+9 bit 0 set = no beep):
// 0 none, 2 intrusion without beep, 3 intrusion with beep.
void PabxConfig::SetExtensionIntrusion(int e, int v) {
    // A v of 1, or anything above 3, leaves both bits as they are. Setting 0 clears only the
    // switch and keeps the stored beep choice.
    if (!ExOk(e)) return;
    switch (v) {
    case 0:
        SetBit(image_, ExAt(e, kExOptions), 2, 0);
        break;
    case 2:
        SetBit(image_, ExAt(e, kExOptions), 2, 1);
        SetBit(image_, ExAt(e, kExOptions2), 0, 1);
        break;
    case 3:
        SetBit(image_, ExAt(e, kExOptions), 2, 1);
        SetBit(image_, ExAt(e, kExOptions2), 0, 0);
        break;
    default:
        break; // not a value of the field
    }
}

uint8_t PabxConfig::GetExtensionIntrusion(int e) const {
    if (!ExOk(e)) return kNone;
    if (!GetBit(image_, ExAt(e, kExOptions), 2)) return 0;
    // The beep bit is read inverted: a set bit gives 2 (no beep), a clear bit gives 3.
    return GetBit(image_, ExAt(e, kExOptions2), 0) ? 2 : 3;
}

void PabxConfig::SetExtensionVoiceMail(int e, int v) {
    // Each extension has one bit in a shared bitmap, so extension 13 is byte 1, bit 5. The setter
    // writes on every model; only the getter applies the model check.
    if (ExOk(e)) SetBit(image_, kVoiceMailBitmap + e / 8, e % 8, v);
}

uint8_t PabxConfig::GetExtensionVoiceMail(int e) const {
    // The model 72 has no voice mail.
    if (!ExOk(e) || IsModel72(limits_.model)) return kNone;
    return GetBit(image_, kVoiceMailBitmap + e / 8, e % 8);
}

// --- outgoing groups ------------------------------------------------------------------------------------

// Digit i of prefix j sits in byte 6 * (j / 2) + i of the record, the low nibble for even j.
void PabxConfig::SetOutGroupPrefix(int k, int j, const QString& text) {
    // Every prefix has kOutGroupPrefixDigits digits. A shorter text pads with nibble 0 and extra
    // characters are ignored. Prefixes 2m and 2m+1 share the same bytes, so digit 2 of prefix 3 is
    // the high nibble of byte kOutGroupPrefixDigits + 2.
    if (!OgOk(k) || j < 0 || j >= kOutGroupPrefixMax) return;
    for (int i = 0; i < kOutGroupPrefixDigits; ++i) {
        const uint8_t nibble = i < text.size() ? DigitToNibble(text[i]) : 0;
        SetNibble(image_, OgAt(k, kOutGroupPrefixDigits * (j / 2) + i), j % 2 == 1, nibble);
    }
}

QString PabxConfig::GetOutGroupPrefixText(int k, int j) const {
    // Unlike the setter, reading also refuses groups at or beyond the model's group count.
    if (!OgOk(k) || k >= limits_.groupCount || j < 0 || j >= kOutGroupPrefixMax) return text::Dashes6();
    QString out;
    for (int i = 0; i < kOutGroupPrefixDigits; ++i)
        out += text::kDigitTable[GetNibble(image_, OgAt(k, kOutGroupPrefixDigits * (j / 2) + i), j % 2 == 1)];
    return out;
}

void PabxConfig::SetOutGroupAcceptMask(int k, int mask) {
    // Only the low 16 bits of the mask are stored.
    if (OgOk(k)) SetU16(image_, OgAt(k, kOgAcceptMask), static_cast<unsigned>(mask) & 0xFFFF);
}
uint16_t PabxConfig::GetOutGroupAcceptMask(int k) const {
    return OgOk(k) ? GetU16(image_, OgAt(k, kOgAcceptMask)) : 0;
}
void PabxConfig::SetOutGroupTimeLimit(int k, int minutes) {
    if (OgOk(k)) SetByte(image_, OgAt(k, kOgTimeLimit), minutes);
}
uint8_t PabxConfig::GetOutGroupTimeLimit(int k) const {
    return OgOk(k) ? Byte(OgAt(k, kOgTimeLimit)) : kNone;
}
QString PabxConfig::GetOutGroupTimeLimitText(int k) const {
    const uint8_t minutes = GetOutGroupTimeLimit(k);
    // Only 1 to 30 minutes count as a limit; 0, kNone and larger values show as dashes.
    return minutes >= 1 && minutes <= 30 ? QString::number(minutes) : text::Dashes3();
}

// --- hunt groups ----------------------------------------------------------------------------------------

void PabxConfig::SetGroupOverflow(int x, int v) {
    // Byte 0 of a hunt-group record is the overflow value. Byte 1 packs transfer return in bits
    // 0-1, pickup in bit 3 and mode in bit 6. The setters accept any group below kHuntGroupMax.
    if (HgOk(x)) SetByte(image_, HgAt(x, 0), v);
}
void PabxConfig::SetGroupTransferReturn(int x, int v) {
    if (HgOk(x)) SetBits(image_, HgAt(x, 1), 0, 2, v);
}
void PabxConfig::SetGroupPickup(int x, int v) {
    if (HgOk(x)) SetBit(image_, HgAt(x, 1), 3, v);
}
void PabxConfig::SetGroupMode(int x, int v) {
    if (HgOk(x)) SetBit(image_, HgAt(x, 1), 6, v);
}

namespace {
// The getters also limit x to the model's group count, so groups the model lacks read as kNone.
bool HgInUse(int x, int groupCount) {
    return HgOk(x) && x < groupCount;
}
} // namespace

uint8_t PabxConfig::GetGroupOverflow(int x) const {
    return HgInUse(x, limits_.groupCount) ? Byte(HgAt(x, 0)) : kNone;
}
QString PabxConfig::GetGroupOverflowText(int x) const {
    const uint8_t v = GetGroupOverflow(x);
    return v == kNone ? text::Dashes6() : QString::number(v);
}
uint8_t PabxConfig::GetGroupTransferReturn(int x) const {
    return HgInUse(x, limits_.groupCount) ? GetBits(image_, HgAt(x, 1), 0, 2) : kNone;
}
uint8_t PabxConfig::GetGroupPickup(int x) const {
    return HgInUse(x, limits_.groupCount) ? GetBit(image_, HgAt(x, 1), 3) : kNone;
}
uint8_t PabxConfig::GetGroupMode(int x) const {
    return HgInUse(x, limits_.groupCount) ? GetBit(image_, HgAt(x, 1), 6) : kNone;
}

// --- call distribution ----------------------------------------------------------------------------------

uint8_t PabxConfig::DacByte(int d, int j, int offset) const {
    // DacByte, SetDacByte and DacText are the shared path for byte-wide fields. Offset is relative
    // to the record: group-wide fields pass their own constant and service fields pass
    // ServiceField.
    return DacOk(d, j) ? Byte(DacAt(d, offset)) : kNone;
}

void PabxConfig::SetDacByte(int d, int j, int offset, int v) {
    if (DacOk(d, j)) SetByte(image_, DacAt(d, offset), v);
}

QString PabxConfig::DacText(int d, int j, int offset) const {
    const uint8_t v = DacByte(d, j, offset);
    return v == kNone ? text::Dashes6() : QString::number(v);
}

namespace {
// Offset of a service field; an invalid service index is refused by DacOk, never multiplied.
int ServiceField(int j, int field) {
    // Service j's block starts kDacServiceSize * j bytes into the record, so field f of service 2
    // sits at 2 * kDacServiceSize + f.
    return j >= 0 && j < kDacServiceMax ? kDacServiceSize * j + field : field;
}
} // namespace

void PabxConfig::SetDacGroupServiceMessage(int d, int j, int v) {
    SetDacByte(d, j, ServiceField(j, kDsMessage), v);
}
void PabxConfig::SetDacGroupServiceNumber(int d, int j, int v) {
    SetDacByte(d, j, ServiceField(j, kDsNumber), v);
}
void PabxConfig::SetDacGroupServiceDigits(int d, int j, int v) {
    SetDacByte(d, j, ServiceField(j, kDsDigits), v);
}
void PabxConfig::SetDacGroupServicePriority(int d, int j, int v) {
    // Only the low bit of v is used. Service priority is bit 0 of its byte, and the default-PA and
    // fax-detection flags below are bits 0 and 1 of the flags byte.
    if (DacOk(d, j)) SetBit(image_, DacAt(d, ServiceField(j, kDsPriority)), 0, v & 1);
}
void PabxConfig::SetDacGroupMessage(int d, int j, int v) {
    SetDacByte(d, j, kDgMessage, v);
}
void PabxConfig::SetDacGroupNightMessage(int d, int j, int v) {
    SetDacByte(d, j, kDgNightMessage, v);
}
void PabxConfig::SetDacGroupPreAnswerMessage(int d, int j, int v) {
    SetDacByte(d, j, kDgPreAnswerMessage, v);
}
void PabxConfig::SetDacGroupInstitutionalMessage(int d, int j, int v) {
    SetDacByte(d, j, kDgInstitutionalMessage, v);
}
void PabxConfig::SetDacGroupWaitTime(int d, int j, int v) {
    SetDacByte(d, j, kDgWaitTime, v);
}
void PabxConfig::SetDacGroupGeneralKey(int d, int j, int v) {
    SetDacByte(d, j, kDgGeneralKey, v);
}
void PabxConfig::SetDacGroupPriority(int d, int j, int v) {
    SetDacByte(d, j, kDgPriority, v);
}
void PabxConfig::SetDacGroupSupervisor(int d, int j, int v) {
    SetDacByte(d, j, kDgSupervisor, v);
}
void PabxConfig::SetDacGroupMode(int d, int j, int v) {
    // Mode and owner are the same byte, so writing one changes what the other reads.
    SetDacByte(d, j, kDgModeOwner, v);
}
void PabxConfig::SetDacGroupOwner(int d, int j, int v) {
    SetDacByte(d, j, kDgModeOwner, v);
}
void PabxConfig::SetDacGroupDefaultPa(int d, int j, int v) {
    if (DacOk(d, j)) SetBit(image_, DacAt(d, kDgFlags), 0, v & 1);
}
void PabxConfig::SetDacGroupFaxDetection(int d, int j, int v) {
    if (DacOk(d, j)) SetBit(image_, DacAt(d, kDgFlags), 1, v & 1);
}

uint8_t PabxConfig::GetDacGroupServiceMessage(int d, int j) const {
    return DacByte(d, j, ServiceField(j, kDsMessage));
}
uint8_t PabxConfig::GetDacGroupServiceNumber(int d, int j) const {
    return DacByte(d, j, ServiceField(j, kDsNumber));
}
uint8_t PabxConfig::GetDacGroupServicePriority(int d, int j) const {
    return DacOk(d, j) ? GetBit(image_, DacAt(d, ServiceField(j, kDsPriority)), 0) : kNone;
}
uint8_t PabxConfig::GetDacGroupMessage(int d, int j) const {
    return DacByte(d, j, kDgMessage);
}
uint8_t PabxConfig::GetDacGroupInstitutionalMessage(int d, int j) const {
    return DacByte(d, j, kDgInstitutionalMessage);
}
uint8_t PabxConfig::GetDacGroupGeneralKey(int d, int j) const {
    return DacByte(d, j, kDgGeneralKey);
}
uint8_t PabxConfig::GetDacGroupSupervisor(int d, int j) const {
    return DacByte(d, j, kDgSupervisor);
}
uint8_t PabxConfig::GetDacGroupMode(int d, int j) const {
    return DacByte(d, j, kDgModeOwner);
}
uint8_t PabxConfig::GetDacGroupOwner(int d, int j) const {
    return DacByte(d, j, kDgModeOwner);
}
uint8_t PabxConfig::GetDacGroupDefaultPa(int d, int j) const {
    return DacOk(d, j) ? GetBit(image_, DacAt(d, kDgFlags), 0) : kNone;
}
uint8_t PabxConfig::GetDacGroupFaxDetection(int d, int j) const {
    return DacOk(d, j) ? GetBit(image_, DacAt(d, kDgFlags), 1) : kNone;
}

QString PabxConfig::GetDacGroupServiceMessageText(int d, int j) const {
    return DacText(d, j, ServiceField(j, kDsMessage));
}
QString PabxConfig::GetDacGroupServiceDigitsText(int d, int j) const {
    return DacText(d, j, ServiceField(j, kDsDigits));
}
QString PabxConfig::GetDacGroupMessageText(int d, int j) const {
    return DacText(d, j, kDgMessage);
}
QString PabxConfig::GetDacGroupNightMessageText(int d, int j) const {
    return DacText(d, j, kDgNightMessage);
}
QString PabxConfig::GetDacGroupPreAnswerMessageText(int d, int j) const {
    return DacText(d, j, kDgPreAnswerMessage);
}
QString PabxConfig::GetDacGroupInstitutionalMessageText(int d, int j) const {
    return DacText(d, j, kDgInstitutionalMessage);
}
QString PabxConfig::GetDacGroupWaitTimeText(int d, int j) const {
    return DacText(d, j, kDgWaitTime);
}
QString PabxConfig::GetDacGroupPriorityText(int d, int j) const {
    return DacText(d, j, kDgPriority);
}

// A key (a service's number, the general key) is an extension number code, or 201 + a trunk group.
QString PabxConfig::DacKeyText(uint8_t v) const {
    // Values below kCodeCount are number codes and are shown as an extension. For higher values, v
    // minus kCodeCount is a trunk group if it is under the model's trunk-group count. kNone and
    // anything else show as dashes.
    if (v < kCodeCount) return QStringLiteral("Ramal ") + CodeToNumberText(v, true);
    const int trunkGroup = v - kCodeCount;
    if (v != kNone && trunkGroup < limits_.trunkGroupCount)
        return QStringLiteral("Feixe ") + QString::number(trunkGroup);
    return text::Dashes6();
}

QString PabxConfig::GetDacGroupServiceNumberText(int d, int j, uint8_t* raw) const {
    const uint8_t v = GetDacGroupServiceNumber(d, j);
    // When raw is given, it receives the stored byte so the caller can keep the value behind the
    // text.
    if (raw) *raw = v;
    return DacKeyText(v);
}

QString PabxConfig::GetDacGroupGeneralKeyText(int d, int j) const {
    return DacKeyText(GetDacGroupGeneralKey(d, j));
}

QString PabxConfig::GetDacGroupSupervisorText(int d, int j) const {
    const uint8_t v = GetDacGroupSupervisor(d, j);
    // kNone and extension codes are formatted as extension numbers; any other value is shown as
    // the bare number.
    if (v == kNone || v < limits_.extensionCount) return ExtensionNumberText(v);
    return QString::number(v);
}

// --- phone book of the groups ---------------------------------------------------------------------------
//
// An entry is ten 7-bit pair codes holding up to 20 digits: 0 nothing; 1..9 "0" and the digit; 10..99
// the two digits; 100 "00"; 101..109 a single last digit 1..9; 110 a single last "0".

void PabxConfig::SetGroupAgendaNumber(int x, int n, const QString& text) {
    // Each pair of digits becomes one code. For example, "0012345" gives 100, 12, 34, 105 and then
    // zeros, and a lone trailing 0 gives 110.
    if (!AgendaOk(x, n)) return;
    // Only digits are phone-number material; anything else would produce pair codes past 7 bits.
    QList<int> digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9' && digits.size() < 2 * kAgendaPairs) digits.append(c.unicode() - '0');
    for (int p = 0; p < kAgendaPairs; ++p) {
        unsigned code = 0;
        const int first = 2 * p;
        if (first + 1 < digits.size()) {
            const int a = digits[first];
            const int b = digits[first + 1];
            // Two zeros need their own code, 100, because 10 * 0 + 0 would be 0, the empty code.
            code = (a == 0 && b == 0) ? 100u : static_cast<unsigned>(10 * a + b);
        } else if (first < digits.size()) {
            const int a = digits[first];
            code = a == 0 ? 110u : static_cast<unsigned>(100 + a);
        }
        // Every pair slot is written, zero ones included, so a shorter number clears what a longer
        // earlier one left behind.
        SetBitField(image_, kAgendaNumbers, kAgendaNumbersBytes, AgendaBit(x, n, p), kAgendaPairBits,
                    code & 0x7F);
    }
}

QString PabxConfig::GetGroupAgendaNumberText(int x, int n) const {
    // An invalid index returns the 21 blanks alone.
    QString out(21, u' ');
    if (!AgendaOk(x, n)) return out;
    for (int p = 0; p < kAgendaPairs; ++p) {
        const unsigned code =
            GetBitField(image_, kAgendaNumbers, kAgendaNumbersBytes, AgendaBit(x, n, p), kAgendaPairBits);
        if (code == 0) continue;
        // Codes 1 to 9 come out with a leading zero ("05"), matching how the setter encodes a 0
        // followed by a digit. Codes above 110 add nothing.
        if (code <= 99) {
            out += QChar(u'0' + code / 10);
            out += QChar(u'0' + code % 10);
        } else if (code == 100) {
            out += QStringLiteral("00");
        } else if (code <= 109) {
            out += QChar(u'0' + (code - 100));
        } else if (code == 110) {
            out += u'0';
        }
    }
    return out;
}

bool PabxConfig::SetGroupAgendaIpAddress(int x, int n, const QString& text) {
    if (!AgendaOk(x, n)) return false;
    QString cleaned;
    for (const QChar c : text)
        if (c != u' ' && c != u'_') cleaned += c;
    std::array<uint8_t, 4> octets{0, 0, 0, 0};
    // An empty address field (also the empty input mask "   .   .   .   ") means no address.
    const bool empty = cleaned.isEmpty() || cleaned == QStringLiteral("...");
    if (!empty) {
        const QStringList parts = cleaned.split(u'.');
        // Every failure returns false before any byte is written, so the stored address stays as
        // it was.
        if (parts.size() != 4) return false;
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            const int v = parts[i].toInt(&ok, 10);
            // toInt accepts a leading sign, so signs are refused explicitly. An empty part, as in
            // "1..2.3", fails to parse.
            if (!ok || v < 0 || v > 255 || parts[i].startsWith(u'+') || parts[i].startsWith(u'-'))
                return false;
            octets[i] = static_cast<uint8_t>(v);
        }
    }
    for (int i = 0; i < 4; ++i) image_[AgendaAddressAt(x, n) + i] = octets[i];
    return true;
}

QString PabxConfig::GetGroupAgendaIpAddressText(int x, int n) const {
    if (!AgendaOk(x, n)) return {};
    const int at = AgendaAddressAt(x, n);
    if (image_[at] == 0 && image_[at + 1] == 0 && image_[at + 2] == 0 && image_[at + 3] == 0) return {};
    return QStringLiteral("%1.%2.%3.%4")
        .arg(image_[at])
        .arg(image_[at + 1])
        .arg(image_[at + 2])
        .arg(image_[at + 3]);
}

} // namespace rudavi
