#pragma once
// How long bytes take to leave a serial line: each byte is framed by a start bit, its data bits, the
// parity bit when there is one, and its stop bits. At 1200 bit/s (a modem line) a frame of 136 bytes
// needs more than a second, which the link's reply window has to wait out before it starts.
#include "link/SerialTypes.h"

#include <cstdint>

namespace rudavi {

class TCustomSerialPort;

// Bits on the line per byte, in tenths of a bit (1.5 stop bits make half bits): 100 for 8N1.
int SerialTenthBitsPerByte(TDataBits dataBits, TParityBits parity, TStopBits stopBits);

// Milliseconds, rounded up, that `bytes` bytes need on a line of `bitsPerSecond` with the given byte
// framing; 0 for no bytes or a speed that is not positive.
int SerialLineTimeMs(int bytes, int bitsPerSecond, int tenthBitsPerByte);

// The same for `port` at its current settings.
int SerialLineTimeMs(const TCustomSerialPort& port, int bytes);

// Nanoseconds that `bytes` bytes need on `port`'s line at its current settings, rounded up; 0 for no
// bytes or a speed that is not positive.
int64_t SerialLineTimeNs(const TCustomSerialPort& port, int bytes);

} // namespace rudavi
