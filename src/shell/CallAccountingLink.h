// CallAccountingLink: the link's side of call accounting. The dispatcher hands each call record to the
// link's `CallAccounting`; this passes it on to the capture with the memory of the last record taken,
// which the link object keeps (a new link object starts with none), so that call accounting needs
// nothing of the link. Owned by the main window beside the capture; user-interface thread, inside the
// byte-receive path.
#pragma once

#include "billing/CallRecordCapture.h"
#include "link/CallAccounting.h"
#include "link/PabxLink.h"

namespace rudavi {

class CallAccountingLink : public CallAccounting {
public:
    explicit CallAccountingLink(CallRecordCapture& capture) : capture_(capture) {}

    bool OnCallRecord(PabxLink& link, const QByteArray& record) override {
        return capture_.OnCallRecord(link.LastBilhete, record);
    }

private:
    CallRecordCapture& capture_;
};

} // namespace rudavi
