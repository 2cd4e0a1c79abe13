// The billing copy over a real loopback connection, the server station and its consoles in one
// process: a console asks for a month of a yearly billing file and receives "CLIBIL.MDB" with every
// row or with its own extension's only, as its station's rights say; one console at a time; and names
// a peer makes up open nothing.
#include "billing/BillingQuery.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "link/NetMessageTypes.h"
#include "link/TransferFlags.h"
#include "network/BillingTransferSupport.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetBillingTransfers.h"
#include "network/NetMessageHandlers.h"
#include "network/NetMessageTestSupport.h"
#include "network/TcpNetConnection.h"
#include "support/Wait.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace rudavi::test {
namespace {

// The server station: its network with the registration handlers and the billing copy, listening on
// loopback; "B2009.mdb" holds "janeiro" with 3 calls of extension 201 and 2 of 202.
struct Server {
    Server()
        : net(host, flags, host), messages(host), handlers(net, messages), billing(host.folder.path()),
          transfers(net, billing), socket(
                                       net, [](const QHostAddress&) { return true; }, [] { return 130; }) {
        messages.rows = {{"console-pc", "201"}, {"other-pc", "202"}};
        messages.addresses = {{"console-pc", "127.0.0.1"}, {"other-pc", "127.0.0.1"}};
        host.callRights = {{2, {.billing = true}}, {3, {.billing = true}}};
        // The export writes only into the program folder.
        TDaoDatabase::SetProgramDir(host.folder.path());
        WriteBillingFile(host.folder.path(), "B2009.mdb", "janeiro", {"201", "202", "201"}, 1);
        WriteBillingFile(host.folder.path(), "B2009.mdb", "janeiro", {"201", "202"}, 1);
        EXPECT_TRUE(socket.Listen(0, QHostAddress::LocalHost));
    }
    QString File(const QString& name) const { return QDir(host.folder.path()).filePath(name); }
    QStringList Files() const { return QDir(host.folder.path()).entryList(QDir::Files); }

    FakeNetworkHost host;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeMessageHost messages;
    NetMessageHandlers handlers;
    FakeBillingHost billing;
    NetBillingTransfers transfers;
    ConsoleServerSocket socket;
};

// A bare PC on the server's port: it sends frames and reads what comes back, nothing more.
struct RawConsole {
    RawConsole(Server& server, const char* host, uint8_t station) : station(station) {
        const int seen = server.socket.ConnectionCount();
        socket->connectToHost(QHostAddress::LocalHost, server.socket.Port());
        EXPECT_TRUE(
            WaitUntil([&] { return server.socket.ConnectionCount() > seen && socket->bytesAvailable(); }));
        RunEventLoopFor(20);
        socket->readAll(); // the connect sequence
        if (station == kNoStation) return;
        Send(kNetMsgRegister, QByteArray("M") + host);
        Await(NetFrameBytes(1, kNetMsgWelcome,
                            QByteArray(1, char(station)) + QByteArray::number(199 + station)));
    }
    void Send(uint8_t type, const QByteArray& payload) {
        socket->write(NetFrameBytes(station == kNoStation ? 253 : station, type, payload));
        socket->flush();
    }
    // Waits for `expected` as the next bytes; what came instead when it does not come.
    QByteArray Await(const QByteArray& expected) {
        WaitUntil([&] {
            got += socket->readAll();
            return got.size() >= expected.size();
        });
        const QByteArray head = got.left(expected.size());
        got.remove(0, head.size());
        return head;
    }

    uint8_t station;
    // The socket, until a console station's connection takes it.
    QObject owner;
    QTcpSocket* socket = new QTcpSocket(&owner);
    QByteArray got;
};

// A console station: its own network and billing copy, fed by its socket to the server.
struct Console {
    Console(Server& server, const char* name, uint8_t station)
        : raw(server, name, station), net(host, flags, host), billing(host.folder.path()),
          transfers(net, billing) {
        host.server = false;
        host.link->TakeOwnAddress(station);
        connection = std::make_unique<TcpNetConnection>(raw.socket);
        QObject::connect(raw.socket, &QTcpSocket::readyRead, connection.get(),
                         [this] { net.ClientRead(*connection, connection->TakeReceived()); });
        net.SetClientConnection(connection.get());
    }
    ~Console() { net.SetClientConnection(nullptr); }
    void Ask(const QByteArray& file, const QByteArray& table) {
        raw.Send(kNetMsgBilling, "T1" + file);
        raw.Send(kNetMsgBilling, "T2" + table);
        raw.Send(kNetMsgBilling, "T3");
    }
    QString Copy() const { return QDir(host.folder.path()).filePath("CLIBIL.MDB"); }

