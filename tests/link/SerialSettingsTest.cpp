// The serial port's settings without a device: texts and their parsing, the sub-objects, the event and
// error codes, the mapping onto terminal settings, port names and the numbered error texts.
#include "link/ESerialPort.h"
#include "link/EnumSerialPorts.h"
#include "link/SerialLineConfig.h"
#include "link/SerialPortCatalogue.h"
#include "link/SerialPortTexts.h"
#include "link/TSerialPort.h"
#include "support/CLocaleMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <libintl.h>

namespace rudavi {
namespace {

// ---- Texts and parsing --------------------------------------------------------------------------------

TEST(SerialPortTexts, ListsHoldTheTextsInEnumerationOrder) {
    // Position i in each list is the text of enumerator i, so brCustom comes first in the speed
    // list.
    EXPECT_EQ(BaudRateTexts(),
              (QStringList{"Custom", "110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200",
                           "38400", "56000", "57600", "115200", "128000", "256000"}));
    EXPECT_EQ(DataBitsTexts(), (QStringList{"5", "6", "7", "8"}));
    EXPECT_EQ(StopBitsTexts(), (QStringList{"1", "1.5", "2"}));
    EXPECT_EQ(ParityTexts(), (QStringList{"None", "Odd", "Even", "Mark", "Space"}));
    EXPECT_EQ(FlowControlTexts(), (QStringList{"Hardware", "Software", "None", "Custom"}));
}

TEST(SerialPortTexts, EveryValueRoundTripsThroughItsText) {
    // The loops run from 0 up to each enumeration's last enumerator. They rely on the enumerators
    // being contiguous from 0.
    for (int i = 0; i < kBaudRateCount; ++i)
        EXPECT_EQ(StrToBaudRate(BaudRateToStr(TBaudRate(i))), TBaudRate(i));
    for (int i = 0; i <= sbTwoStopBits; ++i)
        EXPECT_EQ(StrToStopBits(StopBitsToStr(TStopBits(i))), TStopBits(i));
    for (int i = 0; i <= dbEight; ++i) EXPECT_EQ(StrToDataBits(DataBitsToStr(TDataBits(i))), TDataBits(i));
    for (int i = 0; i <= prSpace; ++i) EXPECT_EQ(StrToParity(ParityToStr(TParityBits(i))), TParityBits(i));
    for (int i = 0; i <= fcCustom; ++i)
        EXPECT_EQ(StrToFlowControl(FlowControlToStr(TFlowControl(i))), TFlowControl(i));
    for (int i = 0; i <= dtrHandshake; ++i)
        EXPECT_EQ(StrToDTR(DTRToStr(TDTRFlowControl(i))), TDTRFlowControl(i));
    for (int i = 0; i <= rtsToggle; ++i)
        EXPECT_EQ(StrToRTS(RTSToStr(TRTSFlowControl(i))), TRTSFlowControl(i));
}

struct ParseCase {
    const char* name;
    QString text;
    int expected;
};

TEST(SerialPortTexts, ParsingIgnoresCaseAndFallsBackAsSettled) {
    // An unknown speed such as 31250 gives br9600, not brCustom. An empty text gives br9600 as
    // well. " 9600" is not trimmed, so it is matched only by falling back.
    const ParseCase speeds[] = {
        {"exact", "38400", br38400},        {"custom in capitals", "CUSTOM", brCustom},
        {"unknown speed", "31250", br9600}, {"empty", "", br9600},
        {"padded", " 9600", br9600},
    };
    for (const ParseCase& c : speeds) EXPECT_EQ(StrToBaudRate(c.text), c.expected) << c.name;

    EXPECT_EQ(StrToDataBits("7"), dbSeven);
    // Nine data bits is out of range and falls back to dbEight. "1,5" with a comma is not
    // recognised and gives one stop bit.
    EXPECT_EQ(StrToDataBits("9"), dbEight);
    EXPECT_EQ(StrToStopBits("1.5"), sbOne5StopBits);
    EXPECT_EQ(StrToStopBits("1,5"), sbOneStopBit);
    EXPECT_EQ(StrToParity("mark"), prMark);
    // The fallbacks differ by type. Parity falls back to None, flow control to Custom, and DTR and
    // RTS to Disable.
    EXPECT_EQ(StrToParity("bogus"), prNone);
    EXPECT_EQ(StrToFlowControl("software"), fcSoftware);
    EXPECT_EQ(StrToFlowControl("bogus"), fcCustom);
    EXPECT_EQ(StrToDTR("HANDSHAKE"), dtrHandshake);
    EXPECT_EQ(StrToDTR("bogus"), dtrDisable);
    EXPECT_EQ(StrToRTS("toggle"), rtsToggle);
    EXPECT_EQ(StrToRTS("bogus"), rtsDisable);
}

TEST(SerialPortTexts, BooleansAndCharacters) {
    // Only "Yes", in any case, reads as true. "true" and "1" read as false.
    EXPECT_EQ(BoolToStr(true), "Yes");
    EXPECT_EQ(BoolToStr(false), "No");
    EXPECT_TRUE(StrToBool("yEs"));
    EXPECT_FALSE(StrToBool("true"));
    EXPECT_FALSE(StrToBool("1"));

    // Codes 33 to 127 are written as the character itself. Code 32 and below, and codes above 127,
    // are written as '#' and the decimal code.
    EXPECT_EQ(CharToStr('A'), "A");
    EXPECT_EQ(CharToStr(33), "!");
    EXPECT_EQ(CharToStr(127), QString(QChar(127)));
    EXPECT_EQ(CharToStr(32), "#32");
    EXPECT_EQ(CharToStr(17), "#17");
    EXPECT_EQ(CharToStr(0), "#0");
    EXPECT_EQ(CharToStr(char(200)), "#200");
    // A lone "#" is the '#' character itself and an empty text is 0. A code above 255, such as
    // "#999", is limited to 255.
    EXPECT_EQ(StrToChar("#19"), 19);
    EXPECT_EQ(StrToChar("#"), '#');
    EXPECT_EQ(StrToChar(""), 0);
    EXPECT_EQ(StrToChar("A"), 'A');
    EXPECT_EQ(static_cast<unsigned char>(StrToChar("#200")), 200);
    EXPECT_EQ(static_cast<unsigned char>(StrToChar("#999")), 255);
}

// ---- Sub-objects --------------------------------------------------------------------------------------

TEST(SerialSubObjects, DefaultsOfAFreshPort) {
    TSerialPort port;
    EXPECT_EQ(port.BaudRate(), br9600);
    EXPECT_EQ(port.CustomBaudRate(), 9600);
    EXPECT_EQ(port.Port(), "COM1");
    EXPECT_EQ(port.StopBits(), sbOneStopBit);
    EXPECT_EQ(port.DataBits(), dbEight);
    EXPECT_EQ(port.Events(), kAllSerialEvents);
    EXPECT_EQ(port.SyncMethod(), smThreadSync);
    EXPECT_TRUE(port.TriggersOnRxChar());
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(port.Timeouts().ReadInterval(), -1);
    EXPECT_EQ(port.Timeouts().ReadTotalMultiplier(), 0);
    EXPECT_EQ(port.Timeouts().ReadTotalConstant(), 0);
    EXPECT_EQ(port.Timeouts().WriteTotalMultiplier(), 100);
    EXPECT_EQ(port.Timeouts().WriteTotalConstant(), 1000);
    EXPECT_EQ(port.Buffer().InputSize(), 1024);
    EXPECT_EQ(port.Buffer().OutputSize(), 1024);
    EXPECT_EQ(port.FlowControl().XonChar(), 17);
    EXPECT_EQ(port.FlowControl().XoffChar(), 19);
    EXPECT_EQ(port.FlowControl().FlowControl(), fcNone);
    EXPECT_EQ(port.Parity().Bits(), prNone);
}

// A positive odd size is lowered by one, so 1025 becomes 1024 and 7 becomes 6. The Xon and Xoff
// limits are a quarter of the input size: 1024 / 4 = 256.
TEST(SerialSubObjects, OddBufferSizesAreLoweredAndLimitsAreAQuarter) {
    TSerialPort port;
    port.Buffer().SetInputSize(1025);
    EXPECT_EQ(port.Buffer().InputSize(), 1024);
    EXPECT_EQ(port.Buffer().XonLimit(), 256);
    EXPECT_EQ(port.Buffer().XoffLimit(), 256);
    port.Buffer().SetOutputSize(7);
    EXPECT_EQ(port.Buffer().OutputSize(), 6);
    port.Buffer().SetInputSize(-3); // only positive odd sizes are lowered
    EXPECT_EQ(port.Buffer().InputSize(), -3);
}

// FlowControl() is derived from the individual flags. A preset sets those flags, and changing any
// flag afterwards makes the derived value read as fcCustom.
TEST(SerialSubObjects, DerivedFlowControl) {
    TSerialPort port;
    TSerialFlowControl& flow = port.FlowControl();
    flow.SetFlowControl(fcHardware);
    EXPECT_EQ(flow.ControlRTS(), rtsHandshake);
    EXPECT_TRUE(flow.OutCTSFlow());
    EXPECT_EQ(flow.FlowControl(), fcHardware);

    flow.SetFlowControl(fcSoftware);
    EXPECT_EQ(flow.ControlRTS(), rtsDisable);
    EXPECT_FALSE(flow.OutCTSFlow());
    EXPECT_TRUE(flow.XonXoffIn());
    EXPECT_TRUE(flow.XonXoffOut());
    EXPECT_EQ(flow.FlowControl(), fcSoftware);

    flow.SetXonXoffIn(false);
    EXPECT_EQ(flow.FlowControl(), fcCustom);
    // Setting fcCustom changes no flag, so the mix left by the previous steps stays as it is.
    flow.SetFlowControl(fcCustom); // changes nothing
    EXPECT_TRUE(flow.XonXoffOut());
    EXPECT_FALSE(flow.XonXoffIn());

    flow.SetFlowControl(fcNone);
    EXPECT_EQ(flow.FlowControl(), fcNone);
    flow.SetControlRTS(rtsEnable);
    EXPECT_EQ(flow.FlowControl(), fcCustom);
}

// Every source value is set away from its default, so a value that was not copied shows as a
// default in the target.
TEST(SerialSubObjects, AssignCopiesEveryValue) {
    TSerialPort from;
    from.Parity().SetBits(prMark);
    from.Parity().SetCheck(true);
    from.Parity().SetReplace(true);
    from.Parity().SetReplaceChar('?');
    from.Timeouts().SetReadInterval(5);
    from.Timeouts().SetWriteTotalConstant(7);
    from.FlowControl().SetControlDTR(dtrHandshake);
    from.FlowControl().SetXoffChar('x');
    from.Buffer().SetOutputSize(2048);

    TSerialPort to;
    to.SetParity(from.Parity());
    to.SetTimeouts(from.Timeouts());
    to.SetFlowControl(from.FlowControl());
    to.SetBuffer(from.Buffer());
    EXPECT_EQ(to.Parity().Bits(), prMark);
    EXPECT_TRUE(to.Parity().Check());
    EXPECT_TRUE(to.Parity().Replace());
    EXPECT_EQ(to.Parity().ReplaceChar(), '?');
    EXPECT_EQ(to.Timeouts().ReadInterval(), 5);
    EXPECT_EQ(to.Timeouts().WriteTotalConstant(), 7);
    EXPECT_EQ(to.FlowControl().ControlDTR(), dtrHandshake);
    EXPECT_EQ(to.FlowControl().XoffChar(), 'x');
    EXPECT_EQ(to.Buffer().OutputSize(), 2048);
}

// A closed port only stores its settings. Setting a path that does not exist raises nothing and
// does not connect.
TEST(SerialSubObjects, ClosedPortOnlyStoresSettings) {
    TSerialPort port;
    port.SetBaudRate(br38400);
    port.SetPort("/nonexistent/port");
    port.SetSyncMethod(smWindowSync);
    EXPECT_EQ(port.BaudRate(), br38400);
    EXPECT_EQ(port.Port(), "/nonexistent/port");
    EXPECT_EQ(port.SyncMethod(), smWindowSync);
    EXPECT_FALSE(port.Connected());
}

// ---- Event masks, error words, signals -----------------------------------------------------------------

TEST(SerialCodes, EventMaskTranslationBothWays) {
    // Each event maps to exactly one bit. The value 0x200 belongs to no event.
    const std::pair<TSerialEvent, uint32_t> table[] = {
        {evRxChar, 0x1}, {evRxFlag, 0x2}, {evTxEmpty, 0x4}, {evCTS, 0x8},    {evDSR, 0x10},
        {evRLSD, 0x20},  {evBreak, 0x40}, {evError, 0x80},  {evRing, 0x100}, {evRx80Full, 0x400},
    };
    for (auto [event, bit] : table) {
        EXPECT_EQ(EventsToMask(TSerialEvents{event}), bit) << int(event);
        EXPECT_EQ(MaskToEvents(bit), TSerialEvents{event}) << int(event);
    }
    // The bits in the table add up to 0x1FF plus 0x400, which is 0x5FF.
    EXPECT_EQ(EventsToMask(kAllSerialEvents), 0x5FFu);
    EXPECT_EQ(MaskToEvents(0x5FF), kAllSerialEvents);
    // A mask that holds only the unused bit maps back to no event at all.
    EXPECT_TRUE(MaskToEvents(0x200).IsEmpty());
}

TEST(SerialCodes, ErrorWordAndModemStatus) {
    const std::pair<TSerialError, uint32_t> table[] = {
        {ceFrame, 0x8}, {ceRxParity, 0x4}, {ceOverrun, 0x2}, {ceBreak, 0x10},
        {ceIO, 0x400},  {ceMode, 0x8000},  {ceRxOver, 0x1},  {ceTxFull, 0x100},
    };
    for (auto [error, bit] : table) {
        EXPECT_EQ(ErrorWordToErrors(bit), TSerialErrors{error});
        EXPECT_EQ(ErrorsToErrorWord(TSerialErrors{error}), bit);
    }
    // Two bits are tested at a time. CTS is 0x10 and RLSD is 0x80, while DSR is 0x20 and Ring is
    // 0x40.
    EXPECT_EQ(ModemStatusToSignals(0x10 | 0x80), (TSerialSignals{csCTS, csRLSD}));
    EXPECT_EQ(ModemStatusToSignals(0x20 | 0x40), (TSerialSignals{csDSR, csRing}));
}

// ---- Mapping onto terminal settings --------------------------------------------------------------------

termios ConfigFor(TSerialPort& port) {
    // The starting settings are cooked on purpose: canonical mode, echo, CR translation, XON and
    // 7-bit parity. The tests can then see which flags BuildSerialLineConfig clears and which it
    // sets.
    termios start{};
    start.c_iflag = ICRNL | IXON | BRKINT;
    start.c_oflag = OPOST | ONLCR;
    start.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
    start.c_cflag = CS7 | PARENB;
    return BuildSerialLineConfig(port, start).tio;
}

// From the cooked start the result must be raw 8N1: CLOCAL and CREAD set, no input or output
// processing, and the same speed in both directions.
TEST(SerialLineConfig, TheExchangeLineIsRaw8N1WithoutFlowControl) {
    TSerialPort port;
    port.SetBaudRate(br38400);
    const termios tio = ConfigFor(port);
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS));
    EXPECT_TRUE(tio.c_cflag & CLOCAL);
    EXPECT_TRUE(tio.c_cflag & CREAD);
    EXPECT_FALSE(tio.c_iflag & (ICRNL | IXON | IXOFF | BRKINT | INPCK | ISTRIP));
    EXPECT_FALSE(tio.c_oflag & OPOST);
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B38400));
    EXPECT_EQ(cfgetispeed(&tio), speed_t(B38400));
}

