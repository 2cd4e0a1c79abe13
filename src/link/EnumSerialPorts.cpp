/*
 * Finds which serial ports the machine has, and turns port names into device paths and display
 * names. EnumSerialPorts scans /dev and /dev/serial/by-id through ListFolder. It drops ttyS slots
 * that sysfs reports as empty through HasUart, then sorts the paths with SerialPortNameLess.
 * ProposedSerialPort and SerialPortReadableName work on that sorted list.
 */
#include "link/EnumSerialPorts.h"

#include "link/ESerialPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <dirent.h>

namespace rudavi {

QString SerialPortDevicePath(const QString& portName) {
    static const QRegularExpression comName(QStringLiteral("^COM([1-9][0-9]{0,3})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comName.match(portName);
    // "COM3" becomes /dev/ttyS2. The pattern refuses COM0 and leading zeros, so "COM0" falls
    // through and becomes "/dev/COM0".
    if (match.hasMatch()) return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
    // An empty name stays empty rather than becoming "/dev/".
    if (portName.isEmpty() || portName.contains(QLatin1Char('/'))) return portName;
    return QStringLiteral("/dev/") + portName;
}

bool SerialPortNameLess(const QString& a, const QString& b) {
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        // Runs of digits compare as numbers. In "ttyS2" against "ttyS10", the runs "2" and "10"
        // differ in length, so ttyS2 comes first.
        if (a[i].isDigit() && b[j].isDigit()) {
            int endA = i;
            int endB = j;
            while (endA < a.size() && a[endA].isDigit()) ++endA;
            while (endB < b.size() && b[endB].isDigit()) ++endB;
            // Compare the numbers without leading zeros, first by length, then digit by digit.
            QStringView numberA = QStringView(a).mid(i, endA - i);
            QStringView numberB = QStringView(b).mid(j, endB - j);
            while (numberA.size() > 1 && numberA.front() == QLatin1Char('0')) numberA = numberA.mid(1);
            while (numberB.size() > 1 && numberB.front() == QLatin1Char('0')) numberB = numberB.mid(1);
            if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
            const int order = numberA.compare(numberB);
            if (order != 0) return order < 0;
            i = endA;
            j = endB;
            continue;
        }
        const QChar ca = a[i].toLower();
        const QChar cb = b[j].toLower();
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    // When all compared parts are equal, the shorter remainder comes first. Full equality falls
    // back to the plain comparison so the order stays strict: "ttyS01" comes before "ttyS1", and
    // "ttyS1" before "ttys1".
    if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
    return a < b;
}

namespace {

// The entries of a folder whose names start with `prefix`; a missing folder has none.
QStringList ListFolder(const QString& dir, const QString& prefix) {
    QStringList names;
    const QByteArray path = QFile::encodeName(dir);
    DIR* folder = opendir(path.constData());
    if (!folder) {
        // A missing folder, such as /dev/serial/by-id with no adapter plugged in, counts as empty.
        // Any other failure raises code 23 with errno and the folder.
        if (errno == ENOENT || errno == ENOTDIR) return names;
        throw ESerialPort(23, errno, dir);
    }
    while (dirent* entry = readdir(folder)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
        // An empty prefix takes every entry. readdir's order does not matter, because the caller
        // sorts.
        if (name.startsWith(prefix)) names << name;
    }
    closedir(folder);
    return names;
}

// A ttyS device stands for a real UART unless sysfs reports the slot's type as 0 (no UART).
bool HasUart(const QString& sysTtyDir, const QString& name) {
    QFile type(sysTtyDir + QLatin1Char('/') + name + QStringLiteral("/type"));
    // Only a readable type that parses as 0 drops the slot. A missing, unreadable or non-numeric
    // type keeps the device.
    if (!type.open(QIODevice::ReadOnly)) return true;
    bool ok = false;
    const int value = type.readAll().trimmed().toInt(&ok);
    return !ok || value != 0;
}

} // namespace

void EnumSerialPorts(QStringList& ports, const QString& devDir, const QString& sysTtyDir) {
    QStringList found;
    const QStringList devices = ListFolder(devDir, QStringLiteral("tty"));
    for (const QString& name : devices) {
        // "ttyS" must be followed by a digit; the size check keeps name[4] in range.
        const bool uart = name.startsWith(QLatin1String("ttyS")) && name.size() > 4 && name[4].isDigit();
        const bool usb = name.startsWith(QLatin1String("ttyUSB")) || name.startsWith(QLatin1String("ttyACM"));
        if (uart && !HasUart(sysTtyDir, name)) continue;
        if (uart || usb) found << devDir + QLatin1Char('/') + name;
    }
    const QString byId = devDir + QStringLiteral("/serial/by-id");
    for (const QString& name : ListFolder(byId, QString())) found << byId + QLatin1Char('/') + name;
    // The sort runs on full paths, so "/dev/serial/by-id/..." sorts before "/dev/ttyS0" ('s'
    // before 't').
    std::sort(found.begin(), found.end(), SerialPortNameLess);
    // The caller's list is replaced only once the scan has succeeded; an exception from ListFolder
    // leaves it untouched.
    ports = found;
}

QString ProposedSerialPort(const QStringList& ports) {
    for (const QString& port : ports)
        if (port.contains(QLatin1String("/serial/by-id/"))) return port;
    return ports.isEmpty() ? QStringLiteral("COM1") : ports.front();
}

QString SerialPortReadableName(const QString& port) {
    static const QString kById = QStringLiteral("/serial/by-id/");
    const qsizetype at = port.indexOf(kById);
    if (at < 0) return port;
    QString name = port.mid(at + kById.size());
    // udev's names are <bus>-<vendor>_<model>_<serial>-if<interface>[-port<n>].
    static const QRegularExpression bus(QStringLiteral("^(usb|pci|platform)-"));
    static const QRegularExpression interface(QStringLiteral("(-if[0-9A-Fa-f]+)?(-port[0-9]+)?$"));
    QString readable = name;
    readable.remove(bus);
    readable.remove(interface);
    readable.replace(u'_', u' ');
    readable = readable.trimmed();
    // If stripping leaves nothing, the name after the folder is shown instead of a blank entry.
    return readable.isEmpty() ? name : readable;
}

void EnumSerialPorts(QStringList& ports) {
    // Production folders; tests call the three-argument form with their own.
    EnumSerialPorts(ports, QStringLiteral("/dev"), QStringLiteral("/sys/class/tty"));
}

} // namespace rudavi
