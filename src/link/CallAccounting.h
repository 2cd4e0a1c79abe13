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
    virtual void OnCallRecord(PabxLink& link, const QByteArray& record) = 0;
};

} // namespace rudavi
