// PabxConfig: the image itself, the model limits, digit nibbles, the first-digit renumbering table,
// the number plan (code index) and the direct-dial map.
#include "config/PabxConfig.h"

#include "config/PabxConfigText.h"

#include <algorithm>
#include <cstring>

namespace rudavi {

using namespace layout;

namespace {

// Codes are numbered extensions first, then trunks, then groups. Here the 72 extension codes end
// where trunk codes begin (72), and 72 + 64 trunks = 136 gives the first group code. The 72 and
// 200 tables follow the same sum: 40 + 34 = 74 and 168 + 64 = 232.
constexpr ModelLimits kLimits130{.model = kModel130,
                                 .firstTrunkCode = 72,
                                 .firstGroupCode = 136,
                                 .trunkCount = 64,
                                 .extensionCount = 72,
                                 .groupCount = 15,
                                 .trunkGroupCount = 11,
                                 .boardSlotCount = 7,
                                 .fixedMainBoardLines = 12,
                                 .sixteenBoardTakesNextSlot = false,
                                 .institutionalMessage = false,
                                 .mailboxLayouts = 3,
                                 .e1Slot = 1,
                                 .largeMailboxVariant = 2,
                                 .mailboxQuotaRows = 1,
                                 .firstVariant = 1,
                                 .lastVariant = 2,
                                 .sharedLastSlots = false,
                                 .largeFlashReserve = true};
// The smallest model has 40 extensions, 34 trunks and a single board slot. Its variant range is
// the one value 5, and it has no mailbox layouts.
constexpr ModelLimits kLimits72{.model = kModel72,
                                .firstTrunkCode = 40,
                                .firstGroupCode = 74,
                                .trunkCount = 34,
                                .extensionCount = 40,
                                .groupCount = 15,
                                .trunkGroupCount = 11,
                                .boardSlotCount = 1,
                                .fixedMainBoardLines = 0,
                                .sixteenBoardTakesNextSlot = false,
                                .institutionalMessage = false,
                                .mailboxLayouts = 0,
                                .e1Slot = 0,
                                .largeMailboxVariant = 0,
                                .mailboxQuotaRows = -1,
                                .firstVariant = 5,
                                .lastVariant = 5,
                                .sharedLastSlots = false,
                                .largeFlashReserve = false};
// The largest model fills every extension record (168) and every board slot (16) that the image
// has room for.
constexpr ModelLimits kLimits200{.model = kModel200,
                                 .firstTrunkCode = 168,
                                 .firstGroupCode = 232,
                                 .trunkCount = 64,
                                 .extensionCount = 168,
                                 .groupCount = 15,
                                 .trunkGroupCount = 11,
                                 .boardSlotCount = 16,
                                 .fixedMainBoardLines = 0,
                                 .sixteenBoardTakesNextSlot = true,
                                 .institutionalMessage = true,
                                 .mailboxLayouts = 4,
                                 .e1Slot = 0,
                                 .largeMailboxVariant = 4,
                                 .mailboxQuotaRows = 0,
                                 .firstVariant = 3,
                                 .lastVariant = 4,
                                 .sharedLastSlots = true,
                                 .largeFlashReserve = false};

// Loops bounded by a model's counts index the fixed-size record arrays, so no model may count more
// records than the image holds.
static_assert(kLimits200.extensionCount <= kExtensionMax && kLimits130.trunkCount <= kTrunkMax);
static_assert(kLimits200.boardSlotCount <= kBoardSlotMax && kLimits200.trunkGroupCount <= kTrunkGroupMax);
static_assert(kLimits200.groupCount <= kHuntGroupMax);

// The function does no bounds check; callers check board, base and slot first. Each base holds 168
// two-byte numbers (336 bytes), and each board holds two bases. For example, board 1, base 1, slot
// 5 gives 5968 + 672 + 336 + 10 = 6986.
int DdrOffset(int board, int base, int slot) {
    return kDdrTables + kDdrBoardStride * board + kDdrBaseStride * base + 2 * slot;
}

// An extension's direct-dial numbers in the order of PabxConfig::DdrNumbers: board 0 base 0, board 0
// base 1, board 1 base 0, board 1 base 1.
constexpr int kDdrSlots = std::tuple_size_v<PabxConfig::DdrNumbers>;
// This ties the four-entry DdrNumbers array to the two boards times two bases that DdrSlotOffset
// walks.
static_assert(kDdrSlots == kDigitalTrunkMax * kDigitalBaseMax);
// Index i is split into board i / 2 and base i % 2, so i = 3 is board 1, base 1.
int DdrSlotOffset(int i, int slot) {
    return DdrOffset(i / kDigitalBaseMax, i % kDigitalBaseMax, slot);
}

} // namespace

// The code index starts with no code held by any slot; it is filled only by RebuildCodeIndex or
// SetExtensionCode.
PabxConfig::PabxConfig() : limits_(kLimits130) {
    // Until a model is chosen the exchange is taken to be the 130, the most common one.
    codeIndex_.fill(kNone);
}

// --- image ----------------------------------------------------------------------------------------------

bool PabxConfig::SetImageBytes(const QByteArray& bytes) {
    // A buffer of any other size is refused, and the current image stays as it was.
    if (bytes.size() != kImageSize) return false;
    std::memcpy(image_.data(), bytes.constData(), kImageSize);
    // This runs only after all 7312 new bytes are in place.
    MarkImageReplaced();
    return true;
}

// The buffer's former contents are replaced by the whole image.
void PabxConfig::CopyImageTo(QByteArray& buffer) const {
    buffer = ImageBytes();
}

QByteArray PabxConfig::ImageBytes() const {
    return QByteArray(reinterpret_cast<const char*>(image_.data()), kImageSize);
}

// A buffer of the wrong size counts as different without any byte comparison.
bool PabxConfig::ImageDiffers(const QByteArray& buffer) const {
    return buffer.size() != kImageSize || std::memcmp(buffer.constData(), image_.data(), kImageSize) != 0;
}

// --- model limits ---------------------------------------------------------------------------------------

std::optional<ModelLimits> PabxConfig::LimitsOfModel(int model) {
    // Only these three models are known; any other number gives no limits.
    switch (model) {
    case kModel130:
        return kLimits130;
    case kModel72:
        return kLimits72;
    case kModel200:
        return kLimits200;
    default:
        return std::nullopt;
    }
}

// An unknown model returns false and leaves the limits and both indexes untouched. The index is
// rebuilt because the extension count bounds which slots it scans.
bool PabxConfig::SetModelLimits(int model) {
    const auto limits = LimitsOfModel(model);
    if (!limits) return false;
    limits_ = *limits;
    RebuildCodeIndex();
    return true;
}

// --- digits ---------------------------------------------------------------------------------------------

uint8_t PabxConfig::DigitToNibble(QChar c) {
    // Dialled '0' is nibble 10, because nibble 0 is the blank that NibbleToDigit shows as a space.
    // 'T', 'G' and 'E' all share 14. Any other character, lowercase letters included, gives 0.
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

// Nibbles 0, 14 and 15 all come back as a blank, so the letters T, G, E and F do not survive a
// round trip.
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

// The first digit goes in the high nibble. For example, "205" packs to 0x2A 0x50. With an odd
// length, the last byte's low nibble stays 0.
QByteArray PabxConfig::PackDigits(const QString& text, bool renumber) const {
    const QString digits = renumber ? RenumberFirstDigit(text) : text;
    QByteArray out((digits.size() + 1) / 2, '\0');
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const uint8_t nibble = DigitToNibble(digits[i]);
        out[i / 2] = static_cast<char>(out[i / 2] | (i % 2 == 0 ? nibble << 4 : nibble));
    }
    return out;
}

// The first half + 1 digits go into the low nibbles, and the rest into the high nibbles of the
// same bytes. For example, "12345" gives half = 2 and the bytes 0x41, 0x52, 0x03. Empty text gives
// one zero byte.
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
    // The function turns an internal digit into the dialled one: it looks for the entry holding
    // this value and returns that entry's dialled nibble. If two entries hold it, the lower one
    // wins. If none does, the digit is kept.
    if (nibble < 1 || nibble > 10) return static_cast<uint8_t>(nibble);
    for (int i = 0; i < kFirstDigitMapEntries; ++i)
        if (image_[kFirstDigitMap + i] == nibble) return static_cast<uint8_t>(i + 1);
    return static_cast<uint8_t>(nibble);
}

