// BillingClients: the tariff programs connected to this station's billing-client service, as call
// capture hands them each record's line. The console network's billing-client service implements it and
// call accounting calls it, so it sits below both, beside the link's other interfaces; tests record the
// lines. Called from inside the byte-receive path: it must not throw, and it never opens a box.
#pragma once

#include <QByteArray>

namespace rudavi {

class BillingClients {
public:
    virtual ~BillingClients() = default;
    // `line` is one call-record line in UTF-8 ended by a line feed; it goes to every connected program.
    virtual void BroadcastToBillingClients(const QByteArray& line) = 0;
};

} // namespace rudavi
