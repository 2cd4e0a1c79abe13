#include "network/StateSnapshot.h"

#include "link/StateTables.h"

#include <QtEndian>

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

static_assert(kExtensionsAt + StateTables::kExtensionCodes * kExtensionStride == kTrunksAt);
static_assert(kTrunksAt + StateTables::kTrunks * 4 == kHuntGroupsAt);
static_assert(kHuntGroupsAt + StateTables::kHuntGroups * 4 == kTrunkGroupsAt);
static_assert(kTrunkGroupsAt + StateTables::kTrunkGroups * 4 == kQueueAt);
static_assert(kQueueAt + StateTables::kQueueSlots == kGroupPanelsAt);
static_assert(kGroupPanelsAt + StateTables::kTrunkGroups * StateTables::kGroupPanelSize == kRingingTrunkAt);
static_assert(kRingingTrunkAt + 4 == kRefreshSnapshotSize);

void PutU32(QByteArray& bytes, int at, uint32_t value) {
    qToLittleEndian(value, bytes.data() + at);
}

} // namespace

QByteArray RefreshSnapshot(const StateTables& tables) {
    QByteArray bytes(kRefreshSnapshotSize, '\0');
    for (int i = 0; i < StateTables::kExtensionCodes; ++i) {
        const int at = kExtensionsAt + i * kExtensionStride;
        PutU32(bytes, at, tables.ExtensionStateTable[i].state);
        qToLittleEndian(tables.ExtensionStateTable[i].flags, bytes.data() + at + 4);
    }
    for (int i = 0; i < StateTables::kTrunks; ++i)
        PutU32(bytes, kTrunksAt + 4 * i, tables.TrunkStateTable[i]);
    for (int i = 0; i < StateTables::kHuntGroups; ++i)
        PutU32(bytes, kHuntGroupsAt + 4 * i, tables.HuntGroupState[i]);
    for (int i = 0; i < StateTables::kTrunkGroups; ++i)
        PutU32(bytes, kTrunkGroupsAt + 4 * i, tables.TrunkGroupIcon[i]);
    for (int i = 0; i < StateTables::kQueueSlots; ++i) bytes[kQueueAt + i] = char(tables.QueueSlots[i]);
    for (int g = 0; g < StateTables::kTrunkGroups; ++g)
        for (int i = 0; i < StateTables::kGroupPanelSize; ++i)
            bytes[kGroupPanelsAt + g * StateTables::kGroupPanelSize + i] = char(tables.GroupPanel[g][i]);
    bytes[kRingingTrunkAt] = char(tables.ringingTrunk);
    return bytes;
}

QByteArray RefreshPaSnapshot(const StateTables& tables) {
    QByteArray bytes(kRefreshPaSnapshotSize, '\0');
    for (int slot = 0; slot < StateTables::kExtensionSlots; ++slot)
        bytes[slot] = char(tables.ExtensionHuntGroups[slot]);
    return bytes;
}

} // namespace rudavi
