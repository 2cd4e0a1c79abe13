/*
 * Builds the text of the serial-port exception from a numbered code, the system's error number and
 * a detail. The numbered texts and the common system reasons are kept as English catalogue entries
 * and only translated through SerialPortTr when a message is composed. The constructor composes
 * the whole message once, hands it to std::runtime_error, and keeps the same text as a QString for
 * Message().
 */
#include "link/ESerialPort.h"

#include "link/SerialPortCatalogue.h"

#include <cerrno>
#include <cstring>

// Marks a text for the catalogue but leaves it unchanged, so the tables below stay constexpr and
// translation happens later through SerialPortTr.
#define N_(text) text

namespace rudavi {

namespace {

// Numbered 1..23; the numbers are part of what users and logs have always seen.
constexpr const char* kCodeTexts[ESerialPort::kLastCode] = {
    N_("Unable to open com port"),
    N_("WriteFile function failed"),
    N_("ReadFile function failed"),
    N_("Invalid Async parameter"),
    N_("PurgeComm function failed"),
    N_("Unable to get async status"),
    N_("SetCommState function failed"),
    N_("SetCommTimeouts failed"),
    N_("SetupComm function failed"),
    N_("ClearCommError function failed"),
    N_("GetCommModemStatus function failed"),
    N_("EscapeCommFunction function failed"),
    N_("TransmitCommChar function failed"),
    N_("Cannot set property while connected"),
    N_("EnumPorts function failed"),
    N_("Failed to store settings"),
    N_("Failed to load settings"),
    N_("Link (un)registration failed"),
    N_("Cannot change led state if SerialPort is selected"),
    N_("Cannot wait for event if event thread is created"),
    N_("WaitForEvent method failed"),
    N_("A component is linked to OnRxBuf event"),
    N_("Registry error"),
};

// The system's reasons a port operation meets, in words of the component's catalogue: the C library
// gives them in the system locale's language (English under "C"), not in the program's.
struct SystemReasonText {
    int error;
    const char* msgid;
};
constexpr SystemReasonText kSystemReasons[] = {
    {ENOENT, N_("No such file or directory")},
    {EACCES, N_("Permission denied")},
    {EPERM, N_("Operation not permitted")},
    {EBUSY, N_("Device or resource busy")},
    {EIO, N_("Input/output error")},
    {ENXIO, N_("No such device or address")},
    {ENODEV, N_("No such device")},
    {ENOTTY, N_("Inappropriate ioctl for device")},
    {EINVAL, N_("Invalid argument")},
    {EAGAIN, N_("Resource temporarily unavailable")},
    {EINTR, N_("Interrupted system call")},
    {EBADF, N_("Bad file descriptor")},
    {ENOTDIR, N_("Not a directory")},
    {EISDIR, N_("Is a directory")},
    {ENAMETOOLONG, N_("File name too long")},
    {ELOOP, N_("Too many levels of symbolic links")},
    {EMFILE, N_("Too many open files")},
    {ENFILE, N_("Too many open files in system")},
    {ENOMEM, N_("Cannot allocate memory")},
    {EROFS, N_("Read-only file system")},
    {ENOSPC, N_("No space left on device")},
};

} // namespace

// message_ is read back from what() after the base has been built, so Message() and what() always
// give the same text.
ESerialPort::ESerialPort(int code, int osError, const QString& detail)
    : std::runtime_error(Compose(code, osError, detail).toStdString()), code_(code), osError_(osError),
      message_(QString::fromUtf8(what())) {}

const char* ESerialPort::CodeMsgid(int code) {
    // Codes run 1..23 and index the table from 0: code 23 reads entry 22, "Registry error"; 0 or
    // 24 give nullptr.
    if (code < kFirstCode || code > kLastCode) return nullptr;
    return kCodeTexts[code - kFirstCode];
}

QString ESerialPort::CodeText(int code) {
    const char* msgid = CodeMsgid(code);
    return msgid ? SerialPortTr(msgid) : QString();
}

QString ESerialPort::Compose(int code, int osError, const QString& detail) {
    QString message = CodeText(code);
    // A code with no text still gives a message, e.g. code 99 gives "Serial port error 99".
    if (message.isEmpty())
        message = SerialPortTr(N_("Serial port error")) + QStringLiteral(" ") + QString::number(code);
    if (!detail.isEmpty()) message += QStringLiteral(": ") + detail;
    // -1 means no system error. For example ESerialPort(1, EACCES, "/dev/ttyS0") reads "Unable to
    // open com port: /dev/ttyS0 (system error <EACCES's number>: Permission denied)".
    if (osError != -1) {
        // The system's description, then its number, so that a report can be searched for.
        message += SerialPortTr(N_(" (system error %1: %2)")).arg(osError).arg(SystemReason(osError));
    }
    return message;
}

QString ESerialPort::SystemReason(int osError) {
    // Linear search of the short table; the first matching error number wins.
    for (const SystemReasonText& reason : kSystemReasons)
        if (reason.error == osError) return SerialPortTr(reason.msgid);
    // A rarer reason: the C library's own words.
    char text[256];
    // The C library's words come in the locale's encoding, hence fromLocal8Bit, which copies them
    // before the local buffer goes.
    return QString::fromLocal8Bit(strerror_r(osError, text, sizeof text));
}

} // namespace rudavi