// Lists the flags that must be set and the flags that must be clear in c_cflag and c_iflag. A mask
// of 0 checks nothing, because any value ANDed with 0 is 0.
struct LineCase {
    const char* name;
    std::function<void(TSerialPort&)> set;
    tcflag_t cflagSet;
    tcflag_t cflagClear;
    tcflag_t iflagSet;
    tcflag_t iflagClear;
};

TEST(SerialLineConfig, SettingsMapOntoTerminalFlags) {
    // For data bits, the clear mask is the CSIZE bits that CS8 has and the wanted size lacks. This
    // makes the size field exactly CS5 or CS7. The 1.5 stop bits case maps to CSTOPB, the same as
    // two stop bits. INPCK is set only when check and replace are both on.
    const LineCase cases[] = {
        {"five data bits", [](TSerialPort& p) { p.SetDataBits(dbFive); }, CS5, CS8 & ~CS5, 0, 0},
        {"seven data bits", [](TSerialPort& p) { p.SetDataBits(dbSeven); }, CS7, CS8 & ~CS7, 0, 0},
        {"two stop bits", [](TSerialPort& p) { p.SetStopBits(sbTwoStopBits); }, CSTOPB, 0, 0, 0},
        {"1.5 stop bits", [](TSerialPort& p) { p.SetStopBits(sbOne5StopBits); }, CSTOPB, 0, 0, 0},
        {"odd parity", [](TSerialPort& p) { p.Parity().SetBits(prOdd); }, PARENB | PARODD, CMSPAR, 0, INPCK},
        {"even parity", [](TSerialPort& p) { p.Parity().SetBits(prEven); }, PARENB, PARODD | CMSPAR, 0, 0},
        {"mark parity", [](TSerialPort& p) { p.Parity().SetBits(prMark); }, PARENB | PARODD | CMSPAR, 0, 0,
         0},
        {"space parity", [](TSerialPort& p) { p.Parity().SetBits(prSpace); }, PARENB | CMSPAR, PARODD, 0, 0},
        {"check alone delivers bytes as received",
         [](TSerialPort& p) {
             p.Parity().SetBits(prEven);
             p.Parity().SetCheck(true);
         },
         PARENB, 0, 0, INPCK},
        {"check with replace",
         [](TSerialPort& p) {
             p.Parity().SetBits(prEven);
             p.Parity().SetCheck(true);
             p.Parity().SetReplace(true);
         },
         PARENB, 0, INPCK, 0},
        {"hardware flow", [](TSerialPort& p) { p.FlowControl().SetFlowControl(fcHardware); }, CRTSCTS, 0, 0,
         0},
        {"CTS output flow alone", [](TSerialPort& p) { p.FlowControl().SetOutCTSFlow(true); }, CRTSCTS, 0, 0,
         0},
        {"software flow", [](TSerialPort& p) { p.FlowControl().SetFlowControl(fcSoftware); }, 0, CRTSCTS,
         IXON | IXOFF, 0},
        {"Xon/Xoff out only", [](TSerialPort& p) { p.FlowControl().SetXonXoffOut(true); }, 0, 0, IXON, IXOFF},
    };
    for (const LineCase& c : cases) {
        TSerialPort port;
        c.set(port);
        const termios tio = ConfigFor(port);
        // The expected set bits must all be present, and the expected clear bits must all be
        // absent.
        EXPECT_EQ(tio.c_cflag & c.cflagSet, c.cflagSet) << c.name;
        EXPECT_EQ(tio.c_cflag & c.cflagClear, 0u) << c.name;
        EXPECT_EQ(tio.c_iflag & c.iflagSet, c.iflagSet) << c.name;
        EXPECT_EQ(tio.c_iflag & c.iflagClear, 0u) << c.name;
    }
}

