// PabxConfig: the general options of the exchange (bytes 2640..3320): relay, fax, option flags,
// exchange identifier and modem, service switching times, DISA table and voice-mailbox layout.
#include "config/PabxConfig.h"

#include "config/PabxConfigText.h"

namespace rudavi {

using namespace layout;

namespace {
// Option flags A (3266).
constexpr int kNightServiceBit = 0;
constexpr int kBillingFullLockBit = 1;
constexpr int kLogOutputBit = 2;
constexpr int kCollisionProtectionBit = 3;
constexpr int kTrexecBit = 4;
// The serial output takes two bits, 5 and 6, which is why the next flag is bit 7.
constexpr int kSerialOutputShift = 5;
constexpr int kIncomingBillingBit = 7;
// Option flags B (3267).
constexpr int kDacOutputBit = 0;
constexpr int kNoDefaultMessagesBit = 2;
constexpr int kAutoServiceModeBit = 3;
// Byte 3315.
constexpr int kModemBit = 7;
} // namespace

void PabxConfig::SetRelayActivation(int v) {
    // The relay and fax fields store v through SetByte and read the raw byte back without range
    // checks.
    SetByte(image_, kRelayActivation, v);
}
uint8_t PabxConfig::GetRelayActivation() const {
    return image_[kRelayActivation];
}

void PabxConfig::SetFaxExtension(int v) {
    SetByte(image_, kFaxDestination, v);
}
uint8_t PabxConfig::GetFaxExtension() const {
    return image_[kFaxDestination];
}
QString PabxConfig::GetFaxExtensionText() const {
    const int v = image_[kFaxDestination];
    // kNone and extension codes go through ExtensionNumberText. A value of firstGroupCode + g,
    // with g under the group count, shows as "G" followed by g; anything else shows as dashes.
    if (v == kNone || v < limits_.extensionCount) return ExtensionNumberText(v);
    const int group = v - limits_.firstGroupCode;
    if (group >= 0 && group < limits_.groupCount) return QStringLiteral("G") + QString::number(group);
    return text::Dashes3();
}

void PabxConfig::SetFaxTrunk(int v) {
    SetByte(image_, kFaxTrunk, v);
}
uint8_t PabxConfig::GetFaxTrunk() const {
    return image_[kFaxTrunk];
}
QString PabxConfig::GetFaxTrunkText() const {
    // A trunk as its destination value (shown 1-based), or a trunk-group index.
    const int v = image_[kFaxTrunk];
    // The trunk test comes first: the value firstTrunkCode + 0 shows as "1". Only values outside
    // the trunk range are tried as a trunk-group index below trunkGroupCount, shown as "F"
    // followed by the index.
    const int trunk = v - limits_.firstTrunkCode;
    if (trunk >= 0 && trunk < limits_.trunkCount) return QString::number(trunk + 1);
    if (v < limits_.trunkGroupCount) return QStringLiteral("F") + QString::number(v);
    return text::Dashes6();
}

void PabxConfig::SetTimingMinutes(int v) {
    SetByte(image_, kTimingMinutes, v);
}
QString PabxConfig::GetTimingMinutesText() const {
    const int v = image_[kTimingMinutes];
    // As with the outgoing-group limit, only 1 to 30 counts as a valid number of minutes.
    return v >= 1 && v <= 30 ? QString::number(v) : text::Dashes3();
}

void PabxConfig::SetNightService(int v) {
    SetBit(image_, kOptionFlagsA, kNightServiceBit, v);
}
uint8_t PabxConfig::IsNightService() const {
    return GetBit(image_, kOptionFlagsA, kNightServiceBit);
}
void PabxConfig::SetBillingFullLock(int v) {
    SetBit(image_, kOptionFlagsA, kBillingFullLockBit, v);
}
uint8_t PabxConfig::GetBillingFullLock() const {
    return GetBit(image_, kOptionFlagsA, kBillingFullLockBit);
}
void PabxConfig::SetLogOutput(int v) {
    SetBit(image_, kOptionFlagsA, kLogOutputBit, v);
}
uint8_t PabxConfig::GetLogOutput() const {
    return GetBit(image_, kOptionFlagsA, kLogOutputBit);
}
void PabxConfig::SetCollisionProtection(int v) {
    SetBit(image_, kOptionFlagsA, kCollisionProtectionBit, v);
}
uint8_t PabxConfig::GetCollisionProtection() const {
    return GetBit(image_, kOptionFlagsA, kCollisionProtectionBit);
}
void PabxConfig::SetTrexec(int v) {
    SetBit(image_, kOptionFlagsA, kTrexecBit, v);
}
uint8_t PabxConfig::IsTrexecOn() const {
    return GetBit(image_, kOptionFlagsA, kTrexecBit);
}
void PabxConfig::SetSerialOutput(int v) {
    // The field is two bits wide, so v is a value from 0 to 3 placed at bits 5-6.
    SetBits(image_, kOptionFlagsA, kSerialOutputShift, 2, v);
}
uint8_t PabxConfig::GetSerialOutput() const {
    return GetBits(image_, kOptionFlagsA, kSerialOutputShift, 2);
}
void PabxConfig::SetIncomingBilling(int v) {
    SetBit(image_, kOptionFlagsA, kIncomingBillingBit, v);
}
uint8_t PabxConfig::GetIncomingBilling() const {
    return GetBit(image_, kOptionFlagsA, kIncomingBillingBit);
}
void PabxConfig::SetDacOutput(int v) {
    SetBit(image_, kOptionFlagsB, kDacOutputBit, v);
}
uint8_t PabxConfig::GetDacOutput() const {
    return GetBit(image_, kOptionFlagsB, kDacOutputBit);
}
void PabxConfig::SetNoDefaultMessages(int v) {
    SetBit(image_, kOptionFlagsB, kNoDefaultMessagesBit, v);
}
uint8_t PabxConfig::GetNoDefaultMessages() const {
    return GetBit(image_, kOptionFlagsB, kNoDefaultMessagesBit);
}
void PabxConfig::SetAutoServiceMode(int v) {
    SetBit(image_, kOptionFlagsB, kAutoServiceModeBit, v);
}
uint8_t PabxConfig::GetAutoServiceMode() const {
    return GetBit(image_, kOptionFlagsB, kAutoServiceModeBit);
}

void PabxConfig::SetPabxId(int v) {
    // The identifier is the low five bits of the exchange byte, giving 0 to 31; the modem switch
    // is bit 7 of the same byte.
    SetBits(image_, kExchangeFlags, 0, 5, v);
}
uint8_t PabxConfig::GetPabxId() const {
    return GetBits(image_, kExchangeFlags, 0, 5);
}
QString PabxConfig::GetPabxIdText() const {
    return QString::number(GetPabxId());
}

void PabxConfig::SetModemEnabled(int v) {
    SetBit(image_, kExchangeFlags, kModemBit, v);
}
uint8_t PabxConfig::GetModemEnabled() const {
    return GetBit(image_, kExchangeFlags, kModemBit);
}
void PabxConfig::SetModemDisabled(int v) {
    SetBit(image_, kExchangeFlags, kModemBit, v);
}
uint8_t PabxConfig::GetModemDisabled() const {
    return GetBit(image_, kExchangeFlags, kModemBit);
}

// The modem's number: digits 1-10 in the low nibbles of the ten bytes, digits 11-20 in the high nibbles.
void PabxConfig::SetModemPhone(const QString& text) {
    // All ten bytes are cleared first, so a shorter number leaves no digits from an earlier one.
    for (int i = 0; i < kModemPhoneBytes; ++i) image_[kModemPhone + i] = 0;
    // Character i goes to byte i % kModemPhoneBytes, in the low nibble for the first ten and the
    // high nibble for the rest. With ten bytes, the twelfth digit (i = 11) is the high nibble of
    // byte 1. Characters past twenty are ignored.
    for (qsizetype i = 0; i < text.size() && i < 2 * kModemPhoneBytes; ++i)
        SetNibble(image_, kModemPhone + static_cast<int>(i % kModemPhoneBytes), i >= kModemPhoneBytes,
                  DigitToNibble(text[i]));
}

QString PabxConfig::GetModemPhoneText() const {
    QString out;
    for (int i = 0; i < 2 * kModemPhoneBytes; ++i) {
        const QChar c =
            text::kDigitTable[GetNibble(image_, kModemPhone + i % kModemPhoneBytes, i >= kModemPhoneBytes)];
        // Nibbles that the digit table maps to a blank are skipped, so empty positions do not show
        // as spaces.
        if (c != u' ') out += c;
    }
    return out;
}

// A time of day is stored as minutes since midnight; it is typed as "hh:mm".
bool PabxConfig::SetTimeOfDay(int offset, const QString& text) {
    // Hours come from characters 0-1 and minutes from characters 3-4; the character between them
    // is not looked at. "07:30" stores 7 * 60 + 30 = 450.
    const auto hours = text::ParseNumber(text.mid(0, 2));
    const auto minutes = text::ParseNumber(text.mid(3, 2));
    // An unparsable or negative part returns false and leaves the stored time unchanged.
    if (!hours || !minutes || *hours < 0 || *minutes < 0) return false;
    SetU16(image_, offset, static_cast<unsigned>(*hours * 60 + *minutes));
    return true;
}

QString PabxConfig::TimeOfDayText(int offset, bool wrapDay) const {
    const int v = GetU16(image_, offset);
    int hours = v / 60;
    // With wrapDay, a value of 1440 or more shows its hours as 00; without wrapDay, 1440 reads as
    // "24:00".
    if (wrapDay && hours >= 24) hours = 0;
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QChar(u'0')).arg(v % 60, 2, 10, QChar(u'0'));
}

