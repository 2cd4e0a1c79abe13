#pragma once
// The one operation of call accounting that the link calls: take one call record of the exchange,
// decode it, store it and pass it to the billing clients. Call accounting implements it; tests record
// the calls. Called from inside the byte-receive path (and from `ReplayBilhetes`); it must not throw.
#include <QByteArray>

namespace rudavi {

class PabxLink;

// The exchange's call record (the data of command 27) is this many bytes; a longer one carries bytes
// that nobody reads, a shorter one is not a record.
constexpr int kCallRecordSize = 23;

// What became of a call record handed to call accounting.
enum class CallRecordOutcome {
    // Safe: stored, or kept where it can be recovered (its bytes in the failed-record log), or a repeat
    // of the record taken last.
    Taken,
    // The billing file cannot take it now (another program holds it, the disk is full, the folder
    // cannot be written, or the file is held on purpose while the older billing is imported): the
    // caller holds the record and hands it over again later. It is not remembered as the last one.
    NotNow,
    // Kept nowhere: the exchange must send it again.
    Refused,
};

class CallAccounting {
public:
    virtual ~CallAccounting() = default;
    // The exchange forgets a record it sees acknowledged, so a live record is acknowledged only once it
    // is taken, or held by the caller.
    virtual CallRecordOutcome OnCallRecord(PabxLink& link, const QByteArray& record) = 0;
};

} // namespace rudavi
