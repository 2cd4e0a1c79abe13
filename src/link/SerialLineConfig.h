#pragma once
// How the line settings of a serial port become Linux terminal settings. Kept apart from the port so that
// the mapping can be read and tested without a device.
//
// - The line is always raw: no line editing, no echo, no signals, no character translation either way,
//   CREAD and CLOCAL (the exchange has no carrier line; a modem's carrier is watched as a signal).
//   HUPCL stays on, so that DTR drops when the port is closed, as a modem expects.
// - Speeds with a B-constant use it; the others (14400, 56000, 128000, 256000 and any custom speed
//   without one) are set through BOTHER.
// - Stop bits: one -> no CSTOPB; 1.5 and 2 -> CSTOPB (a 16550 sends 1.5 stop bits with CSTOPB and 5 data
//   bits, 2 otherwise; 2 is what a receiver expecting 1.5 accepts).
// - Parity: none, odd (PARENB|PARODD), even (PARENB), mark (PARENB|CMSPAR|PARODD), space
//   (PARENB|CMSPAR). Check alone reports parity errors and delivers the byte as received; Check with
//   Replace sets INPCK, so that the kernel replaces a byte that fails the check (with 0, the only
//   replacement Linux has; ReplaceChar is kept as a setting).
// - OutCTSFlow or RTS handshake -> CRTSCTS (Linux pairs the two directions).
// - Xon/Xoff out -> IXON, in -> IXOFF, with XonChar/XoffChar as VSTART/VSTOP. Linux keeps sending after
//   it has sent Xoff itself (TxContinueOnXoff is always in effect) and chooses its own Xon/Xoff limits.
// - DTR: disable -> low, enable -> high, handshake -> high (Linux has no DTR/DSR input handshake).
//   RTS: disable -> low, enable -> high, handshake -> CRTSCTS, toggle -> raised by the port around each
//   write until the last byte has left.
// - OutDSRFlow, DSRSensitivity and the event character have no Linux counterpart and are kept as
//   settings only; DiscardNull is done by the port when it reads.
#include "link/SerialTypes.h"

#include <termios.h>

namespace rudavi {

class TCustomSerialPort;

struct SerialLineConfig {
    termios tio{};
    int speed = 0;            // bits per second
    bool customSpeed = false; // no B-constant: set with BOTHER after the rest
    bool dtr = false;         // DTR level while the port is open
    bool rts = false;         // RTS level while open, when neither CRTSCTS nor the toggle drive it
    bool rtsHandshake = false;
    bool rtsToggle = false;
};

// Bits per second of a speed setting (`brCustom` takes `custom`).
int BaudRateValue(TBaudRate rate, int custom);

// The B-constant of a speed, or 0 when Linux has none.
speed_t StandardSpeedConstant(int speed);

// The settings for `port`, starting from `current` (what the device holds now). A speed of 0 or below
// cannot be set: the result then has `speed` <= 0 and the caller refuses it.
SerialLineConfig BuildSerialLineConfig(const TCustomSerialPort& port, const termios& current);

} // namespace rudavi