// The function turns a dialled digit into the internal one by direct lookup. An entry of 11 passes
// through, so a digit that leads nowhere becomes '*' once NibbleToDigit shows it.
uint8_t PabxConfig::UnmapFirstDigit(int nibble) const {
    if (nibble < 1 || nibble > 10) return static_cast<uint8_t>(nibble);
    const uint8_t internal = image_[kFirstDigitMap + nibble - 1];
    // A table entry outside 1..11 is not a digit at all (an uninitialised table): keep the digit
    // rather than turn the number into blanks.
    return (internal >= 1 && internal <= 11) ? internal : static_cast<uint8_t>(nibble);
}

namespace {

// Leading blanks are skipped, and only the first non-blank character can change. Text that starts
// with '-' (the "---" of no number), text that is all blank, or text whose first character is not
// a digit 1 to 10 comes back unchanged.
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

// This builds the inverse of the cells. For each dialled digit i + 1, the first cell showing it
// sets entry i to k + 1. For example, cell 0 showing '3' gives entry 2 = 1. Cells past the end of
// short text show nothing.
void PabxConfig::SetFirstDigitMap(const QString& text) {
    // Cell k (two characters) stands for internal digit k + 1 and shows the digit dialled for it.
    for (int i = 0; i < kFirstDigitMapEntries; ++i) {
        uint8_t entry = 11; // no internal digit for this dialled digit
        for (int k = 0; k < kFirstDigitMapEntries; ++k) {
            if (2 * k < text.size() && DigitToNibble(text[2 * k]) == i + 1) {
                entry = static_cast<uint8_t>(k + 1);
                break;
            }
        }
        image_[kFirstDigitMap + i] = entry;
    }
}

// This gives one two-character cell per internal digit, 20 characters in all, in the layout
// SetFirstDigitMap reads back. Where two dialled digits lead to the same internal digit, the lower
// one is shown.
QString PabxConfig::GetFirstDigitMapText() const {
    QString out;
    for (int k = 0; k < kFirstDigitMapEntries; ++k) {
        int dialled = 11; // shown as "*" when no dialled digit leads to internal digit k + 1
        for (int i = 0; i < kFirstDigitMapEntries; ++i) {
            if (image_[kFirstDigitMap + i] == k + 1) {
                dialled = i + 1;
                break;
            }
        }
        out += text::kDigitTable[dialled];
        out += u' ';
    }
    return out;
}

// --- number plan ----------------------------------------------------------------------------------------

QString PabxConfig::CodeToNumberText(int code, bool renumber) const {
    // Code 0 is the number 9, and every other code is code + 199. For example, code 1 is "200" and
    // code 56 is "255". The renumbering applies to the first digit only.
    if (code == kNone || code < 0 || code > 255) return QStringLiteral("---");
    const QString number = code == 0 ? QStringLiteral("9") : QString::number(code + 199);
    return renumber ? RenumberFirstDigit(number) : number;
}

// For example, " 255 " is trimmed, unrenumbered to "255" and gives code 56. Non-numeric text, and
// text left blank or starting with '-', gives kNone.
uint8_t PabxConfig::NumberTextToCode(const QString& text, bool renumber) const {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'-')) return kNone;
    const QString number = renumber ? UnrenumberFirstDigit(trimmed) : trimmed;
    bool ok = false;
    const int n = number.toInt(&ok, 10);
    if (!ok) return kNone;
    if (n == 9) return 0;
    // Dialled numbers 199..399 are codes 0..200; anything else (including numbers whose code would no
    // longer fit in the plan, such as 455) names no extension.
    if (n >= 199 && n - 199 < kCodeCount) return static_cast<uint8_t>(n - 199);
    return kNone;
}

