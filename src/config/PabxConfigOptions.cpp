// PabxConfig: the general options of the exchange (bytes 2640..3320): relay, fax, option flags,
// exchange identifier and modem, service switching times, DISA table and voice-mailbox layout.
#include "config/PabxConfig.h"

#include "config/PabxConfigText.h"

namespace rudavi {

using namespace layout;

namespace {
// Option flags A (3266).
constexpr int NightServiceBit = 0;
constexpr int BillingFullLockBit = 1;
constexpr int LogOutputBit = 2;
constexpr int CollisionProtectionBit = 3;
constexpr int TrexecBit = 4;
constexpr int SerialOutputShift = 5;
constexpr int IncomingBillingBit = 7;
// Option flags B (3267).
constexpr int DacOutputBit = 0;
constexpr int NoDefaultMessagesBit = 2;
constexpr int AutoServiceModeBit = 3;
// Byte 3315.
constexpr int ModemBit = 7;
} // namespace

void PabxConfig::SetRelayActivation(int v) {
    SetByte(image_, RelayActivation, v);
}
uint8_t PabxConfig::GetRelayActivation() const {
    return image_[RelayActivation];
}

void PabxConfig::SetFaxExtension(int v) {
    SetByte(image_, FaxDestination, v);
}
uint8_t PabxConfig::GetFaxExtension() const {
    return image_[FaxDestination];
}
QString PabxConfig::GetFaxExtensionText() const {
    const int v = image_[FaxDestination];
    if (v == None || v < limits_.extensionCount) return ExtensionNumberText(v);
    const int group = v - limits_.firstGroupCode;
    if (group >= 0 && group < limits_.groupCount) return QStringLiteral("G") + QString::number(group);
    return text::Dashes3();
}

void PabxConfig::SetFaxTrunk(int v) {
    SetByte(image_, FaxTrunk, v);
}
uint8_t PabxConfig::GetFaxTrunk() const {
    return image_[FaxTrunk];
}
QString PabxConfig::GetFaxTrunkText() const {
    // A trunk as its destination value (shown 1-based), or a trunk-group index.
    const int v = image_[FaxTrunk];
    const int trunk = v - limits_.firstTrunkCode;
    if (trunk >= 0 && trunk < limits_.trunkCount) return QString::number(trunk + 1);
    if (v < limits_.trunkGroupCount) return QStringLiteral("F") + QString::number(v);
    return text::Dashes6();
}

void PabxConfig::SetTimingMinutes(int v) {
    SetByte(image_, TimingMinutes, v);
}
uint8_t PabxConfig::GetTimingMinutes() const {
    return image_[TimingMinutes];
}
QString PabxConfig::GetTimingMinutesText() const {
    const int v = image_[TimingMinutes];
    return v >= 1 && v <= 30 ? QString::number(v) : text::Dashes3();
}

void PabxConfig::SetNightService(int v) {
    SetBit(image_, OptionFlagsA, NightServiceBit, v);
}
uint8_t PabxConfig::IsNightService() const {
    return GetBit(image_, OptionFlagsA, NightServiceBit);
}
void PabxConfig::SetBillingFullLock(int v) {
    SetBit(image_, OptionFlagsA, BillingFullLockBit, v);
}
uint8_t PabxConfig::GetBillingFullLock() const {
    return GetBit(image_, OptionFlagsA, BillingFullLockBit);
}
void PabxConfig::SetLogOutput(int v) {
    SetBit(image_, OptionFlagsA, LogOutputBit, v);
}
uint8_t PabxConfig::GetLogOutput() const {
    return GetBit(image_, OptionFlagsA, LogOutputBit);
}
void PabxConfig::SetCollisionProtection(int v) {
    SetBit(image_, OptionFlagsA, CollisionProtectionBit, v);
}
uint8_t PabxConfig::GetCollisionProtection() const {
    return GetBit(image_, OptionFlagsA, CollisionProtectionBit);
}
void PabxConfig::SetTrexec(int v) {
    SetBit(image_, OptionFlagsA, TrexecBit, v);
}
uint8_t PabxConfig::IsTrexecOn() const {
    return GetBit(image_, OptionFlagsA, TrexecBit);
}
void PabxConfig::SetSerialOutput(int v) {
    SetBits(image_, OptionFlagsA, SerialOutputShift, 2, v);
}
uint8_t PabxConfig::GetSerialOutput() const {
    return GetBits(image_, OptionFlagsA, SerialOutputShift, 2);
}
void PabxConfig::SetIncomingBilling(int v) {
    SetBit(image_, OptionFlagsA, IncomingBillingBit, v);
}
uint8_t PabxConfig::GetIncomingBilling() const {
    return GetBit(image_, OptionFlagsA, IncomingBillingBit);
}
void PabxConfig::SetDacOutput(int v) {
    SetBit(image_, OptionFlagsB, DacOutputBit, v);
}
uint8_t PabxConfig::GetDacOutput() const {
    return GetBit(image_, OptionFlagsB, DacOutputBit);
}
void PabxConfig::SetNoDefaultMessages(int v) {
    SetBit(image_, OptionFlagsB, NoDefaultMessagesBit, v);
}
uint8_t PabxConfig::GetNoDefaultMessages() const {
    return GetBit(image_, OptionFlagsB, NoDefaultMessagesBit);
}
void PabxConfig::SetAutoServiceMode(int v) {
    SetBit(image_, OptionFlagsB, AutoServiceModeBit, v);
}
uint8_t PabxConfig::GetAutoServiceMode() const {
    return GetBit(image_, OptionFlagsB, AutoServiceModeBit);
}

void PabxConfig::SetPabxId(int v) {
    SetBits(image_, ExchangeFlags, 0, 5, v);
}
uint8_t PabxConfig::GetPabxId() const {
    return GetBits(image_, ExchangeFlags, 0, 5);
}
QString PabxConfig::GetPabxIdText() const {
    return QString::number(GetPabxId());
}

void PabxConfig::SetModemEnabled(int v) {
    SetBit(image_, ExchangeFlags, ModemBit, v);
}
uint8_t PabxConfig::GetModemEnabled() const {
    return GetBit(image_, ExchangeFlags, ModemBit);
}
void PabxConfig::SetModemDisabled(int v) {
    SetBit(image_, ExchangeFlags, ModemBit, v);
}
uint8_t PabxConfig::GetModemDisabled() const {
    return GetBit(image_, ExchangeFlags, ModemBit);
}

// The modem's number: digits 1-10 in the low nibbles of the ten bytes, digits 11-20 in the high nibbles.
void PabxConfig::SetModemPhone(const QString& text) {
    for (int i = 0; i < ModemPhoneBytes; ++i) image_[ModemPhone + i] = 0;
    for (qsizetype i = 0; i < text.size() && i < 2 * ModemPhoneBytes; ++i)
        SetNibble(image_, ModemPhone + static_cast<int>(i % ModemPhoneBytes), i >= ModemPhoneBytes,
                  DigitToNibble(text[i]));
}

QString PabxConfig::GetModemPhoneText() const {
    QString out;
    for (int i = 0; i < 2 * ModemPhoneBytes; ++i) {
        const QChar c =
            text::DigitTable[GetNibble(image_, ModemPhone + i % ModemPhoneBytes, i >= ModemPhoneBytes)];
        if (c != u' ') out += c;
    }
    return out;
}

// A time of day is stored as minutes since midnight; it is typed as "hh:mm".
bool PabxConfig::SetTimeOfDay(int offset, const QString& text) {
    const auto hours = text::ParseNumber(text.mid(0, 2));
    const auto minutes = text::ParseNumber(text.mid(3, 2));
    if (!hours || !minutes || *hours < 0 || *minutes < 0) return false;
    SetU16(image_, offset, static_cast<unsigned>(*hours * 60 + *minutes));
    return true;
}

QString PabxConfig::TimeOfDayText(int offset, bool wrapDay) const {
    const int v = GetU16(image_, offset);
    int hours = v / 60;
    if (wrapDay && hours >= 24) hours = 0;
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QChar(u'0')).arg(v % 60, 2, 10, QChar(u'0'));
}

