/*
 * Builds the lines "log.txt" takes, each ended by CR LF.
 */
#include "billing/CallRecordLog.h"

namespace rudavi {

QByteArray FailedCallRecordLine(const QByteArray& payload) {
    QByteArray line("Bilhete :");
    // Each byte becomes a blank and two hex digits: 0x0A gives " 0A".
    for (const char byte : payload) {
        line += ' ';
        line += QByteArray(1, byte).toHex().toUpper();
    }
    line += " \r\n";
    return line;
}

QByteArray HeldCallRecordsLine(const QString& text, qsizetype count) {
    return text.arg(count).toUtf8() + "\r\n";
}

} // namespace rudavi