bool PabxConfig::SetModemTime(const QString& text) {
    return SetTimeOfDay(kModemTime, text);
}
QString PabxConfig::GetModemTimeText() const {
    return TimeOfDayText(kModemTime, false);
}
bool PabxConfig::SetDayToNightTime(const QString& text) {
    return SetTimeOfDay(kDayToNightTime, text);
}
QString PabxConfig::GetDayToNightTimeText() const {
    return TimeOfDayText(kDayToNightTime, false);
}
bool PabxConfig::SetNightToDayTime(const QString& text) {
    return SetTimeOfDay(kNightToDayTime, text);
}
QString PabxConfig::GetNightToDayTimeText() const {
    return TimeOfDayText(kNightToDayTime, false);
}

// DISA table: one destination per DISA digit, a number code (0..200), 201 + a hunt group, or 255.
// The text form is ten entries each ended by one blank: the extension number, "G" and the group, or
// "---".
void PabxConfig::SetDisaDigits(const QString& text) {
    qsizetype pos = 0;
    for (int i = 0; i < kDisaEntries; ++i) {
        QString entry;
        while (pos < text.size() && text[pos] != u' ') entry += text[pos++];
        if (pos < text.size()) ++pos; // the blank that ends the entry
        uint8_t value = kNone;
        if (entry.startsWith(u'G')) {
            const auto group = text::ParseNumber(entry.mid(1));
            // A "G" entry must name a group below both kHuntGroupMax and the model's group count,
            // otherwise the slot becomes kNone. "G3" stores kCodeCount + 3.
            if (group && *group >= 0 && *group < kHuntGroupMax && *group < limits_.groupCount)
                value = static_cast<uint8_t>(kCodeCount + *group);
        } else {
            value = NumberTextToCode(entry, true);
        }
        // Every slot is overwritten, so each call replaces all kDisaEntries destinations.
        image_[kDisaDestinations + i] = value;
    }
}