bool PabxConfig::SetModemTime(const QString& text) {
    return SetTimeOfDay(ModemTime, text);
}
QString PabxConfig::GetModemTimeText() const {
    return TimeOfDayText(ModemTime, false);
}
bool PabxConfig::SetDayToNightTime(const QString& text) {
    return SetTimeOfDay(DayToNightTime, text);
}
QString PabxConfig::GetDayToNightTimeText() const {
    return TimeOfDayText(DayToNightTime, false);
}
bool PabxConfig::SetNightToDayTime(const QString& text) {
    return SetTimeOfDay(NightToDayTime, text);
}
QString PabxConfig::GetNightToDayTimeText() const {
    return TimeOfDayText(NightToDayTime, false);
}

// DISA table: one destination per DISA digit, a number code (0..200), 201 + a hunt group, or 255.
// The text form is ten entries each ended by one blank: the extension number, "G" and the group, or
// "---".
void PabxConfig::SetDisaDigits(const QString& text) {
    qsizetype pos = 0;
    for (int i = 0; i < DisaEntries; ++i) {
        QString entry;
        while (pos < text.size() && text[pos] != u' ') entry += text[pos++];
        if (pos < text.size()) ++pos; // the blank that ends the entry
        uint8_t value = None;
        if (entry.startsWith(u'G')) {
            const auto group = text::ParseNumber(entry.mid(1));
            if (group && *group >= 0 && *group < HuntGroupMax && *group < limits_.groupCount)
                value = static_cast<uint8_t>(CodeCount + *group);
        } else {
            value = NumberTextToCode(entry, true);
        }
        image_[DisaDestinations + i] = value;
    }
}

QString PabxConfig::GetDisaDigitsText() const {
    QString out;
    for (int i = 0; i < DisaEntries; ++i) {
        const int v = image_[DisaDestinations + i];
        const int group = v - CodeCount;
        if (v < CodeCount || v == None)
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
    return i >= 0 && i < DisaEntries ? image_[DisaDestinations + i] : None;
}

bool PabxConfig::SetMailboxLayout(int v) {
    // The 130 knows three mailbox layouts, the 200 four, the 72 has no voice mail.
    const int layouts = limits_.model == 130 ? 3 : limits_.model == 200 ? 4 : 0;
    if (v < 0 || v >= layouts) return false;
    image_[MailboxLayout] = static_cast<uint8_t>(v);
    return true;
}
uint8_t PabxConfig::GetMailboxLayout() const {
    return image_[MailboxLayout];
}

uint8_t PabxConfig::IsDedicatedAccessPresent() const {
    return image_[DedicatedAccessPresent];
}

QString PabxConfig::GetDigitString2641Text() const {
    QString out;
    for (int i = 0; i < DigitString2641Length; ++i) {
        const int v = image_[DigitString2641 + i];
        text::AppendDigitValue(out, v);
    }
    return out;
}

} // namespace rudavi
