/*
 * Serialises the console's state tables into the fixed little-endian REFRESH and REFRESHPA byte
 * layouts and reads them back on the receiving console. The offsets are constants checked at
 * compile time against the table sizes, so changing a table count without moving the later offsets
 * fails to build. Building writes into a zero-filled buffer of the full size, so every padding
 * byte goes as zero. Applying reads field by field and stops a section at the first field the
 * bytes do not hold whole. QueueEventOfSnapshot reads the group panels straight from snapshot
 * bytes, without applying them.
 */
#include "network/StateSnapshot.h"

#include "link/StateTables.h"

#include <QtEndian>
#include <algorithm>

namespace rudavi {

namespace {

constexpr int kExtensionsAt = 0;
constexpr int kExtensionStride = 8;
constexpr int kTrunksAt = 1608;
constexpr int kHuntGroupsAt = 1864;
constexpr int kTrunkGroupsAt = 1924;
constexpr int kQueueAt = 1968;
constexpr int kGroupPanelsAt = 1988;
constexpr int kRingingTrunkAt = 2252;

// Each offset is the previous one plus its section's size: for example, 201 extension codes of 8
// bytes give 1608, where the trunks begin.
static_assert(kExtensionsAt + StateTables::kExtensionCodes * kExtensionStride == kTrunksAt);
static_assert(kTrunksAt + StateTables::kTrunks * 4 == kHuntGroupsAt);
static_assert(kHuntGroupsAt + StateTables::kHuntGroups * 4 == kTrunkGroupsAt);
static_assert(kTrunkGroupsAt + StateTables::kTrunkGroups * 4 == kQueueAt);
static_assert(kQueueAt + StateTables::kQueueSlots == kGroupPanelsAt);
static_assert(kGroupPanelsAt + StateTables::kTrunkGroups * StateTables::kGroupPanelSize == kRingingTrunkAt);
// The ringing-trunk byte and its three padding bytes close the snapshot at 2256.
static_assert(kRingingTrunkAt + 4 == kRefreshSnapshotSize);

// No bounds check here: callers pass offsets inside the constant-sized buffer.
void PutU32(QByteArray& bytes, int at, uint32_t value) {
    qToLittleEndian(value, bytes.data() + at);
}

// The field of `size` bytes at `at` is there whole.
bool Holds(QByteArrayView bytes, int at, int size) {
    // A field that ends exactly at the end counts as held: 2256 bytes, at 2252, size 4 gives 2256
    // >= 2256.
    return bytes.size() >= at + size;
}

// Callers must check Holds first: nothing here checks the length.
uint32_t GetU32(QByteArrayView bytes, int at) {
    return qFromLittleEndian<uint32_t>(bytes.data() + at);
}

} // namespace

QByteArray RefreshSnapshot(const StateTables& tables) {
    // The zero fill supplies the two bytes after each extension's flags and the three after the
    // ringing trunk.
    QByteArray bytes(kRefreshSnapshotSize, '\0');
    for (int i = 0; i < StateTables::kExtensionCodes; ++i) {
        const int at = kExtensionsAt + i * kExtensionStride;
        PutU32(bytes, at, tables.ExtensionStateTable[i].state);
        // The flags take the two bytes after the state, and the apply side reads them back as u16.
        qToLittleEndian(tables.ExtensionStateTable[i].flags, bytes.data() + at + 4);
    }
    for (int i = 0; i < StateTables::kTrunks; ++i)
        PutU32(bytes, kTrunksAt + 4 * i, tables.TrunkStateTable[i]);
    for (int i = 0; i < StateTables::kHuntGroups; ++i)
        PutU32(bytes, kHuntGroupsAt + 4 * i, tables.HuntGroupState[i]);
    for (int i = 0; i < StateTables::kTrunkGroups; ++i)
        PutU32(bytes, kTrunkGroupsAt + 4 * i, tables.TrunkGroupIcon[i]);
    // Queue slots and panel entries are one byte each, so each value is cut to its low byte.
    for (int i = 0; i < StateTables::kQueueSlots; ++i) bytes[kQueueAt + i] = char(tables.QueueSlots[i]);
    for (int g = 0; g < StateTables::kTrunkGroups; ++g)
        for (int i = 0; i < StateTables::kGroupPanelSize; ++i)
            bytes[kGroupPanelsAt + g * StateTables::kGroupPanelSize + i] = char(tables.GroupPanel[g][i]);
    bytes[kRingingTrunkAt] = char(tables.ringingTrunk);
    return bytes;
}

QByteArray RefreshPaSnapshot(const StateTables& tables) {
    // Slots past kExtensionSlots keep the fill's zero.
    QByteArray bytes(kRefreshPaSnapshotSize, '\0');
    for (int slot = 0; slot < StateTables::kExtensionSlots; ++slot)
        bytes[slot] = char(tables.ExtensionHuntGroups[slot]);
    return bytes;
}

void ApplyRefreshSnapshot(QByteArrayView bytes, StateTables& tables) {
    for (int i = 0; i < StateTables::kExtensionCodes; ++i) {
        const int at = kExtensionsAt + i * kExtensionStride;
        // Only 6 bytes are needed (state and flags), not the full stride of 8, so the last entry's
        // padding may be missing. Once an entry is short, every later section's field is short
        // too, because the offsets only grow.
        if (!Holds(bytes, at, 6)) break;
        ExtensionState& e = tables.ExtensionStateTable[i];
        e.state = GetU32(bytes, at);
        // The queued flag is dropped: being queued belongs to the server's own attendant.
        e.flags = qFromLittleEndian<uint16_t>(bytes.data() + at + 4) & ~kExtFlagQueued;
        if (e.state == kExtStateQueued)
            e.state = (e.flags & kExtFlagCalling) ? kExtStateCalling : kExtStateInCall;
    }
    for (int i = 0; i < StateTables::kTrunks && Holds(bytes, kTrunksAt + 4 * i, 4); ++i) {
        const uint32_t state = GetU32(bytes, kTrunksAt + 4 * i);
        // Any other trunk state is taken as the server sent it.
        tables.TrunkStateTable[i] = state == kTrunkStateThisAttendant ? kTrunkStateSeized : state;
    }
    for (int i = 0; i < StateTables::kHuntGroups && Holds(bytes, kHuntGroupsAt + 4 * i, 4); ++i)
        tables.HuntGroupState[i] = GetU32(bytes, kHuntGroupsAt + 4 * i);
    for (int i = 0; i < StateTables::kTrunkGroups && Holds(bytes, kTrunkGroupsAt + 4 * i, 4); ++i)
        tables.TrunkGroupIcon[i] = GetU32(bytes, kTrunkGroupsAt + 4 * i);
    for (int i = 0; i < StateTables::kQueueSlots && Holds(bytes, kQueueAt + i, 1); ++i)
        tables.QueueSlots[i] = static_cast<uint8_t>(bytes[kQueueAt + i]);
    // Nothing after the panels is read, so the ringing-trunk byte at 2252 never overwrites the
    // console's own.
    for (int g = 0; g < StateTables::kTrunkGroups; ++g)
        for (int i = 0; i < StateTables::kGroupPanelSize; ++i) {
            const int at = kGroupPanelsAt + g * StateTables::kGroupPanelSize + i;
            if (!Holds(bytes, at, 1)) return;
            tables.GroupPanel[g][i] = static_cast<uint8_t>(bytes[at]);
        }
}

void ApplyRefreshPaSnapshot(QByteArrayView bytes, StateTables& tables) {
    // Shorter input leaves the remaining slots unchanged, and bytes past 201 are ignored.
    const auto count = std::min<qsizetype>(bytes.size(), kRefreshPaSnapshotSize);
    for (qsizetype slot = 0; slot < count; ++slot)
        tables.ExtensionHuntGroups[slot] = static_cast<uint8_t>(bytes[slot]);
}

QByteArray QueueEventOfSnapshot(QByteArrayView bytes, uint8_t station) {
    // A panel's first four bytes are its head, and byte 0 names the station.
    constexpr int kHead = 4;
    for (int g = 0; g < StateTables::kTrunkGroups; ++g) {
        const int at = kGroupPanelsAt + g * StateTables::kGroupPanelSize;
        // A panel not held whole ends the search, because every later panel lies further on.
        if (!Holds(bytes, at, StateTables::kGroupPanelSize)) break;
        if (static_cast<uint8_t>(bytes[at]) != station) continue;
        QByteArray event = bytes.sliced(at, kHead).toByteArray();
        for (int i = kHead; i < StateTables::kGroupPanelSize; ++i)
            if (static_cast<uint8_t>(bytes[at + i]) != kNoEntry) event += bytes[at + i];
        return event;
    }
    return {};
}

} // namespace rudavi