    RawConsole raw;
    FakeNetworkHost host;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeBillingHost billing;
    NetBillingTransfers transfers;
    std::unique_ptr<TcpNetConnection> connection;
};

TEST(BillingTransferLoopback, AConsoleWithPrivilegeReceivesEveryRowAndTheGrant) {
    Server server;
    server.host.callRights[2] = {.billing = true, .every = true};
    Console console(server, "console-pc", 2);
    console.Ask("B2009.mdb", "janeiro");
    ASSERT_TRUE(WaitUntil([&] { return console.billing.accepted.has_value(); }));
    EXPECT_TRUE(*console.billing.accepted);
    QStringList rows = CopyExtensions(console.Copy());
    rows.sort();
    EXPECT_EQ(rows, QStringList({"201", "201", "201", "202", "202"}));
    // The server's copy went with the console's "E"; the next console may have one.
    EXPECT_TRUE(WaitUntil([&] { return !QFile::exists(server.File("CLIBIL.MDB")); }));
    EXPECT_EQ(server.net.BillingDownloadPeer(), nullptr);
}

// The views select a period of DATA on the console's copy as on the server's own: through the index
// the month's table has, not by a scan and a sort in a temporary file.
TEST(BillingTransferLoopback, TheConsolesCopyIsSearchedByDateThroughItsDataIndex) {
    Server server;
    server.host.callRights[2] = {.billing = true, .every = true};
    Console console(server, "console-pc", 2);
    console.Ask("B2009.mdb", "janeiro");
    ASSERT_TRUE(WaitUntil([&] { return console.billing.accepted.has_value(); }));
    ASSERT_TRUE(*console.billing.accepted);
    TDaoDatabase copy;
    copy.SetDatabase(console.Copy());
    TDaoTable query;
    query.SetDatabase(&copy);
    SetBillingQuery(query, QStringLiteral("TBL"), QString(), QDateTime(QDate(2009, 1, 2), QTime(0, 0)),
                    QDateTime(QDate(2009, 1, 2), QTime(23, 59, 59)));
    copy.SetConnected(true);
    const SqliteStatement select = copy.PrepareSql(query.SQL().join(u' '));
    SqliteStatement plan(copy.CoreDatabase(), QStringLiteral("EXPLAIN QUERY PLAN ") + select.Sql());
    QStringList steps;
    while (plan.Step()) steps << plan.Text(3);
    const QString said = steps.join(u'\n');
    EXPECT_TRUE(said.contains(QStringLiteral("USING INDEX"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("SCAN"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("TEMP B-TREE"))) << said.toStdString();
    copy.SetConnected(false);
}

TEST(BillingTransferLoopback, WithoutPrivilegeTheCopyHoldsOnlyTheConsolesOwnExtension) {
    Server server;
    Console console(server, "console-pc", 2);
    console.Ask("B2009.mdb", "janeiro");
    ASSERT_TRUE(WaitUntil([&] { return console.billing.accepted.has_value(); }));
    EXPECT_FALSE(*console.billing.accepted);
    EXPECT_EQ(CopyExtensions(console.Copy()), QStringList({"201", "201", "201"}));
}

TEST(BillingTransferLoopback, TheStepsOnTheWireAreTheSizeTheRawFileAndTheGrant) {
    Server server;
    RawConsole console(server, "console-pc", 2);
    console.Send(kNetMsgBilling, "T1B2009.mdb");
    console.Send(kNetMsgBilling, "T2janeiro");
    console.Send(kNetMsgBilling, "T3");
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(server.File("CLIBIL.MDB")); }));
    const qint64 size = QFileInfo(server.File("CLIBIL.MDB")).size();
    EXPECT_EQ(console.Await(NetFrameBytes(1, kNetMsgBilling, "D" + QByteArray::number(size))),
              NetFrameBytes(1, kNetMsgBilling, "D" + QByteArray::number(size)));
    // The copy is closed: no journal beside it.
    EXPECT_FALSE(QFile::exists(server.File("CLIBIL.MDB-journal")));
    QFile copy(server.File("CLIBIL.MDB"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray bytes = copy.readAll();
    console.Send(kNetMsgBilling, "D");
    EXPECT_EQ(console.Await(bytes), bytes);
    console.Send(kNetMsgBilling, "E");
    EXPECT_EQ(console.Await(NetFrameBytes(1, kNetMsgBilling, "E0")), NetFrameBytes(1, kNetMsgBilling, "E0"));
}

TEST(BillingTransferLoopback, ACallRecordStoredBeforeTheCopyDoesNotChangeWhatIsCopied) {
    Server server;
    Console console(server, "console-pc", 2);
    console.raw.Send(kNetMsgBilling, "T1B2009.mdb");
    console.raw.Send(kNetMsgBilling, "T2janeiro");
    RunEventLoopFor(50);
    // The capture stores a call of this month in this year's file meanwhile.
    WriteBillingFile(server.host.folder.path(), "B2026.mdb", "dezembro", {"201"}, 4);
    console.raw.Send(kNetMsgBilling, "T3");
    ASSERT_TRUE(WaitUntil([&] { return console.billing.accepted.has_value(); }));
    EXPECT_EQ(CopyExtensions(console.Copy()), QStringList({"201", "201", "201"}));
}

TEST(BillingTransferLoopback, ARequestForACopyListsTheFoldersBillingFilesOnceForItsFileAndTable) {
    Server server;
    server.host.callRights[2] = {.billing = true, .every = true};
    WriteBillingFile(server.host.folder.path(), "B2008.mdb", "dezembro", {"201"}, 1);
    Console console(server, "console-pc", 2);
    console.Ask("B2009.mdb", "janeiro");
    ASSERT_TRUE(WaitUntil([&] { return console.billing.accepted.has_value(); }));
    EXPECT_EQ(server.billing.listings, 1);
    // The tables are those of the file named: another file's table is refused.
    console.billing.accepted.reset();
    QByteArrayList refusals;
    console.net.ClientMessageTable[kNetMsgBusy] = [&](const NetPacket& message, NetConnection&) {
        refusals << message.Payload;
    };
    console.raw.Send(kNetMsgBilling, "T1B2009.mdb");
    console.raw.Send(kNetMsgBilling, "T2dezembro");
    console.raw.Send(kNetMsgBilling, "T3");
    // The table, and then the copy without one.
    ASSERT_TRUE(WaitUntil([&] { return refusals.size() >= 2; }));
    EXPECT_EQ(refusals, QByteArrayList({"ntBilhete", "ntBilhete"}));
    EXPECT_EQ(server.billing.listings, 2);
    EXPECT_FALSE(console.billing.accepted.has_value());
}

TEST(BillingTransferLoopback, AnotherConsolesCopyWaitsUntilTheDownloaderEndsOrDrops) {
    Server server;
    auto holder = std::make_unique<RawConsole>(server, "console-pc", 2);
    holder->Send(kNetMsgBilling, "T1B2009.mdb");
    holder->Send(kNetMsgBilling, "T2janeiro");
    holder->Send(kNetMsgBilling, "T3");
    ASSERT_TRUE(WaitUntil([&] { return server.net.BillingDownloadPeer() != nullptr; }));

    Console other(server, "other-pc", 3);
    other.Ask("B2009.mdb", "janeiro");
    ASSERT_TRUE(WaitUntil([&] { return other.billing.log.size() >= 2; }));
    EXPECT_EQ(other.billing.log, (EventLog{"error box: text 0.54", "wait window closed"}));
    // Its "D" and "E" are not the downloader's: nothing is sent for them.
    other.raw.Send(kNetMsgBilling, "E");
    RunEventLoopFor(50);
    EXPECT_NE(server.net.BillingDownloadPeer(), nullptr);

    // The downloader drops: the peer is free and its copy gone.
    holder.reset();
    ASSERT_TRUE(WaitUntil([&] { return server.net.BillingDownloadPeer() == nullptr; }));
    EXPECT_FALSE(QFile::exists(server.File("CLIBIL.MDB")));
    other.Ask("B2009.mdb", "janeiro");
    ASSERT_TRUE(WaitUntil([&] { return other.billing.accepted.has_value(); }));
    EXPECT_EQ(CopyExtensions(other.Copy()), QStringList({"202", "202"}));
}

TEST(BillingTransferLoopback, NamesAPeerMakesUpAreRefusedAndOpenNothing) {
    Server server;
    RawConsole console(server, "console-pc", 2);
    const QStringList before = server.Files();
    const QByteArray refusal = NetFrameBytes(1, kNetMsgBusy, "ntBilhete");
    const QByteArray absolute = "T1" + server.File("B2009.mdb").toUtf8();
    for (const QByteArray& request : {QByteArray("T1../x.mdb"), QByteArray("T1B2009.mdb/../../y"), absolute,
                                      QByteArray("T1B2010.mdb"), QByteArray("T1"), QByteArray("T2janeiro")}) {
        SCOPED_TRACE(request.toStdString());
        console.Send(kNetMsgBilling, request);
        EXPECT_EQ(console.Await(refusal), refusal);
    }
    for (const QByteArray& table : {QByteArray("T2x\"; drop table y"), QByteArray("T2janeiro; drop table x"),
                                    QByteArray("T2sqlite_master"), QByteArray("T2")}) {
        SCOPED_TRACE(table.toStdString());
        console.Send(kNetMsgBilling, "T1B2009.mdb");
        console.Send(kNetMsgBilling, table);
        EXPECT_EQ(console.Await(refusal), refusal);
    }
    // Every refusal forgot the names: "T3" has nothing to copy.
    console.Send(kNetMsgBilling, "T3");
    EXPECT_EQ(console.Await(refusal), refusal);
    EXPECT_EQ(server.Files(), before);
    EXPECT_EQ(server.net.BillingDownloadPeer(), nullptr);
}

TEST(BillingTransferLoopback, RightsComeFromTheRegisteredStationAndAnUnregisteredPcGetsNothing) {
    Server server;
    server.host.callRights[2] = {.billing = false, .every = true};
    RawConsole console(server, "console-pc", 2);
    console.Send(kNetMsgBilling, "A");
    const QByteArray refusal = NetFrameBytes(1, kNetMsgBusy, "ntBilheteSemDireito");
    EXPECT_EQ(console.Await(refusal), refusal);

    // A PC that never registered, naming a station with every right.
    server.host.callRights[3] = {.billing = true, .every = true};
    RawConsole stranger(server, "", kNoStation);
    stranger.socket->write(NetFrameBytes(3, kNetMsgBilling, "A"));
    stranger.socket->flush();
    RunEventLoopFor(100);
    EXPECT_TRUE(stranger.socket->readAll().isEmpty());
}

TEST(BillingTransferLoopback, TheListEndsWithTheMarkOfTheViewAsked) {
    Server server;
    Console console(server, "console-pc", 2);
    console.raw.Send(kNetMsgBilling, "B");
    ASSERT_TRUE(WaitUntil([&] { return !console.billing.log.empty(); }));
    EXPECT_EQ(console.billing.entries, QStringList({"DB2009.mdb", "Tjaneiro"}));
    EXPECT_EQ(console.billing.log, (EventLog{"wait window closed", "calls query"}));
}

// ---- the console's side alone, fed frame by frame

struct ConsoleSide {
    ConsoleSide() : net(host, flags, host), billing(host.folder.path()), transfers(net, billing) {
        host.server = false;
        host.link->TakeOwnAddress(2);
    }
    void Feed(const QByteArray& payload) {
        net.ClientRead(server, NetFrameBytes(1, kNetMsgBilling, payload));
    }
    QString Copy() const { return QDir(host.folder.path()).filePath("CLIBIL.MDB"); }

    FakeNetworkHost host;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeBillingHost billing;
    NetBillingTransfers transfers;
    FakeConnection server;
};

TEST(BillingTransferConsole, SizesThatAreNotACopysSizeAreIgnored) {
    for (const char* size : {"-1", "99999999999", "abc", "", "12x", "268435457"}) {
        SCOPED_TRACE(size);
        ConsoleSide console;
        console.Feed(QByteArray("D") + size);
        EXPECT_EQ(console.net.TransferActive(), 0);
        EXPECT_TRUE(console.server.sent.isEmpty());
    }
}

TEST(BillingTransferConsole, AReceivedCopyThatDoesNotOpenWithItsTableIsReportedAndDeleted) {
    ConsoleSide console;
    console.Feed("D5");
    EXPECT_EQ(console.server.TakeSent(), NetFrameBytes(2, kNetMsgBilling, "D"));
    console.net.ClientRead(console.server, "abcde");
    EXPECT_EQ(console.net.TransferActive(), 0);
    EXPECT_FALSE(QFile::exists(console.Copy()));
    // The server is told all the same, and its grant opens nothing here.
    EXPECT_EQ(console.server.TakeSent(), NetFrameBytes(2, kNetMsgBilling, "E"));
    console.Feed("E1");
    EXPECT_FALSE(console.billing.accepted.has_value());
    EXPECT_EQ(console.billing.log, (EventLog{"copy closed", "error box: text 34.31", "wait window closed"}));
}

TEST(BillingTransferConsole, ACopyThatCannotBeWrittenIsTakenDroppedAndReported) {
    ConsoleSide console;
    // A folder where the file should be: it can be neither removed nor written.
    ASSERT_TRUE(QDir(console.host.folder.path()).mkdir("CLIBIL.MDB"));
    console.Feed("D4");
    console.net.ClientRead(console.server, "wxyz" + NetFrameBytes(1, kNetMsgBilling, "F"));
    EXPECT_EQ(console.net.TransferActive(), 0);
    EXPECT_EQ(console.server.TakeSent(),
              NetFrameBytes(2, kNetMsgBilling, "D") + NetFrameBytes(2, kNetMsgBilling, "E"));
    // The frame after the copy's bytes is read as a frame.
    EXPECT_EQ(console.billing.log, (EventLog{"copy closed", "error box: text 34.30", "error box: text 0.54",
                                             "wait window closed"}));
}

TEST(BillingTransferConsole, ACopyCutOffByTheConnectionsEndIsDeleted) {
    ConsoleSide console;
    console.Feed("D4000");
    console.net.ClientRead(console.server, "partial");
    EXPECT_TRUE(QFile::exists(console.Copy()));
    console.net.ForgetTransfers();
    EXPECT_FALSE(QFile::exists(console.Copy()));
}

// ---- the console's side over a real loopback connection, the server's side played by hand

TEST(BillingTransferConsole, ACopyWhoseServerStopsHalfWayIsNeitherKeptNorOpened) {
    ConsoleSide console;
    QTemporaryDir serverFolder;
    WriteBillingFile(serverFolder.path(), "CLIBIL.MDB", "TBL", {"201", "202"}, 50);
    QFile source(QDir(serverFolder.path()).filePath("CLIBIL.MDB"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray copy = source.readAll();
    ASSERT_GT(copy.size(), 8192);

    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    auto* socket = new QTcpSocket;
    socket->connectToHost(QHostAddress::LocalHost, listener.serverPort());
    ASSERT_TRUE(WaitUntil([&] {
        return listener.hasPendingConnections() && socket->state() == QAbstractSocket::ConnectedState;
    }));
    std::unique_ptr<QTcpSocket> server(listener.nextPendingConnection());
    TcpNetConnection connection(socket);
    QObject::connect(socket, &QTcpSocket::readyRead, &connection,
                     [&] { console.net.ClientRead(connection, connection.TakeReceived()); });
    // The main window closes communication when the server goes, and with it every transfer.
    bool lost = false;
    QObject::connect(socket, &QTcpSocket::disconnected, &connection, [&] {
        lost = true;
        console.net.ForgetTransfers();
    });
    QByteArray answers;
    auto await = [&](const QByteArray& expected) {
        WaitUntil([&] {
            answers += server->readAll();
            return answers.size() >= expected.size();
        });
        const QByteArray head = answers.left(expected.size());
        answers.remove(0, head.size());
        return head;
    };

    // A whole copy first: it arrives, opens and is taken.
    server->write(NetFrameBytes(1, kNetMsgBilling, "D" + QByteArray::number(copy.size())));
    ASSERT_EQ(await(NetFrameBytes(2, kNetMsgBilling, "D")), NetFrameBytes(2, kNetMsgBilling, "D"));
    server->write(copy);
    ASSERT_EQ(await(NetFrameBytes(2, kNetMsgBilling, "E")), NetFrameBytes(2, kNetMsgBilling, "E"));
    server->write(NetFrameBytes(1, kNetMsgBilling, "E1"));
    ASSERT_TRUE(WaitUntil([&] { return console.billing.accepted.has_value(); }));
    EXPECT_EQ(CopyExtensions(console.Copy()).size(), 100);

    // The next one stops half-way: the server goes.
    console.billing.accepted.reset();
    console.billing.log.clear();
    server->write(NetFrameBytes(1, kNetMsgBilling, "D" + QByteArray::number(copy.size())));
    ASSERT_EQ(await(NetFrameBytes(2, kNetMsgBilling, "D")), NetFrameBytes(2, kNetMsgBilling, "D"));
    server->write(copy.left(copy.size() / 2));
    server->flush();
    ASSERT_TRUE(WaitUntil([&] { return console.net.TransferRemaining < copy.size(); }));
    server->disconnectFromHost();
    ASSERT_TRUE(WaitUntil([&] { return lost; }));

    // Nothing half-written stays behind or is taken, and the console is not left waiting.
    EXPECT_EQ(console.net.TransferActive(), 0);
    EXPECT_FALSE(QFile::exists(console.Copy()));
    EXPECT_FALSE(console.billing.accepted.has_value());
    EXPECT_EQ(console.billing.log, (EventLog{"copy closed", "wait window closed"}));
    EXPECT_TRUE(answers.isEmpty());
}

} // namespace
} // namespace rudavi::test