QString PabxConfig::GetDisaDigitsText() const {
    QString out;
    for (int i = 0; i < kDisaEntries; ++i) {
        const int v = image_[kDisaDestinations + i];
        const int group = v - kCodeCount;
        // Number codes and kNone go through CodeToNumberText, cut to three characters. Group
        // values under the group count become "G" followed by the group. Each entry ends with one
        // blank, which matches the parser.
        if (v < kCodeCount || v == kNone)
            out += CodeToNumberText(v, true).left(3);
        else if (group < limits_.groupCount)
            out += QStringLiteral("G") + QString::number(group);
        else
            out += text::Dashes3();
        out += u' ';
    }
    return out;
}

uint8_t PabxConfig::GetDisaDestination(int i) const {
    return i >= 0 && i < kDisaEntries ? image_[kDisaDestinations + i] : kNone;
}

bool PabxConfig::SetMailboxLayout(int v) {
    // A layout outside 0 to mailboxLayouts - 1 is refused with false, and the stored byte is kept.
    if (v < 0 || v >= limits_.mailboxLayouts) return false;
    image_[kMailboxLayout] = static_cast<uint8_t>(v);
    return true;
}
uint8_t PabxConfig::GetMailboxLayout() const {
    return image_[kMailboxLayout];
}

uint8_t PabxConfig::IsDedicatedAccessPresent() const {
    // Returns the whole stored byte, not a single bit.
    return image_[kDedicatedAccessPresent];
}

QString PabxConfig::GetDigitString2641Text() const {
    QString out;
    // Each of the kDigitString2641Length bytes is handed to AppendDigitValue in order.
    for (int i = 0; i < kDigitString2641Length; ++i) {
        const int v = image_[kDigitString2641 + i];
        text::AppendDigitValue(out, v);
    }
    return out;
}

} // namespace rudavi
