// A client station's main window whose server station is the test's own listening socket on loopback:
// the station's settings name the socket's port, communication opens from the menu and the test takes
// the connection and writes the server's side of the console network by hand.
#pragma once

#include "MainWindowFixture.h"
#include "link/NetMessageTypes.h"
#include "link/PabxLink.h"
#include "settings/LangSection.h"
#include "shell/MainWindowSockets.h"
#include "support/Wait.h"

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <memory>

namespace rudavi::test {

// One console-network frame as the server station writes it: start, station, type, length, payload, end.
inline QByteArray NetFrameBytes(uint8_t station, uint8_t type, const QByteArray& payload) {
    QByteArray frame;
    frame.append(char(0x5A)).append(char(station)).append(char(type)).append(char(payload.size()));
    return frame.append(payload).append(char(0xA5));
}

class ClientStationFixture : public MainWindowFixture {
protected:
    // A client station of a model 130 exchange; `extra` adds settings lines.
    TMainForm& StartClient(const QByteArray& extra = {}) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        SetUpStation("[CFG]\nPabx=130\nrede=1\nServer=0\nHost=127.0.0.1\nPort=" +
                     QByteArray::number(server_.serverPort()) + "\n" + extra);
        return Start();
    }
    // The client opens communication and the server takes its connection.
    std::unique_ptr<QTcpSocket> OpenAndAccept(TMainForm& form) {
        form.LinkControl().AbreComunicacao1Click();
        EXPECT_TRUE(WaitUntil([&] { return server_.hasPendingConnections(); }));
        std::unique_ptr<QTcpSocket> peer(server_.nextPendingConnection());
        EXPECT_TRUE(
            WaitUntil([&] { return form.LinkControl().Link() && form.LinkControl().Link()->OnLine() == 1; }));
        // The server's first frame: a server that closes before it sent anything refused the PC.
        peer->write(NetFrameBytes(1, kNetMsgProceed, {}));
        EXPECT_TRUE(WaitUntil([&] { return form.NetworkPart().Sockets().Client().Welcomed(); }));
        return peer;
    }
    QString Text(int number, LangSection section) { return form_->Lang().GetLangText(number, section); }

    QTcpServer server_;
};

} // namespace rudavi::test
