#pragma once
// Names of the serial ports: which device a port name opens, and which ports the machine has.
#include <QString>
#include <QStringList>

namespace rudavi {

// The device a port name opens: "COMn" (any case, n from 1) is /dev/ttyS(n-1), the name the settings
// of older installations hold; a bare name such as "ttyUSB0" is taken from /dev; anything with a slash
// is a path used as given.
QString SerialPortDevicePath(const QString& portName);

// The serial ports present, sorted (numbers in names in numeric order): /dev/ttyS*, /dev/ttyUSB*,
// /dev/ttyACM* and /dev/serial/by-id/*. The kernel makes ttyS device files for UART slots that hold no
// UART; those are left out when sysfs says so (a "type" of 0). A folder that cannot be read raises
// ESerialPort code 23.
void EnumSerialPorts(QStringList& ports);

// The same over other folders (tests): `devDir` in place of /dev, `sysTtyDir` in place of
// /sys/class/tty.
void EnumSerialPorts(QStringList& ports, const QString& devDir, const QString& sysTtyDir);

// The port a new station's settings propose among the ports present (as EnumSerialPorts lists them):
// the first of /dev/serial/by-id (their names say which adapter they are, and stay the same when
// adapters are plugged in another order), else the first of the list, else "COM1" (/dev/ttyS0) as
// older installations had it.
QString ProposedSerialPort(const QStringList& ports);

// The name a port list shows for a port: an adapter under /dev/serial/by-id by the name udev gave it,
// without the folder, the bus ("usb-") and the interface ("-if00-port0"), underscores as blanks
// ("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0" shows as "FTDI FT232R USB UART
// A50285BI"); any other port as it is written. Only shown: the settings keep the path.
QString SerialPortReadableName(const QString& port);

// Orders names as people read them: "ttyS2" before "ttyS10", case ignored.
bool SerialPortNameLess(const QString& a, const QString& b);

} // namespace rudavi
