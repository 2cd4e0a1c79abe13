#pragma once
// The one operation of call accounting that the link calls: take one call record of the exchange,
// decode it, store it and pass it to the billing clients. Call accounting implements it; tests record
// the calls. Called from inside the byte-receive path (and from `ReplayBilhetes`); it must not throw.
#include <QByteArray>

namespace rudavi {

class PabxLink;

class CallAccounting {
public:
    virtual ~CallAccounting() = default;
    // True when the record is safe: stored, or kept where it can be recovered (its bytes in the
    // failed-record log), or a repeat of the record taken last. The exchange forgets a record it sees
    // acknowledged, so a live record is acknowledged only then; false asks the exchange to repeat it.
    virtual bool OnCallRecord(PabxLink& link, const QByteArray& record) = 0;
};

} // namespace rudavi
