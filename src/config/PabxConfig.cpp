// PabxConfig: the image itself, the model limits, digit nibbles, the first-digit renumbering table,
// the number plan (code index) and the direct-dial map.
#include "config/PabxConfig.h"

#include "config/PabxConfigText.h"

#include <algorithm>
#include <cstring>

namespace rudavi {

using namespace layout;

namespace {

constexpr ModelLimits Model130{130, 72, 136, 64, 72, 15, 11, 7};
constexpr ModelLimits Model72{72, 40, 74, 34, 40, 15, 11, 1};
constexpr ModelLimits Model200{200, 168, 232, 64, 168, 15, 11, 16};

static_assert(Model200.extensionCount <= ExtensionMax && Model130.trunkCount <= TrunkMax);
static_assert(Model200.boardSlotCount <= BoardSlotMax && Model200.trunkGroupCount <= TrunkGroupMax);
static_assert(Model200.groupCount <= HuntGroupMax);

int DdrOffset(int board, int base, int slot) {
    return DdrTables + DdrBoardStride * board + DdrBaseStride * base + 2 * slot;
}

// An extension's direct-dial numbers in the order of PabxConfig::DdrNumbers: board 0 base 0, board 0
// base 1, board 1 base 0, board 1 base 1.
constexpr int DdrSlots = std::tuple_size_v<PabxConfig::DdrNumbers>;
static_assert(DdrSlots == DigitalTrunkMax * DigitalBaseMax);
int DdrSlotOffset(int i, int slot) {
    return DdrOffset(i / DigitalBaseMax, i % DigitalBaseMax, slot);
}

} // namespace

PabxConfig::PabxConfig() : limits_(Model130) {
    // Until a model is chosen the exchange is taken to be the 130, the most common one.
    codeIndex_.fill(None);
}

// --- image ----------------------------------------------------------------------------------------------

bool PabxConfig::SetImageBytes(const QByteArray& bytes) {
    if (bytes.size() != ImageSize) return false;
    std::memcpy(image_.data(), bytes.constData(), ImageSize);
    return true;
}

void PabxConfig::CopyImageTo(QByteArray& buffer) const {
    buffer = ImageBytes();
}

QByteArray PabxConfig::ImageBytes() const {
    return QByteArray(reinterpret_cast<const char*>(image_.data()), ImageSize);
}

bool PabxConfig::ImageDiffers(const QByteArray& buffer) const {
    return buffer.size() != ImageSize || std::memcmp(buffer.constData(), image_.data(), ImageSize) != 0;
}

// --- model limits ---------------------------------------------------------------------------------------

std::optional<ModelLimits> PabxConfig::LimitsOfModel(int model) {
    switch (model) {
    case 130:
        return Model130;
    case 72:
        return Model72;
    case 200:
        return Model200;
    default:
        return std::nullopt;
    }
}

bool PabxConfig::SetModelLimits(int model) {
    const auto limits = LimitsOfModel(model);
    if (!limits) return false;
    limits_ = *limits;
    RebuildCodeIndex();
    return true;
}

// --- digits ---------------------------------------------------------------------------------------------

uint8_t PabxConfig::DigitToNibble(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '1' && u <= '9') return static_cast<uint8_t>(u - '0');
    switch (u) {
    case '0':
        return 10;
    case '*':
        return 11;
    case '#':
        return 12;
    case 'C':
        return 13;
    case 'T':
    case 'G':
    case 'E':
        return 14;
    case 'F':
        return 15;
    default:
        return 0;
    }
}

QChar PabxConfig::NibbleToDigit(int nibble) {
    if (nibble >= 1 && nibble <= 9) return QChar(u'0' + nibble);
    switch (nibble) {
    case 10:
        return u'0';
    case 11:
        return u'*';
    case 12:
        return u'#';
    case 13:
        return u'C';
    default:
        return u' ';
    }
}

QByteArray PabxConfig::PackDigits(const QString& text, bool renumber) const {
    const QString digits = renumber ? RenumberFirstDigit(text) : text;
    QByteArray out((digits.size() + 1) / 2, '\0');
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const uint8_t nibble = DigitToNibble(digits[i]);
        out[i / 2] = static_cast<char>(out[i / 2] | (i % 2 == 0 ? nibble << 4 : nibble));
    }
    return out;
}

