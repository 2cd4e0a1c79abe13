#pragma once
// The enumerations and small sets of the serial-port component: line settings as they are stored with
// the port's properties, the line events the event thread reports, the line errors and the modem signals.
//
// The numeric codes next to the events, errors and signals are the event-mask, error-word and
// modem-status bits the component has always used to talk about them; they are kept so that logs and
// stored masks mean the same thing as before. On Linux they are our own bookkeeping values.
#include <cstdint>
#include <initializer_list>

namespace rudavi {

enum TBaudRate : uint8_t {
    brCustom,
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200,
    br128000,
    br256000
};
constexpr int kBaudRateCount = 16;

enum TStopBits : uint8_t { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum TDataBits : uint8_t { dbFive, dbSix, dbSeven, dbEight };
enum TParityBits : uint8_t { prNone, prOdd, prEven, prMark, prSpace };
enum TDTRFlowControl : uint8_t { dtrDisable, dtrEnable, dtrHandshake };
enum TRTSFlowControl : uint8_t { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };
enum TFlowControl : uint8_t { fcHardware, fcSoftware, fcNone, fcCustom };
enum TSyncMethod : uint8_t { smThreadSync, smWindowSync, smNone };

enum TSerialEvent : uint8_t {
    evRxChar,
    evTxEmpty,
    evRxFlag,
    evRing,
    evBreak,
    evCTS,
    evDSR,
    evError,
    evRLSD,
    evRx80Full
};
constexpr int kSerialEventCount = 10;

enum TSerialError : uint8_t { ceFrame, ceRxParity, ceOverrun, ceBreak, ceIO, ceMode, ceRxOver, ceTxFull };
constexpr int kSerialErrorCount = 8;

// Modem status lines the port reports.
enum TSerialSignal : uint8_t { csCTS, csDSR, csRing, csRLSD };
constexpr int kSerialSignalCount = 4;

// A set of one of the enumerations above, one bit per value.
template <typename E> class SerialSet {
public:
    constexpr SerialSet() = default;
    constexpr SerialSet(std::initializer_list<E> values) {
        for (E value : values) bits_ |= Bit(value);
    }
    static constexpr SerialSet FromBits(uint32_t bits) {
        SerialSet set;
        set.bits_ = bits;
        return set;
    }
    constexpr bool Contains(E value) const { return (bits_ & Bit(value)) != 0; }
    constexpr void Include(E value) { bits_ |= Bit(value); }
    constexpr void Exclude(E value) { bits_ &= ~Bit(value); }
    constexpr bool IsEmpty() const { return bits_ == 0; }
    constexpr uint32_t Bits() const { return bits_; }
    constexpr SerialSet operator|(SerialSet other) const { return FromBits(bits_ | other.bits_); }
    constexpr SerialSet operator&(SerialSet other) const { return FromBits(bits_ & other.bits_); }
    constexpr bool operator==(const SerialSet&) const = default;

private:
    static constexpr uint32_t Bit(E value) { return uint32_t{1} << static_cast<unsigned>(value); }
    uint32_t bits_ = 0;
};

using TSerialEvents = SerialSet<TSerialEvent>;
// The groups of settings that the settings storage writes and reads (bits 0x1 .. 0x20).
enum TStoredProp : uint8_t { spBasic, spFlowControl, spBuffer, spTimeouts, spParity, spOthers };
using TStoredProps = SerialSet<TStoredProp>;
using TSerialErrors = SerialSet<TSerialError>;
using TSerialSignals = SerialSet<TSerialSignal>;

constexpr TSerialEvents kAllSerialEvents = TSerialEvents::FromBits((1u << kSerialEventCount) - 1);

// Event-mask bits, in both directions: evRxChar 0x1, evRxFlag 0x2, evTxEmpty 0x4, evCTS 0x8, evDSR 0x10,
// evRLSD 0x20, evBreak 0x40, evError 0x80, evRing 0x100, evRx80Full 0x400.
uint32_t EventsToMask(TSerialEvents events);
TSerialEvents MaskToEvents(uint32_t mask);

// Error-word bits: frame 0x8, parity 0x4, overrun 0x2, break 0x10, I/O 0x400, mode 0x8000, receive-queue
// overflow 0x1, transmit-queue full 0x100.
uint32_t SerialErrorWordBit(TSerialError error);
TSerialErrors ErrorWordToErrors(uint32_t word);
uint32_t ErrorsToErrorWord(TSerialErrors errors);

// Modem-status bits: CTS 0x10, DSR 0x20, ring 0x40, RLSD 0x80.
TSerialSignals ModemStatusToSignals(uint32_t status);

// The order in which the events of one batch reach their handlers.
constexpr TSerialEvent kSerialEventCallOrder[kSerialEventCount] = {
    evError, evRxChar, evTxEmpty, evBreak, evRing, evCTS, evDSR, evRxFlag, evRLSD, evRx80Full};

} // namespace rudavi
