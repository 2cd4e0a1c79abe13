#pragma once
// The server station with every handler a console's message can reach - registration and relays, the
// file transfers, the billing copy - its link on the fake exchange, listening on loopback, for the tests
// of what one console can make it do. The station table's rows, their addresses and rights are the
// test's to set before a console registers.
#include "link/PabxLink.h"
#include "link/TransferFlags.h"
#include "network/BillingTransferSupport.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetBillingTransfers.h"
#include "network/NetMessageHandlers.h"
#include "network/NetMessageTestSupport.h"
#include "network/NetTransferHandlers.h"
#include "network/NetTransferTestSupport.h"
#include "network/TcpNetConnection.h"
#include "support/FakeExchange.h"
#include "support/Wait.h"

#include <QTcpSocket>
#include <memory>

namespace rudavi::test {

struct WholeServerStation {
    WholeServerStation()
        : port(host.linkHost.log, exchange), net(host, flags, host), messages(host), handlers(net, messages),
          transfers(host, flags), transferHandlers(net, messages, transfers), billing(host.folder.path()),
          billingTransfers(net, billing),
          socket(
              net, [](const QHostAddress&) { return true; }, [] { return 130; }) {
        host.link = std::make_unique<PabxLink>(host.linkHost, host.linkHost.frames, host.linkHost.transfers,
                                               &port, 1, false);
        host.link->GoOnLine();
        EXPECT_TRUE(socket.Listen(0, QHostAddress::LocalHost));
    }
    // A console past the connect sequence, registered as the extension of the row of `name`.
    std::unique_ptr<QTcpSocket> Registered(const QByteArray& name, uint8_t code) {
        auto console = std::make_unique<QTcpSocket>();
        const int seen = socket.ConnectionCount();
        console->connectToHost(QHostAddress::LocalHost, socket.Port());
        EXPECT_TRUE(
            WaitUntil([&] { return socket.ConnectionCount() > seen && console->bytesAvailable() > 0; }));
        RunEventLoopFor(20);
        console->readAll();
        console->write(NetFrameBytes(253, kNetMsgRegister, "M" + name));
        EXPECT_TRUE(WaitUntil([&] {
            console->readAll();
            return net.ClientSlots[code] != nullptr;
        }));
        RunEventLoopFor(20);
        console->readAll();
        return console;
    }
    // The bytes the exchange sent wait on the line until the link reads them.
    void LinkReadsTheLine() {
        const QByteArray waiting = std::exchange(port.input, {});
        for (char byte : waiting) host.link->ReceiveLinkByte(static_cast<uint8_t>(byte));
    }

    FakeNetworkHost host;
    FakeExchange exchange;
    ExchangePort port;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeMessageHost messages;
    NetMessageHandlers handlers;
    FakeTransferHost transfers;
    NetTransferHandlers transferHandlers;
    FakeBillingHost billing;
    NetBillingTransfers billingTransfers;
    ConsoleServerSocket socket;
};

} // namespace rudavi::test
