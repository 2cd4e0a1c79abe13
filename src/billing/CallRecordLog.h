// "log.txt": the file in the program folder where a call record that could not be stored keeps its
// bytes, one line per record: "Bilhete :", a blank and two upper-case hex digits per byte, a blank,
// CR LF. For 01 2A FF: "Bilhete : 01 2A FF \r\n". The operator or a later import can recover every call
// from it. QtCore only; any thread.
#pragma once

#include <QByteArray>

namespace rudavi {

QByteArray FailedCallRecordLine(const QByteArray& payload);

} // namespace rudavi
