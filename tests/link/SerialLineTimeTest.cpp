// How long frames take to leave the line at a port's settings: the reply window starts after it.
#include "link/SerialLineTime.h"
#include "link/TSerialPort.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

struct LineTimeCase {
    const char* name;
    TBaudRate rate;
    int custom;
    TDataBits data;
    TParityBits parity;
    TStopBits stop;
    int bytes;
    int expectedMs;
};

class SerialLineTimeTest : public ::testing::TestWithParam<LineTimeCase> {};

TEST_P(SerialLineTimeTest, CountsStartDataParityAndStopBits) {
    const LineTimeCase& c = GetParam();
    TSerialPort port;
    port.SetBaudRate(c.rate);
    port.SetCustomBaudRate(c.custom);
    port.SetDataBits(c.data);
    port.Parity().SetBits(c.parity);
    port.SetStopBits(c.stop);
    EXPECT_EQ(port.LineTimeMs(c.bytes), c.expectedMs);
    const LinkPort& asLinkPort = port;
    EXPECT_EQ(asLinkPort.LineTimeMs(c.bytes), c.expectedMs);
}

// An image block frame is 134 bytes (128 image bytes, the block number, five of framing); the
// exchange's line is 38400 bit/s 8N1, a modem line 1200 bit/s.
const LineTimeCase kLineTimes[] = {
    {"ImageBlockAt1200_8N1", br1200, 0, dbEight, prNone, sbOneStopBit, 134, 1117},    // 1116.7
    {"ImageBlockAt38400_8N1", br38400, 0, dbEight, prNone, sbOneStopBit, 134, 35},    // 34.9
    {"SevenDataBitsEvenParity", br1200, 0, dbSeven, prEven, sbOneStopBit, 120, 1000}, // 10 bits
    {"EightDataBitsOddParity", br1200, 0, dbEight, prOdd, sbOneStopBit, 120, 1100},   // 11 bits
    {"TwoStopBits", br9600, 0, dbEight, prNone, sbTwoStopBits, 96, 110},              // 11 bits
    {"OneAndAHalfStopBits", br1200, 0, dbFive, prNone, sbOne5StopBits, 160, 1000},    // 7.5 bits
    {"MarkParityTwoStopBits", br2400, 0, dbEight, prMark, sbTwoStopBits, 200, 1000},  // 12 bits
    {"CustomSpeed", brCustom, 250000, dbEight, prNone, sbOneStopBit, 134, 6},         // 5.36
    {"NoBytes", br1200, 0, dbEight, prNone, sbOneStopBit, 0, 0},
    {"ACustomSpeedOfZero", brCustom, 0, dbEight, prNone, sbOneStopBit, 134, 0},
};

INSTANTIATE_TEST_SUITE_P(Link, SerialLineTimeTest, ::testing::ValuesIn(kLineTimes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rudavi::test
