// A link object brought into a state through its own operations, for tests that start from that state
// rather than from the frames that lead to it: the exchange identified, its carrier family and board
// types reported, the image read at a given block, the send queue emptied.
#pragma once

#include "link/PabxLink.h"

#include <QByteArray>
#include <array>
#include <cstdint>

namespace rudavi::test {

// The exchange has identified itself (command 57): the console's services on, the variant kept.
inline void Identified(PabxLink& link, uint32_t variant = 0) {
    link.TakeIdentification(variant != 0 ? variant : link.Variant());
}

// The family flags as the identification leaves them: [0] the lock, [1..5] the flags set.
inline void TakeFamilyFlags(PabxLink& link, const std::array<uint8_t, 6>& flags) {
    for (int family = 1; family < 6; ++family)
        if (flags[static_cast<size_t>(family)]) link.TakeCarrierFamily(flags[0] != 0, family);
    link.TakeCarrierFamily(flags[0] != 0, 0);
}

// The exchange's board types, one byte per slot.
inline void TakeBoardTypes(PabxLink& link, const std::array<uint8_t, 16>& types) {
    link.TakeBoardTypes(
        QByteArray(reinterpret_cast<const char*>(types.data()), static_cast<qsizetype>(types.size())));
}

// The image read expects `block` next (kSignatureBlock: the read request was just taken).
inline void ExpectImageBlock(PabxLink& link, uint32_t block) {
    link.ExpectSignatureBlock();
    if (block == kSignatureBlock) return;
    for (uint32_t taken = 0; taken <= block; ++taken) link.ImageBlockTaken();
}

// Every queued command withdrawn, as a transfer given up withdraws its own.
inline void EmptySendQueue(PabxLink& link) {
    while (!link.SendQueue().empty()) {
        const PabxQueueEntry head = link.SendQueue().front();
        link.WithdrawQueuedCommand(head.command, head.data);
    }
}

} // namespace rudavi::test