// A slot outside the model's extension count has no code and so shows "---".
QString PabxConfig::ExtensionNumberText(int slot) const {
    return CodeToNumberText(ExtensionCode(slot), true);
}

// Text to code to slot through the index, giving kNone for a number no slot holds.
uint8_t PabxConfig::FindExtensionSlot(const QString& text) const {
    return SlotOfCode(NumberTextToCode(text, true));
}

// Codes outside the plan, kNone among them, give kNone.
uint8_t PabxConfig::SlotOfCode(int code) const {
    return (code >= 0 && code < kCodeCount) ? codeIndex_[code] : kNone;
}

// The slot is checked against both the record array and the current model's extension count.
uint8_t PabxConfig::ExtensionCode(int slot) const {
    if (slot < 0 || slot >= kExtensionMax || slot >= limits_.extensionCount) return kNone;
    return image_[kExtensions + kExtensionSize * slot + kExCode];
}

// The slot is checked only against the record array, not the model's count. With slot kNone, no
// record is written; the code's current holder loses it and the index entry becomes kNone.
void PabxConfig::SetExtensionCode(int code, int slot) {
    if (slot != kNone && (slot < 0 || slot >= kExtensionMax)) return;
    // Codes outside the plan cannot be indexed: they mean "no number".
    if (code < 0 || code >= kCodeCount) code = kNone;
    if (slot != kNone) {
        const int at = kExtensions + kExtensionSize * slot + kExCode;
        const uint8_t old = image_[at];
        // The old entry is freed only when it still names this slot: an image may carry a code twice,
        // and the index then names the other holder, which keeps it.
        if (old < kCodeCount && codeIndex_[old] == slot) codeIndex_[old] = kNone;
        image_[at] = static_cast<uint8_t>(code);
    }
    // Clearing a number returns here without rewriting the direct-dial tables.
    if (code == kNone) return;
    // A code has at most one holder. A different slot holding it gets "no number" in its record,
    // and the next line takes its index entry over.
    const uint8_t holder = codeIndex_[code];
    if (holder != kNone && holder != slot && holder < kExtensionMax)
        image_[kExtensions + kExtensionSize * holder + kExCode] = kNone;
    codeIndex_[code] = static_cast<uint8_t>(slot);
    // The whole direct-dial area is rewritten from the map keyed by code, so a number's
    // direct-dial values follow it to its new slot.
    WriteDdrTablesFromMap();
}

