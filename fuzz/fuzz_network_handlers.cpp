// Arbitrary bytes from the console network, cut into reads of arbitrary lengths, through the real message
// handlers of both sides: a server station (registrations against its station table, relayed exchange
// commands, image uploads, voice-message transfers, the billing copy with the file and table names a
// console asks for) and a console (welcomes, relayed frames, the image, the state snapshots, voice files
// and the billing copy downloaded into its working files). Whatever arrives, no connection buffers more
// than one unfinished frame or block, a download never expects a negative count, and no file is made but
// the working files the handlers own: a name taken from the network never names another file.
//
// The image an upload patches block by block is patched by the dispatcher's own PatchE2pFile, and the
// billing file and table names a console receives go through the billing chooser's own parser.
//
// Input: one byte of flags (the console registered beforehand, the remote-link peer, the read lengths'
// range), then the stream; each read takes its length from one byte of it.
#include "FuzzSupport.h"
#include "billing/BillingChooser.h"
#include "link/DispatcherFixture.h"
#include "link/NetMessageTypes.h"
#include "link/TransferFlags.h"
#include "network/BillingTransferSupport.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetBillingTransfers.h"
#include "network/NetMessageHandlers.h"
#include "network/NetMessageTestSupport.h"
#include "network/NetTransferHandlers.h"
#include "network/NetTransferTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QSet>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace rudavi;
using fuzz::Check;
using namespace rudavi::test;

namespace {

// The main window's upload path: the dispatcher's patch of "Server.e2p", which starts from the image in
// memory when the file is not there yet.
class NetworkHost : public FakeNetworkHost {
public:
    NetworkHost()
        : services(log, config),
          dispatcher(config, dispatcherTables, dispatcherFlags, services.Bundle(), folder.path()) {
        config.SetImageBytes(image);
    }
    bool PatchUploadFile(const QString& fileName, const QByteArray& data, int count, uint8_t index) override {
        return dispatcher.PatchE2pFile(fileName, data, count, index);
    }
    PabxConfig config;
    StateTables dispatcherTables;
    TransferFlags dispatcherFlags;
    RecordingLinkServices services;
    PabxDispatcher dispatcher;
};

// The chooser's entries as the billing chooser takes them: a "D" entry names the file it opened.
class BillingHost : public FakeBillingHost {
public:
    using FakeBillingHost::FakeBillingHost;
    void ParseBillingChoice(const QString& entry) override {
        const QString file = choices.ParseBillingChoice(entry);
        if (!entry.isEmpty() && entry[0] == u'D')
            Check(!file.isNull() && file == entry.mid(1) && choices.LastDb() &&
                  choices.LastDb()->name == file);
        else
            Check(file.isNull());
        entries << entry;
    }
    BillingChoices choices;
};

// One station with every handler of the network installed, as the main window installs them.
struct Station {
    Station(bool server, const QString& billingFolder)
        : net(host, flags, host), messages(host), handlers(net, messages), transfers(host, flags),
          transferHandlers(net, messages, transfers), billing(billingFolder), billingTransfers(net, billing) {
        host.server = server;
        host.linkHost.serialMaster = server;
        messages.rows = {{"console-pc", "206"}, {"server-pc", "200"}, {"other-pc", "207"}};
        messages.addresses = {{"console-pc", "10.0.0.1"}, {"server-pc", "192.168.0.10"}};
        host.callRights[7] = {.billing = true};
        host.callRights[8] = {.billing = true, .every = true};
        if (!server) {
            host.link->TakeOwnAddress(253);
            host.link->GoOffLine();
            messages.ownExtension = "";
        }
    }
    NetworkHost host;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeMessageHost messages;
    NetMessageHandlers handlers;
    FakeTransferHost transfers;
    NetTransferHandlers transferHandlers;
    BillingHost billing;
    NetBillingTransfers billingTransfers;
};

// The billing files the server station lists: a year with one month of calls.
QString BillingFolder() {
    const QString folder = fuzz::FuzzFolder(QStringLiteral("fuzz_network_handlers"));
    WriteBillingFile(folder, QStringLiteral("B2009.mdb"), QStringLiteral("Marco"), {"205", "206"}, 3);
    return folder;
}

// No file but the ones the handlers own.
void CheckOnlyWorkingFiles(const QString& folder, const QSet<QString>& allowed) {
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        Check(allowed.contains(name), qPrintable(QDir(folder).filePath(name)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_network_handlers";
    static char* argv[] = {name, nullptr};
    // The stations' program folders are temporary folders: in memory, where the image file's writes,
    // which wait for the disk, cost nothing.
    static const bool inMemory = [] {
        return qputenv("TMPDIR", fuzz::FuzzFolder(QStringLiteral("fuzz_network_handlers")).toLocal8Bit());
    }();
    (void)inMemory;
    static QCoreApplication app(argc, argv);
    static const QString billingFolder = BillingFolder();
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false\nqt.*=false"));
        return true;
    }();
    (void)quiet;
    if (size < 2) return 0;
    const uint8_t flags = data[0];
    const int range = 1 + (flags >> 2) % 64;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QFile::remove(QDir(billingFolder).filePath(QStringLiteral("CLIBIL.MDB")));

    Station server(true, billingFolder);
    Station console(false, billingFolder);
    FakeConnection peer("10.0.0.1");
    FakeConnection toServer("192.168.0.10");
    server.net.AddConnection(peer);
    if (flags & 1) server.net.RegisterClient(peer, 7, 7, {"console-pc", "206"});
    if (flags & 2) server.net.SetRemoteLink(&peer);
    console.net.SetClientConnection(&toServer);

    for (qsizetype at = 0, i = 0; at < stream.size(); ++i) {
        const qsizetype length = 1 + uint8_t(stream[i % stream.size()]) % range;
        const QByteArray read = stream.mid(at, length);
        at += length;
        server.net.ServerRead(peer, read);
        Check(peer.receiveBuffer.size() <= 261);
        console.net.ClientRead(toServer, read);
        Check(toServer.receiveBuffer.size() <= 260 && console.net.TransferRemaining >= 0);
        QCoreApplication::processEvents();
    }
    server.net.RemoveConnection(peer);
    QCoreApplication::processEvents();

    static const QSet<QString> billingFiles = {QStringLiteral("B2009.mdb"), QStringLiteral("CLIBIL.MDB"),
                                               QStringLiteral("CLIBIL.MDB-journal")};
    static const QSet<QString> workFiles = {
        kImageWorkFile,   kRefreshWorkFile,     kRefreshPaWorkFile,           kImageBlockFile,
        kClientVoiceFile, kServerVoiceWorkFile, QStringLiteral("CLIBIL.MDB"), QStringLiteral("pabx.e2p")};
    CheckOnlyWorkingFiles(billingFolder, billingFiles);
    CheckOnlyWorkingFiles(server.host.folder.path(), workFiles);
    CheckOnlyWorkingFiles(console.host.folder.path(), workFiles);
    return 0;
}
