/*
 * Turns a TCustomSerialPort's settings into a termios, plus the modem-line and speed choices that
 * termios cannot hold. BuildSerialLineConfig starts from the tty's current termios and makes the
 * line raw. It then sets data bits, stop bits, parity, flow control and speed. A speed with a
 * B-constant goes through cfsetispeed and cfsetospeed. Any other positive speed is flagged
 * customSpeed, with B38400 left in the termios. BaudRateValue maps the port's rate enum to bits
 * per second, and StandardSpeedConstant maps bits per second to a B-constant.
 */
#include "link/SerialLineConfig.h"

#include "link/TCustomSerialPort.h"

namespace rudavi {

namespace {

// Indexed by TBaudRate value, so its order must follow that enum; brCustom is handled before the
// lookup.
constexpr int kBaudRateValues[kBaudRateCount] = {0,     110,   300,   600,   1200,  2400,   4800,   9600,
                                                 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};

struct SpeedConstant {
    int speed;
    speed_t constant;
};

// Only the speeds listed here count as standard. Other positive speeds, such as 14400 or 56000
// from the table above, become custom.
constexpr SpeedConstant kSpeedConstants[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

} // namespace

int BaudRateValue(TBaudRate rate, int custom) {
    if (rate == brCustom) return custom;
    // The unsigned cast turns negative values into large ones too, so any out-of-range rate gets
    // 9600 instead of reading past the table.
    if (static_cast<unsigned>(rate) >= kBaudRateCount) return 9600;
    return kBaudRateValues[rate];
}

speed_t StandardSpeedConstant(int speed) {
    for (const SpeedConstant& entry : kSpeedConstants)
        if (entry.speed == speed) return entry.constant;
    // 0 means there is no B-constant for the speed.
    return 0;
}

SerialLineConfig BuildSerialLineConfig(const TCustomSerialPort& port, const termios& current) {
    SerialLineConfig config;
    termios& tio = config.tio;
    // Copying the current settings keeps every flag this function does not set or clear.
    tio = current;

    // Raw line.
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY |
                     INPCK | IGNPAR | IUCLC | IMAXBEL);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN | TOSTOP);
    // CIBAUD cleared: the input speed follows the output speed (a custom speed set before leaves BOTHER
    // there, which the plain interface cannot carry).
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CIBAUD);
    tio.c_cflag |= CREAD | CLOCAL | HUPCL;
    // The device is non-blocking and the port does its own waiting with its time-outs; VMIN 1 makes an
    // empty queue answer EAGAIN (with VMIN 0 it would read as an end of file).
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;

    switch (port.DataBits()) {
    case dbFive:
        tio.c_cflag |= CS5;
        break;
    case dbSix:
        tio.c_cflag |= CS6;
        break;
    case dbSeven:
        tio.c_cflag |= CS7;
        break;
    // dbEight and any other value give eight data bits.
    default:
        tio.c_cflag |= CS8;
        break;
    }

    // Any stop-bit setting other than one selects two stop bits.
    if (port.StopBits() != sbOneStopBit) tio.c_cflag |= CSTOPB;

    const TSerialParity& parity = port.Parity();
    switch (parity.Bits()) {
    case prOdd:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case prEven:
        tio.c_cflag |= PARENB;
        break;
    case prMark:
        // With CMSPAR the parity bit is fixed: PARODD makes it mark, and its absence makes it
        // space.
        tio.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case prSpace:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    // INPCK was cleared above, so input parity checking is on only when both Check and Replace are
    // set.
    if (parity.Check() && parity.Replace()) tio.c_iflag |= INPCK;

    const TSerialFlowControl& flow = port.FlowControl();
    // Handshake mode also turns on CRTSCTS below; toggle mode only sets the flag for the caller.
    config.rtsHandshake = flow.ControlRTS() == rtsHandshake;
    config.rtsToggle = flow.ControlRTS() == rtsToggle;
    if (flow.OutCTSFlow() || config.rtsHandshake) tio.c_cflag |= CRTSCTS;
    if (flow.XonXoffOut()) tio.c_iflag |= IXON;
    if (flow.XonXoffIn()) tio.c_iflag |= IXOFF;
    tio.c_cc[VSTART] = static_cast<cc_t>(flow.XonChar());
    tio.c_cc[VSTOP] = static_cast<cc_t>(flow.XoffChar());
    // DTR is raised unless disabled, but RTS is raised only in rtsEnable mode.
    config.dtr = flow.ControlDTR() != dtrDisable;
    config.rts = flow.ControlRTS() == rtsEnable;

    config.speed = BaudRateValue(port.BaudRate(), port.CustomBaudRate());
    // For example, 9600 finds B9600 and is not custom, 14400 finds nothing and is custom, and a
    // speed of 0 is neither.
    const speed_t constant = config.speed > 0 ? StandardSpeedConstant(config.speed) : 0;
    config.customSpeed = config.speed > 0 && constant == 0;
    // With a custom speed the B-constant is a placeholder that BOTHER replaces.
    cfsetispeed(&tio, constant ? constant : B38400);
    cfsetospeed(&tio, constant ? constant : B38400);
    return config;
}

} // namespace rudavi
