/*
 * Turns a port's framing and speed into the time its bytes spend on the line.
 * SerialTenthBitsPerByte counts one byte's frame in tenths of a bit, and the time functions scale
 * a byte count by that and by the speed from BaudRateValue, rounding up in integer arithmetic.
 */
#include "link/SerialLineTime.h"

#include "link/SerialLineConfig.h"
#include "link/TCustomSerialPort.h"

#include <cstdint>

namespace rudavi {

int SerialTenthBitsPerByte(TDataBits dataBits, TParityBits parity, TStopBits stopBits) {
    const int data = 5 + static_cast<int>(dataBits); // dbFive .. dbEight
    const int parityBit = parity == prNone ? 0 : 1;
    // Stop bits are counted in tenths so that 1.5 stays exact: five data bits, no parity and 1.5
    // stop bits give (1+5)*10+15 = 75.
    const int stopTenths = stopBits == sbOneStopBit ? 10 : stopBits == sbOne5StopBits ? 15 : 20;
    return (1 + data + parityBit) * 10 + stopTenths;
}

int SerialLineTimeMs(int bytes, int bitsPerSecond, int tenthBitsPerByte) {
    if (bytes <= 0 || bitsPerSecond <= 0 || tenthBitsPerByte <= 0) return 0;
    // tenths of bits x 1000 ms / (10 x bits per second), rounded up
    const int64_t numerator = int64_t{bytes} * tenthBitsPerByte * 1000;
    const int64_t denominator = int64_t{bitsPerSecond} * 10;
    // Adding denominator-1 before dividing rounds up: 136 bytes of 8N1 at 1200 bit/s give
    // 13,600,000 / 12,000 = 1133.3, returned as 1134.
    return static_cast<int>((numerator + denominator - 1) / denominator);
}

int SerialLineTimeMs(const TCustomSerialPort& port, int bytes) {
    return SerialLineTimeMs(bytes, BaudRateValue(port.BaudRate(), port.CustomBaudRate()),
                            SerialTenthBitsPerByte(port.DataBits(), port.Parity().Bits(), port.StopBits()));
}

int64_t SerialLineTimeNs(const TCustomSerialPort& port, int bytes) {
    const int64_t bitsPerSecond = BaudRateValue(port.BaudRate(), port.CustomBaudRate());
    const int64_t tenthBitsPerByte =
        SerialTenthBitsPerByte(port.DataBits(), port.Parity().Bits(), port.StopBits());
    // tenthBitsPerByte needs no check here, because SerialTenthBitsPerByte gives at least 70 for
    // any value of the three enumerations.
    if (bytes <= 0 || bitsPerSecond <= 0) return 0;
    const int64_t numerator = int64_t{bytes} * tenthBitsPerByte * 1'000'000'000;
    const int64_t denominator = bitsPerSecond * 10;
    return (numerator + denominator - 1) / denominator;
}

} // namespace rudavi

namespace rudavi {

// The port's side of LinkPort::LineTimeMs, kept here beside the arithmetic it uses.
int TCustomSerialPort::LineTimeMs(int bytes) const {
    return SerialLineTimeMs(*this, bytes);
}

} // namespace rudavi