// The Xon and Xoff characters go into VSTART and VSTOP. The DTR and RTS lines come back as
// separate booleans next to the termios settings.
TEST(SerialLineConfig, XonXoffCharactersAndModemLines) {
    TSerialPort port;
    port.FlowControl().SetXonChar('a');
    port.FlowControl().SetXoffChar('b');
    port.FlowControl().SetControlDTR(dtrEnable);
    port.FlowControl().SetControlRTS(rtsEnable);
    termios start{};
    SerialLineConfig config = BuildSerialLineConfig(port, start);
    EXPECT_EQ(config.tio.c_cc[VSTART], 'a');
    EXPECT_EQ(config.tio.c_cc[VSTOP], 'b');
    EXPECT_TRUE(config.dtr);
    EXPECT_TRUE(config.rts);
    EXPECT_FALSE(config.rtsToggle);

    port.FlowControl().SetControlDTR(dtrHandshake); // no DTR handshake on Linux: DTR stays up
    // With rtsToggle the line is not held up: rts is false and rtsToggle is true.
    port.FlowControl().SetControlRTS(rtsToggle);
    config = BuildSerialLineConfig(port, start);
    EXPECT_TRUE(config.dtr);
    EXPECT_FALSE(config.rts);
    EXPECT_TRUE(config.rtsToggle);

    port.FlowControl().SetControlDTR(dtrDisable);
    port.FlowControl().SetControlRTS(rtsDisable);
    config = BuildSerialLineConfig(port, start);
    EXPECT_FALSE(config.dtr);
    EXPECT_FALSE(config.rts);
}

