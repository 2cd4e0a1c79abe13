// Arbitrary bytes, cut into reads of arbitrary lengths, through both read loops of the console network:
// the server's (with an image upload under way on the connection, so that blocks, frames and garbage
// meet) and the client's (whose handlers start raw downloads of the sizes the frames name). Whatever
// arrives, nothing is read past its end, a connection never buffers more than one unfinished frame or
// block, and a download never expects a negative count.
//
// The first byte chooses the read lengths' range; then each read takes its length from one byte.
#include "link/StateTables.h"
#include "link/TransferFlags.h"
#include "network/ConsoleNetworkHost.h"
#include "network/ConsoleNetworkService.h"
#include "support/NullLinkHost.h"

#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace rudavi;

namespace {

class Connection : public NetConnection {
public:
    void Send(const QByteArray& bytes) override { sent += bytes.size(); }
    QString RemoteAddress() const override { return QStringLiteral("10.0.0.1"); }
    void Close() override { MarkClosing(); }
    qsizetype sent = 0;
};

// A server station whose upload file lives in memory.
class Host : public ConsoleNetworkHost, public StationRightsLookup {
public:
    // No station row grants anything of the calls.
    CallRights RowCallRights(const StationRowName&) override { return {}; }
    Host() : link(linkHost, linkHost.frames, linkHost.transfers, nullptr, 1, false) { link.GoOnLine(); }
    bool NetworkOn() const override { return true; }
    bool IsServerStation() const override { return true; }
    const PabxLink* Link() const override { return &link; }
    uint8_t SlotOfCode(int code) const override { return uint8_t(code); }
    QString ProgramFile(const QString& name) const override { return "/nonexistent/rudavi-fuzz/" + name; }
    QByteArray CurrentImage() const override { return QByteArray(7312, '\0'); }
    const StateTables& Tables() const override { return tables; }
    bool PatchUploadFile(const QString&, const QByteArray& data, int count, uint8_t) override {
        if (count != data.size() || (count != 200 && count != 112)) abort(); // only the expected blocks
        return true;
    }
    void LoadUploadedImage(const QString&, std::function<void(bool)> loaded) override { loaded(true); }
    void RefreshHuntGroupBoards() override {}
    bool StartUploadedImageWrite() override { return false; }

    test::NullLinkHost linkHost;
    PabxLink link;
    StateTables tables;
};

void Check(bool ok) {
    if (!ok) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
        return true;
    }();
    (void)quiet;
    if (size < 2) return 0;
    const int range = 1 + data[0] % 64;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    Host host;
    TransferFlags flags;
    ConsoleNetworkService net(host, flags, host);
    Connection owner, server;
    net.AddConnection(owner);
    net.RegisterClient(owner, 7, 7);
    net.StartUpload(owner, 7);
    for (auto& entry : net.ServerMessageTable)
        entry = [&](const NetPacket& m, NetConnection&) { Check(m.Type < kNetMsgTypeCount); };
    for (auto& entry : net.ClientMessageTable)
        entry = [&](const NetPacket& m, NetConnection&) {
            Check(m.Type < kNetMsgTypeCount && m.Payload.size() <= 255);
            if (m.Type == kNetMsgConfigImage || m.Type == kNetMsgRefresh)
                net.StartRawDownload(int8_t(m.Payload.isEmpty() ? 0 : uint8_t(m.Payload[0]) % 6),
                                     m.Payload.size() * 37);
        };
    for (auto& entry : net.TransferKindTable)
        entry = [&](QByteArrayView chunk, NetConnection&) {
            Check(net.TransferRemaining >= 0 && chunk.size() <= 255 * 37);
            if (net.TransferRemaining == 0) net.EndRawDownload();
        };

    for (qsizetype at = 0, i = 0; at < stream.size(); ++i) {
        const qsizetype length = 1 + uint8_t(stream[i % stream.size()]) % range;
        const QByteArray read = stream.mid(at, length);
        at += length;
        net.ServerRead(owner, read);
        Check(owner.receiveBuffer.size() <= 261);
        net.ClientRead(server, read);
        Check(server.receiveBuffer.size() <= 260 && net.TransferRemaining >= 0);
    }
    return 0;
}
