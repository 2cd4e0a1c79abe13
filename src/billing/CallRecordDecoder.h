// The decoding of one call record (the data of exchange command 27) into a TConvBilhete. A pure function
// of the bytes and the configuration image, which gives the extension numbers and the digit characters.
//
// Payload (byte numbers from 1): 1 flag bits; 2 extension slot (a trunk with flag 0x40); 3 trunk,
// signed; 4 account code, 255 none; 5, 6, 7 day, month, year - 2000; 8, 9 hour, minute; 10, 11, 12
// duration h, m, s; 13 seconds to answer (incoming); 14..23 twenty digit nibbles: digits 1..10 are the
// low nibbles of bytes 14..23, digits 11..20 their high nibbles. Bytes after the 23rd are ignored.
// QtCore only; any thread.
#pragma once

#include "billing/TConvBilhete.h"
#include "link/CallAccounting.h"

#include <QByteArray>
#include <stdexcept>

namespace rudavi {

class PabxConfig;

// A record that cannot be decoded: too short, or a date, time or duration that does not exist.
class CallRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises CallRecordError; `label` goes into the record as it is.
TConvBilhete DecodeCallRecord(const QByteArray& payload, const PabxConfig& config, const QString& label);

} // namespace rudavi