QByteArray PabxConfig::PackDigitsSplit(const QString& text) {
    const qsizetype length = text.size();
    const qsizetype half = length / 2;
    QByteArray out(half + 1, '\0');
    for (qsizetype i = 0; i <= half; ++i) {
        uint8_t byte = i < length ? DigitToNibble(text[i]) : 0;
        const qsizetype upper = half + 1 + i; // zero-based index of the digit for the high nibble
        if (upper < length) byte = static_cast<uint8_t>(byte | (DigitToNibble(text[upper]) << 4));
        out[i] = static_cast<char>(byte);
    }
    return out;
}

// --- first-digit renumbering ----------------------------------------------------------------------------
//
// Entry i of the table (bytes 3270..3279) is the internal first digit that the user dials as digit
// nibble i + 1. Only real digits (nibbles 1..10) take part: the table uses 11 for "this dialled digit
// leads nowhere", which must not capture numbers that begin with "*", and letters are never renumbered.

uint8_t PabxConfig::MapFirstDigit(int nibble) const {
    if (nibble < 1 || nibble > 10) return static_cast<uint8_t>(nibble);
    for (int i = 0; i < FirstDigitMapEntries; ++i)
        if (image_[FirstDigitMap + i] == nibble) return static_cast<uint8_t>(i + 1);
    return static_cast<uint8_t>(nibble);
}

uint8_t PabxConfig::UnmapFirstDigit(int nibble) const {
    if (nibble < 1 || nibble > 10) return static_cast<uint8_t>(nibble);
    const uint8_t internal = image_[FirstDigitMap + nibble - 1];
    // A table entry outside 1..11 is not a digit at all (an uninitialised table): keep the digit
    // rather than turn the number into blanks.
    return (internal >= 1 && internal <= 11) ? internal : static_cast<uint8_t>(nibble);
}

namespace {

template <typename Map> QString RenumberWith(const QString& text, Map map) {
    if (text.isEmpty() || text.startsWith(u'-')) return text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u' ') continue;
        const uint8_t nibble = PabxConfig::DigitToNibble(text[i]);
        if (nibble < 1 || nibble > 10) return text;
        QString out = text;
        out[i] = PabxConfig::NibbleToDigit(map(nibble));
        return out;
    }
    return text;
}

} // namespace

QString PabxConfig::RenumberFirstDigit(const QString& text) const {
    return RenumberWith(text, [this](int n) { return MapFirstDigit(n); });
}

QString PabxConfig::UnrenumberFirstDigit(const QString& text) const {
    return RenumberWith(text, [this](int n) { return UnmapFirstDigit(n); });
}

void PabxConfig::SetFirstDigitMap(const QString& text) {
    // Cell k (two characters) stands for internal digit k + 1 and shows the digit dialled for it.
    for (int i = 0; i < FirstDigitMapEntries; ++i) {
        uint8_t entry = 11; // no internal digit for this dialled digit
        for (int k = 0; k < FirstDigitMapEntries; ++k) {
            if (2 * k < text.size() && DigitToNibble(text[2 * k]) == i + 1) {
                entry = static_cast<uint8_t>(k + 1);
                break;
            }
        }
        image_[FirstDigitMap + i] = entry;
    }
}

QString PabxConfig::GetFirstDigitMapText() const {
    QString out;
    for (int k = 0; k < FirstDigitMapEntries; ++k) {
        int dialled = 11; // shown as "*" when no dialled digit leads to internal digit k + 1
        for (int i = 0; i < FirstDigitMapEntries; ++i) {
            if (image_[FirstDigitMap + i] == k + 1) {
                dialled = i + 1;
                break;
            }
        }
        out += text::DigitTable[dialled];
        out += u' ';
    }
    return out;
}

// --- number plan ----------------------------------------------------------------------------------------

QString PabxConfig::CodeToNumberText(int code, bool renumber) const {
    if (code == None || code < 0 || code > 255) return QStringLiteral("---");
    const QString number = code == 0 ? QStringLiteral("9") : QString::number(code + 199);
    return renumber ? RenumberFirstDigit(number) : number;
}