// Slots outside the record array are ignored.
void PabxConfig::ClearExtensionCode(int slot) {
    if (slot < 0 || slot >= kExtensionMax) return;
    // "No number" for the slot, and the number's index entry freed with it when it names this slot.
    SetExtensionCode(kNone, slot);
}

// Slots past the model's count are not indexed. When an image carries a code twice, the higher
// slot overwrites the lower one's entry. The direct-dial map is rebuilt afterwards because it is
// keyed by the codes just read.
void PabxConfig::RebuildCodeIndex() {
    codeIndex_.fill(kNone);
    const int count = std::min(limits_.extensionCount, kExtensionMax);
    for (int e = 0; e < count; ++e) {
        const uint8_t code = image_[kExtensions + kExtensionSize * e + kExCode];
        if (code < kCodeCount) codeIndex_[code] = static_cast<uint8_t>(e);
    }
    RebuildDdrMap();
}

// --- direct-dial numbers --------------------------------------------------------------------------------

uint16_t PabxConfig::GetExtensionDdrNumber(int board, int base, int slot) const {
    // Out-of-range arguments give 0xFFFF, the same value that WriteDdrTablesFromMap leaves in
    // slots without a number.
    if (board < 0 || board >= kDigitalTrunkMax || base < 0 || base >= kDigitalBaseMax || slot < 0 ||
        slot >= kExtensionMax)
        return 0xFFFF;
    return GetU16(image_, DdrOffset(board, base, slot));
}

// Values are keyed by code, not slot, so they stay with a number when it moves. With a duplicated
// code, the higher slot's values win.
void PabxConfig::RebuildDdrMap() {
    ddrMap_.clear();
    const int count = std::min(limits_.extensionCount, kExtensionMax);
    for (int e = 0; e < count; ++e) {
        const uint8_t code = image_[kExtensions + kExtensionSize * e + kExCode];
        if (code >= kCodeCount) continue;
        DdrNumbers& numbers = ddrMap_[code];
        for (int i = 0; i < kDdrSlots; ++i) numbers[i] = GetU16(image_, DdrSlotOffset(i, e));
    }
}

// The whole area from kDdrTables to the image's end, 1344 bytes, is first set to 0xFF. Each
// numbered slot then gets its code's four values, and a code missing from the map is added to it
// with four zeros.
void PabxConfig::WriteDdrTablesFromMap() {
    std::fill(image_.begin() + kDdrTables, image_.end(), uint8_t{0xFF});
    const int count = std::min(limits_.extensionCount, kExtensionMax);
    for (int e = 0; e < count; ++e) {
        const uint8_t code = image_[kExtensions + kExtensionSize * e + kExCode];
        if (code >= kCodeCount) continue;
        const DdrNumbers& numbers = ddrMap_.try_emplace(code, DdrNumbers{0, 0, 0, 0}).first->second;
        for (int i = 0; i < kDdrSlots; ++i) SetU16(image_, DdrSlotOffset(i, e), numbers[i]);
    }
}

} // namespace rudavi
