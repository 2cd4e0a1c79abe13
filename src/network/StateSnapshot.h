#pragma once
// The state snapshot the server station sends a console so that its monitoring windows start from the
// exchange's present state: "REFRESH", the extension, trunk and group tables, and "REFRESHPA", the
// hunt group of every extension slot. Both travel raw after a frame that names their size. The layout
// is fixed here, byte by byte and little-endian, so that it does not depend on how the tables are
// laid out in memory:
//
//   offset  size            what
//      0    201 x 8         per extension code: u32 display state, u16 flags, 2 zero bytes
//   1608     64 x 4         per trunk: u32 display state
//   1864     15 x 4         per hunt group: u32 (1 = has members)
//   1924     11 x 4         per trunk group: u32 icon
//   1968     20             the attendant queue: extension slots, 255 = empty
//   1988     11 x 24        the group panels
//   2252      1 + 3         the trunk ringing at this station (255 = none), 3 zero bytes
#include <QByteArray>
#include <QByteArrayView>

namespace rudavi {

struct StateTables;

constexpr int kRefreshSnapshotSize = 2256;
constexpr int kRefreshPaSnapshotSize = 201;

QByteArray RefreshSnapshot(const StateTables& tables);
// One byte per extension slot 0..200: its hunt group 0..14, 255 = none. Slots 168..200 belong to no
// extension and are sent as 0.
QByteArray RefreshPaSnapshot(const StateTables& tables);

// A console takes the server's snapshot over its own tables: each field the bytes hold whole (a short
// snapshot leaves the rest as it was). Bytes 2252..2254 stay the console's own (the trunk ringing at
// this station is a matter of this station). The server's display states are its own point of view:
// an extension queued at the server's attendant (21) is calling (3) or in a call (2) here, by its
// calling flag, and no longer marked queued; a trunk the server's attendant holds (21) is seized (16).
void ApplyRefreshSnapshot(QByteArrayView bytes, StateTables& tables);
// The hunt group of every extension slot, from as many bytes as there are (at most 201).
void ApplyRefreshPaSnapshot(QByteArrayView bytes, StateTables& tables);
// The attendant-queue event of the first group panel of the snapshot whose byte 0 is `station`: the
// panel's first four bytes, then its queue entries that are not 255. Empty when no panel is the
// station's.
QByteArray QueueEventOfSnapshot(QByteArrayView bytes, uint8_t station);

} // namespace rudavi