uint8_t PabxConfig::NumberTextToCode(const QString& text, bool renumber) const {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'-')) return None;
    const QString number = renumber ? UnrenumberFirstDigit(trimmed) : trimmed;
    bool ok = false;
    const int n = number.toInt(&ok, 10);
    if (!ok) return None;
    if (n == 9) return 0;
    // Dialled numbers 199..399 are codes 0..200; anything else (including numbers whose code would no
    // longer fit in the plan, such as 455) names no extension.
    if (n >= 199 && n - 199 < CodeCount) return static_cast<uint8_t>(n - 199);
    return None;
}

QString PabxConfig::ExtensionNumberText(int slot) const {
    return CodeToNumberText(ExtensionCode(slot), true);
}

uint8_t PabxConfig::FindExtensionSlot(const QString& text) const {
    return SlotOfCode(NumberTextToCode(text, true));
}

uint8_t PabxConfig::SlotOfCode(int code) const {
    return (code >= 0 && code < CodeCount) ? codeIndex_[code] : None;
}

uint8_t PabxConfig::ExtensionCode(int slot) const {
    if (slot < 0 || slot >= ExtensionMax || slot >= limits_.extensionCount) return None;
    return image_[Extensions + ExtensionSize * slot + ExCode];
}

void PabxConfig::SetExtensionCode(int code, int slot) {
    if (slot != None && (slot < 0 || slot >= ExtensionMax)) return;
    // Codes outside the plan cannot be indexed: they mean "no number".
    if (code < 0 || code >= CodeCount) code = None;
    if (slot != None) {
        const int at = Extensions + ExtensionSize * slot + ExCode;
        const uint8_t old = image_[at];
        // The old entry is freed only when it still names this slot: an image may carry a code twice,
        // and the index then names the other holder, which keeps it.
        if (old < CodeCount && codeIndex_[old] == slot) codeIndex_[old] = None;
        image_[at] = static_cast<uint8_t>(code);
    }
    if (code == None) return;
    const uint8_t holder = codeIndex_[code];
    if (holder != None && holder != slot && holder < ExtensionMax)
        image_[Extensions + ExtensionSize * holder + ExCode] = None;
    codeIndex_[code] = static_cast<uint8_t>(slot);
    WriteDdrTablesFromMap();
}

void PabxConfig::ClearExtensionCode(int slot) {
    if (slot < 0 || slot >= ExtensionMax) return;
    image_[Extensions + ExtensionSize * slot + ExCode] = None;
}

void PabxConfig::RebuildCodeIndex() {
    codeIndex_.fill(None);
    const int count = std::min(limits_.extensionCount, ExtensionMax);
    for (int e = 0; e < count; ++e) {
        const uint8_t code = image_[Extensions + ExtensionSize * e + ExCode];
        if (code < CodeCount) codeIndex_[code] = static_cast<uint8_t>(e);
    }
    RebuildDdrMap();
}

// --- direct-dial numbers --------------------------------------------------------------------------------

uint16_t PabxConfig::GetExtensionDdrNumber(int board, int base, int slot) const {
    if (board < 0 || board >= DigitalTrunkMax || base < 0 || base >= DigitalBaseMax || slot < 0 ||
        slot >= ExtensionMax)
        return 0xFFFF;
    return GetU16(image_, DdrOffset(board, base, slot));
}

void PabxConfig::RebuildDdrMap() {
    ddrMap_.clear();
    const int count = std::min(limits_.extensionCount, ExtensionMax);
    for (int e = 0; e < count; ++e) {
        const uint8_t code = image_[Extensions + ExtensionSize * e + ExCode];
        if (code >= CodeCount) continue;
        DdrNumbers& numbers = ddrMap_[code];
        for (int i = 0; i < DdrSlots; ++i) numbers[i] = GetU16(image_, DdrSlotOffset(i, e));
    }
}

void PabxConfig::WriteDdrTablesFromMap() {
    std::fill(image_.begin() + DdrTables, image_.end(), uint8_t{0xFF});
    const int count = std::min(limits_.extensionCount, ExtensionMax);
    for (int e = 0; e < count; ++e) {
        const uint8_t code = image_[Extensions + ExtensionSize * e + ExCode];
        if (code >= CodeCount) continue;
        const DdrNumbers& numbers = ddrMap_.try_emplace(code, DdrNumbers{0, 0, 0, 0}).first->second;
        for (int i = 0; i < DdrSlots; ++i) SetU16(image_, DdrSlotOffset(i, e), numbers[i]);
    }
}

} // namespace rudavi
