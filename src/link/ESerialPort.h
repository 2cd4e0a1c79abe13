#pragma once
// The exception of the serial-port component. Every refusal and failure of the port raises it with one
// of 23 numbered texts; callers show the message and do not test return codes.
//
// Besides the code it carries the operating system's error number (errno, -1 when there is none) and,
// where it helps the user, a detail such as the port's name.
#include <QString>
#include <stdexcept>

namespace rudavi {

class ESerialPort : public std::runtime_error {
public:
    static constexpr int kFirstCode = 1;
    static constexpr int kLastCode = 23;

    explicit ESerialPort(int code, int osError = -1, const QString& detail = {});

    int ErrorCode() const { return code_; }
    // errno of the failed call, or -1.
    int OsErrorCode() const { return osError_; }
    QString Message() const { return message_; }

    // The (translated) text of a code; empty for a code outside 1..23.
    static QString CodeText(int code);
    // The English text of a code, as it stands in the catalogue; nullptr outside 1..23.
    static const char* CodeMsgid(int code);
    // The system's reason for error number `osError` in the component's language (the C library's
    // own words for a rare one).
    static QString SystemReason(int osError);

private:
    static QString Compose(int code, int osError, const QString& detail);

    int code_;
    int osError_;
    QString message_;
};

} // namespace rudavi