// customSpeed is true for the rates that have no Bnnn constant: 14400, 56000, 128000, 256000 and a
// custom 250000. A custom 230400 has its constant, so it is false. A custom speed of 0 gives a
// speed of 0 and is not custom.
TEST(SerialLineConfig, SpeedsWithoutAConstantUseBother) {
    const struct {
        TBaudRate rate;
        int custom;
        int speed;
        bool custom_speed;
    } cases[] = {
        {br110, 0, 110, false},           {br9600, 0, 9600, false},
        {br14400, 0, 14400, true},        {br38400, 0, 38400, false},
        {br56000, 0, 56000, true},        {br115200, 0, 115200, false},
        {br128000, 0, 128000, true},      {br256000, 0, 256000, true},
        {brCustom, 250000, 250000, true}, {brCustom, 230400, 230400, false},
        {brCustom, 0, 0, false},
    };
    for (const auto& c : cases) {
        TSerialPort port;
        port.SetBaudRate(c.rate);
        port.SetCustomBaudRate(c.custom);
        termios start{};
        const SerialLineConfig config = BuildSerialLineConfig(port, start);
        EXPECT_EQ(config.speed, c.speed) << c.speed;
        EXPECT_EQ(config.customSpeed, c.custom_speed) << c.speed;
    }
}

