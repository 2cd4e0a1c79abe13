// One connection of the console network over a real loopback socket: a file sent raw arrives whole and
// in its place among the frames sent before and after it, whatever the system's socket takes at once;
// and what the socket has received is handed over whole, however many reads brought it.
#include "network/TcpNetConnection.h"
#include "support/Wait.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace rudavi::test {
namespace {

// A connection and the peer socket at its other end.
struct Pair {
    Pair() {
        EXPECT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
        auto* socket = new QTcpSocket;
        socket->connectToHost(QHostAddress::LocalHost, listener.serverPort());
        EXPECT_TRUE(WaitUntil([&] {
            return listener.hasPendingConnections() && socket->state() == QAbstractSocket::ConnectedState;
        }));
        peer.reset(listener.nextPendingConnection());
        connection = std::make_unique<TcpNetConnection>(socket);
    }
    // What reaches the peer until it holds `size` bytes (or the wait gives up).
    QByteArray Receive(qsizetype size) {
        QByteArray got;
        WaitUntil(
            [&] {
                got += peer->readAll();
                return got.size() >= size;
            },
            10000);
        return got;
    }

    QTcpServer listener;
    std::unique_ptr<QTcpSocket> peer;
    std::unique_ptr<TcpNetConnection> connection;
};

// Bytes that show where a piece went missing or came twice.
QByteArray Pattern(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

QString WriteFile(const QTemporaryDir& folder, const QByteArray& bytes) {
    const QString name = folder.filePath("CLIBIL.MDB");
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return name;
}

TEST(TcpNetConnection, AFileSentRawArrivesWholeBetweenTheBytesSentBeforeAndAfterIt) {
    struct Case {
        qsizetype size;
        // Bytes sent just before the file, still in the socket's own buffer when the file follows.
        bool earlierBytesWaiting;
    };
    // One byte; a file the system takes at once; one far beyond what a loopback socket takes at once.
    for (const Case c : {Case{1, false}, Case{100000, false}, Case{12 << 20, false}, Case{100000, true},
                         Case{12 << 20, true}}) {
        SCOPED_TRACE(testing::Message()
                     << c.size << " bytes, earlier bytes waiting: " << c.earlierBytesWaiting);
        QTemporaryDir folder;
        const QByteArray file = Pattern(c.size);
        const QString name = WriteFile(folder, file);
        Pair pair;
        const QByteArray before("Z\x01\x07\x08"
                                "D1234567\xA5",
                                13);
        const QByteArray after("Z\x01\x07\x01"
                               "E\xA5",
                               6);
        pair.connection->Send(before);
        if (!c.earlierBytesWaiting) {
            ASSERT_TRUE(WaitUntil([&] { return pair.connection->Socket().bytesToWrite() == 0; }));
        } else {
            ASSERT_GT(pair.connection->Socket().bytesToWrite(), 0);
        }
        EXPECT_TRUE(pair.connection->SendFile(name));
        // The next frame goes once the file has left, as the console's answer to it comes first.
        QByteArray got = pair.Receive(before.size() + file.size());
        pair.connection->Send(after);
        const QByteArray expected = before + file + after;
        got += pair.Receive(expected.size() - got.size());
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected) << "first difference at "
                                     << std::mismatch(got.begin(), got.end(), expected.begin()).first -
                                            got.begin();
        EXPECT_EQ(pair.connection->BytesQueued(), expected.size());
    }
}

TEST(TcpNetConnection, AFileThatCannotBeReadOrIsEmptySendsNothing) {
    QTemporaryDir folder;
    const QString empty = WriteFile(folder, {});
    for (const QString& name : {folder.filePath("missing"), empty, folder.path()}) {
        SCOPED_TRACE(name.toStdString());
        Pair pair;
        EXPECT_FALSE(pair.connection->SendFile(name));
        pair.connection->Send("Z");
        EXPECT_EQ(pair.Receive(1), QByteArray("Z"));
        EXPECT_EQ(pair.connection->BytesQueued(), 1);
    }
}

TEST(TcpNetConnection, TakeReceivedHandsOverEverythingTheSocketHoldsOnce) {
    Pair pair;
    QTcpSocket& socket = pair.connection->Socket();
    // Three writes, each read by the socket on its own before anything is taken.
    const QByteArray pieces[] = {"Z\x01\x05", Pattern(300000), QByteArray("\xA5tail")};
    QByteArray all;
    for (const QByteArray& piece : pieces) {
        all += piece;
        pair.peer->write(piece);
        pair.peer->flush();
        ASSERT_TRUE(WaitUntil([&] { return socket.bytesAvailable() == all.size(); }, 10000));
    }
    EXPECT_TRUE(pair.connection->TakeReceived() == all);
    EXPECT_TRUE(pair.connection->TakeReceived().isEmpty());
    pair.peer->write("more");
    ASSERT_TRUE(WaitUntil([&] { return socket.bytesAvailable() == 4; }));
    EXPECT_EQ(pair.connection->TakeReceived(), QByteArray("more"));
}

} // namespace
} // namespace rudavi::test
