/*
 * Translates the component's event, error and signal sets to and from their numeric bit codes.
 * Each table is indexed by enumeration value and gives that value's code. The whole-set
 * conversions loop over the values, so any bit a table does not list is dropped when a number is
 * read into a set.
 */
#include "link/SerialTypes.h"

namespace rudavi {

namespace {

// Rows follow TSerialEvent's order, not the order of the bits: evTxEmpty is 0x4 but comes before
// evRxFlag's 0x2. A set of evRxChar and evCTS gives 0x9.
constexpr uint32_t kEventMaskBits[kSerialEventCount] = {
    0x1,   // evRxChar
    0x4,   // evTxEmpty
    0x2,   // evRxFlag
    0x100, // evRing
    0x40,  // evBreak
    0x8,   // evCTS
    0x10,  // evDSR
    0x80,  // evError
    0x20,  // evRLSD
    0x400, // evRx80Full
};

constexpr uint32_t kErrorWordBits[kSerialErrorCount] = {
    0x8,    // ceFrame
    0x4,    // ceRxParity
    0x2,    // ceOverrun
    0x10,   // ceBreak
    0x400,  // ceIO
    0x8000, // ceMode
    0x1,    // ceRxOver
    0x100,  // ceTxFull
};

constexpr uint32_t kSignalBits[kSerialSignalCount] = {0x10, 0x20, 0x40, 0x80};

} // namespace

uint32_t EventsToMask(TSerialEvents events) {
    uint32_t mask = 0;
    for (int i = 0; i < kSerialEventCount; ++i)
        if (events.Contains(static_cast<TSerialEvent>(i))) mask |= kEventMaskBits[i];
    return mask;
}

TSerialEvents MaskToEvents(uint32_t mask) {
    TSerialEvents events;
    for (int i = 0; i < kSerialEventCount; ++i)
        if (mask & kEventMaskBits[i]) events.Include(static_cast<TSerialEvent>(i));
    return events;
}

uint32_t SerialErrorWordBit(TSerialError error) {
    // The unsigned cast sends any value past ceTxFull to 0 instead of reading past the table's
    // end.
    return static_cast<unsigned>(error) < kSerialErrorCount ? kErrorWordBits[error] : 0;
}

TSerialErrors ErrorWordToErrors(uint32_t word) {
    TSerialErrors errors;
    for (int i = 0; i < kSerialErrorCount; ++i)
        if (word & kErrorWordBits[i]) errors.Include(static_cast<TSerialError>(i));
    return errors;
}

uint32_t ErrorsToErrorWord(TSerialErrors errors) {
    uint32_t word = 0;
    for (int i = 0; i < kSerialErrorCount; ++i)
        if (errors.Contains(static_cast<TSerialError>(i))) word |= kErrorWordBits[i];
    return word;
}

TSerialSignals ModemStatusToSignals(uint32_t status) {
    // A status of 0x30 gives CTS and DSR, and 0x40 alone gives ring.
    TSerialSignals lines;
    for (int i = 0; i < kSerialSignalCount; ++i)
        if (status & kSignalBits[i]) lines.Include(static_cast<TSerialSignal>(i));
    return lines;
}

} // namespace rudavi