// ---- Port names ---------------------------------------------------------------------------------------

TEST(SerialPortNames, DevicePaths) {
    // "COMn", in any case, maps to /dev/ttyS(n-1), so com12 becomes ttyS11. COM0 has no such slot
    // and is only prefixed with /dev/, like a bare device name. Absolute paths are kept unchanged.
    EXPECT_EQ(SerialPortDevicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(SerialPortDevicePath("com12"), "/dev/ttyS11");
    EXPECT_EQ(SerialPortDevicePath("COM0"), "/dev/COM0");
    EXPECT_EQ(SerialPortDevicePath("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(SerialPortDevicePath("/dev/serial/by-id/usb-FTDI-if00"), "/dev/serial/by-id/usb-FTDI-if00");
    EXPECT_EQ(SerialPortDevicePath("/dev/pts/3"), "/dev/pts/3");
}

TEST(SerialPortNames, NamesSortAsPeopleReadThem) {
    // Numbers are compared by value, so ttyS2 sorts before ttyS10. The prefixes still sort
    // alphabetically: ACM, S, USB.
    QStringList names{"/dev/ttyS10", "/dev/ttyUSB1", "/dev/ttyS2", "/dev/ttyACM0", "/dev/ttyS1"};
    std::sort(names.begin(), names.end(), SerialPortNameLess);
    EXPECT_EQ(names,
              (QStringList{"/dev/ttyACM0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB1"}));
}

// A failed ASSERT inside a void helper ends only the helper. The test goes on and is marked as
// failed.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

TEST(SerialPortNames, EnumerationListsSerialDevicesThatExist) {
    QTemporaryDir dev;
    QTemporaryDir sys;
    ASSERT_TRUE(dev.isValid() && sys.isValid());
    // tty0, tty, ttySAC and null exist but must not be listed.
    for (const char* name :
         {"ttyS0", "ttyS1", "ttyS10", "ttyUSB0", "ttyACM3", "tty0", "tty", "ttySAC", "null"})
        Touch(dev.filePath(name));
    QDir(dev.path()).mkpath("serial/by-id");
    Touch(dev.filePath("serial/by-id/usb-FTDI_FT232R-if00-port0"));
    // ttyS1 is an empty UART slot; ttyS0 and ttyS10 hold UARTs.
    for (const char* name : {"ttyS0", "ttyS1", "ttyS10"}) QDir(sys.path()).mkpath(name);
    WriteText(sys.filePath("ttyS0/type"), "4\n");
    WriteText(sys.filePath("ttyS1/type"), "0\n");
    WriteText(sys.filePath("ttyS10/type"), "4\n");

    // The "stale" entry must be dropped. The list is replaced, not appended to.
    QStringList ports{"stale"};
    EnumSerialPorts(ports, dev.path(), sys.path());
    const QString d = dev.path();
    // The result is sorted by full path, so the by-id link ("serial/...") comes before the
    // "tty..." files.
    EXPECT_EQ(ports, (QStringList{d + "/serial/by-id/usb-FTDI_FT232R-if00-port0", d + "/ttyACM3",
                                  d + "/ttyS0", d + "/ttyS10", d + "/ttyUSB0"}));
}

TEST(SerialPortNames, AMachineWithoutSerialPortsListsNone) {
    QTemporaryDir dev;
    QTemporaryDir sys;
    QStringList ports{"stale"};
    EnumSerialPorts(ports, dev.path(), sys.path());
    EXPECT_TRUE(ports.isEmpty());
}

// A new station proposes a port the PC has: an adapter by its readable name first, then the first port
// of the list, and "COM1" only on a PC without any.
TEST(SerialPortNames, ANewStationProposesAPortThatExists) {
    struct Case {
        const char* name;
        std::vector<const char*> devices;    // under the fake /dev
        std::vector<const char*> emptySlots; // ttyS slots that hold no UART
        const char* proposed;                // under the fake /dev; "COM1" as it stands
    };
    // A by-id name wins even when ttyUSB0 exists. Without one, the first listed port is proposed.
    // "COM1" is proposed only when nothing is listed.
    const Case cases[] = {
        {"only a USB adapter",
         {"ttyS0", "ttyS1", "ttyUSB0", "serial/by-id/usb-FTDI_FT232R-if00-port0"},
         {"ttyS0", "ttyS1"},
         "serial/by-id/usb-FTDI_FT232R-if00-port0"},
        {"an adapter beside a UART",
         {"ttyS0", "ttyUSB0", "serial/by-id/usb-Prolific_PL2303-if00-port0"},
         {},
         "serial/by-id/usb-Prolific_PL2303-if00-port0"},
        {"an adapter without a readable name", {"ttyS0", "ttyS1", "ttyACM0"}, {"ttyS0", "ttyS1"}, "ttyACM0"},
        {"a UART only", {"ttyS0", "ttyS1"}, {}, "ttyS0"},
        {"no port at all", {"ttyS0", "ttyS1"}, {"ttyS0", "ttyS1"}, "COM1"},
        {"no serial device file", {}, {}, "COM1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dev;
        QTemporaryDir sys;
        QDir(dev.path()).mkpath("serial/by-id");
        for (const char* device : c.devices) Touch(dev.filePath(device));
        for (const char* slot : c.emptySlots) {
            QDir(sys.path()).mkpath(slot);
            WriteText(sys.filePath(QString(slot) + "/type"), "0\n");
        }
        // "COM1" is a literal name and not a path under the fake /dev.
        const QString expected = QString(c.proposed) == "COM1" ? "COM1" : dev.filePath(c.proposed);
        QStringList ports;
        EnumSerialPorts(ports, dev.path(), sys.path());
        EXPECT_EQ(ProposedSerialPort(ports), expected);
    }
}

TEST(SerialPortNames, AnAdapterIsShownByTheNameUdevGaveIt) {
    // The by-id bus prefix and the trailing -ifNN and -portN are removed, and each underscore
    // becomes a space, so a double underscore gives two spaces. When nothing is left, the file
    // name is shown as udev made it. Any other path or name is shown unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "FTDI FT232R USB UART A50285BI"},
        {"/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0",
         "Prolific Technology Inc. USB-Serial Controller"},
        {"/dev/serial/by-id/usb-Arduino__www.arduino.cc__0043_75833353035351E0D0C1-if00",
         "Arduino  www.arduino.cc  0043 75833353035351E0D0C1"},
        {"/dev/serial/by-id/pci-Intel_AMT_SOL-port0", "Intel AMT SOL"},
        {"/dev/serial/by-id/usb--if00-port0", "usb--if00-port0"}, // nothing readable left: as udev named it
        {"/tmp/dev/serial/by-id/usb-CH340-if00-port0", "CH340"},  // a fake /dev of the tests
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/ttyS0", "/dev/ttyS0"},
        {"COM2", "COM2"},
        {"", ""},
    };
    for (const auto& [port, shown] : cases) EXPECT_EQ(SerialPortReadableName(port), shown) << port;
}

TEST(SerialPortNames, AnUnreadableFolderRaisesRegistryError) {
    QTemporaryDir dev;
    QStringList ports{"kept"};
    // A missing folder is simply empty; a folder that exists but cannot be listed is an error.
    EnumSerialPorts(ports, dev.filePath("missing"), dev.path());
    // The missing folder raises nothing, and the list is emptied.
    EXPECT_TRUE(ports.isEmpty());
    // A symbolic link that points at itself cannot be listed (even by root).
    ASSERT_TRUE(QFile::link(dev.filePath("loop"), dev.filePath("loop")));
    ports = {"kept"};
    try {
        // The self-pointing link makes the listing fail with ELOOP. The ESerialPort carries code
        // 23 ("Registry error") together with the system's errno.
        EnumSerialPorts(ports, dev.filePath("loop"), dev.path());
        FAIL() << "no exception";
    } catch (const ESerialPort& e) {
        EXPECT_EQ(e.ErrorCode(), 23);
        EXPECT_EQ(e.OsErrorCode(), ELOOP);
    }
    // A thrown error leaves the caller's list as it was.
    EXPECT_EQ(ports, QStringList{"kept"});
}

// ---- Numbered texts and their catalogue ------------------------------------------------------------------

TEST(SerialPortErrors, TheTwentyThreeTexts) {
    // The numbered texts run from 1 to 23. CodeMsgid gives the English text that serves as the key
    // for translation.
    const std::pair<int, const char*> table[] = {
        {1, "Unable to open com port"},
        {2, "WriteFile function failed"},
        {3, "ReadFile function failed"},
        {4, "Invalid Async parameter"},
        {5, "PurgeComm function failed"},
        {6, "Unable to get async status"},
        {7, "SetCommState function failed"},
        {8, "SetCommTimeouts failed"},
        {9, "SetupComm function failed"},
        {10, "ClearCommError function failed"},
        {11, "GetCommModemStatus function failed"},
        {12, "EscapeCommFunction function failed"},
        {13, "TransmitCommChar function failed"},
        {14, "Cannot set property while connected"},
        {15, "EnumPorts function failed"},
        {16, "Failed to store settings"},
        {17, "Failed to load settings"},
        {18, "Link (un)registration failed"},
        {19, "Cannot change led state if SerialPort is selected"},
        {20, "Cannot wait for event if event thread is created"},
        {21, "WaitForEvent method failed"},
        {22, "A component is linked to OnRxBuf event"},
        {23, "Registry error"},
    };
    for (auto [code, text] : table) {
        EXPECT_STREQ(ESerialPort::CodeMsgid(code), text);
        // An error built from a code alone carries -1 as its system error code, and its message is
        // that code's current text.
        const ESerialPort error(code);
        EXPECT_EQ(error.ErrorCode(), code);
        EXPECT_EQ(error.OsErrorCode(), -1);
        EXPECT_EQ(error.Message(), ESerialPort::CodeText(code));
    }
    // Codes outside 1 to 23 have no text.
    EXPECT_EQ(ESerialPort::CodeMsgid(0), nullptr);
    EXPECT_EQ(ESerialPort::CodeMsgid(24), nullptr);
}

TEST(SerialPortErrors, TheSystemErrorFollowsTheText) {
    const test::CLocaleMessages english; // the English text and the C library's English reason
    const ESerialPort error(3, EIO, "\"COM2\"");
    // The message is built as the text, then ": " and the detail, then the system error number and
    // the C library's reason in parentheses. Here EIO gives 5.
    EXPECT_EQ(error.Message(), "ReadFile function failed: \"COM2\" (system error 5: Input/output error)");
    EXPECT_STREQ(error.what(), error.Message().toUtf8().constData());
}

// Switches gettext to Portuguese for one test (the machine may have no pt_BR locale: LANGUAGE is enough
// with any locale but "C").
class PortugueseMessages {
public:
    PortugueseMessages() {
        const char* language = std::getenv("LANGUAGE");
        // The getenv result is copied before setenv, because setenv can change the string it
        // points to.
        if (language) savedLanguage_ = language;
        hadLanguage_ = language != nullptr;
        // The locale name is copied into a std::string because a later setlocale call can
        // overwrite the string returned.
        savedLocale_ = std::setlocale(LC_MESSAGES, nullptr);
        setenv("LANGUAGE", "pt_BR", 1);
        // Active stays false when C.UTF-8 is not available. The test then skips rather than
        // checking untranslated texts.
        active_ = std::setlocale(LC_MESSAGES, "C.UTF-8") != nullptr;
        textdomain(textdomain(nullptr));
    }
    ~PortugueseMessages() {
        // LANGUAGE is restored when it was set before and removed when it was not.
        if (hadLanguage_)
            setenv("LANGUAGE", savedLanguage_.c_str(), 1);
        else
            unsetenv("LANGUAGE");
        std::setlocale(LC_MESSAGES, savedLocale_.c_str());
        // gettext keeps the translations it found; setting the domain again makes it look anew.
        textdomain(textdomain(nullptr));
    }
    bool Active() const { return active_; }

private:
    std::string savedLanguage_;
    std::string savedLocale_;
    bool hadLanguage_ = false;
    bool active_ = false;
};

TEST(SerialPortErrors, ThePortugueseCatalogueIsBuiltBesideTheProgram) {
    // RUDAVI_BIN_DIR is a macro that the build must define. The catalogue is looked for in its
    // locale folder.
    const QString binDir = QStringLiteral(RUDAVI_BIN_DIR);
    ASSERT_TRUE(QFile::exists(binDir + "/locale/pt_BR/LC_MESSAGES/serialport.mo"));
    // The catalogue is bound before gettext is switched to Portuguese.
    BindSerialPortCatalogue(binDir + "/locale");
    PortugueseMessages portuguese;
    if (!portuguese.Active()) GTEST_SKIP() << "no C.UTF-8 locale";
    // Messages are compared as UTF-8, so the accented letters of the translation must come back
    // unchanged.
    EXPECT_EQ(ESerialPort(1).Message(), QString::fromUtf8("Não foi possível abrir a porta serial"));
    EXPECT_EQ(ESerialPort(14).Message(),
              QString::fromUtf8("Não é possível mudar esta propriedade com a porta aberta"));
    // Every numbered text has its translation.
    for (int code = ESerialPort::kFirstCode; code <= ESerialPort::kLastCode; ++code)
        EXPECT_NE(ESerialPort::CodeText(code), QString::fromUtf8(ESerialPort::CodeMsgid(code))) << code;
}

} // namespace
} // namespace rudavi
