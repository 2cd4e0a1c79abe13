// "log.txt": the file in the program folder where a call record that could not be stored keeps its
// bytes, one line per record: "Bilhete :", a blank and two upper-case hex digits per byte, a blank,
// CR LF. For 01 2A FF: "Bilhete : 01 2A FF \r\n". The operator or a later import can recover every call
// from it. Records still held when the program closes stay in the spool, and one line here says how
// many. QtCore only; any thread.
#pragma once

#include <QByteArray>
#include <QString>

namespace rudavi {

QByteArray FailedCallRecordLine(const QByteArray& payload);

// The line that says, at a close, how many records stay held for the next start: `text` (a language
// text) with `count` for its "%1", then CR LF.
QByteArray HeldCallRecordsLine(const QString& text, qsizetype count);

} // namespace rudavi
