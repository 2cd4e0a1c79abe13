#pragma once
// A link object on the in-process line to the fake exchange, with every effect in one event log.
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "support/Bytes.h"
#include "support/FakeExchange.h"
#include "support/LinkTestHost.h"

#include <memory>

namespace rudavi::test {

struct LinkFixture {
    FakeLinkHost host;
    FakeExchange exchange;
    ExchangePort port{host.log, exchange};
    std::unique_ptr<PabxLink> link;

    // A link on an already open port, as after the link-up opened it.
    PabxLink& Open(uint8_t ownAddress = kServerStationAddress) {
        port.open = true;
        link = std::make_unique<PabxLink>(host, host.frames, host.transfers, &port, ownAddress, false);
        return *link;
    }
    void Feed(const QByteArray& bytes) {
        for (char c : bytes) link->ReceiveLinkByte(static_cast<uint8_t>(c));
    }
    // Lets the link read everything the exchange has sent, as the received-data event does.
    void Pump() { link->ReadLinkBytes(static_cast<int>(port.input.size())); }
    EventLog TakeLog() { return std::exchange(host.log, {}); }
    static std::string WriteOf(uint8_t command, uint8_t address, const char* data = "") {
        return "write " + ToHex(*BuildPabxFrame(command, address, Hex(data)));
    }
};

} // namespace rudavi::test
