#pragma once
// The console network's surroundings for its tests: connections that record what is sent on them, and
// a main window with a link, a number plan, a program folder of its own and an upload path that
// patches a real "Server.e2p" there. Every call the network makes of the main window goes into one
// event log.
#include "config/ImageLayout.h"
#include "link/StateTables.h"
#include "network/ConsoleNetworkHost.h"
#include "network/NetConnection.h"
#include "support/Bytes.h"
#include "support/LinkTestHost.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/socket.h>

namespace rudavi::test {

class FakeConnection : public NetConnection {
public:
    explicit FakeConnection(QString address = "10.0.0.1") : address_(std::move(address)) {}
    void Send(const QByteArray& bytes) override {
        sent.append(bytes);
        queued += bytes.size();
        if (holding) unsent += bytes.size();
    }
    QString RemoteAddress() const override { return address_; }
    void Close() override { ++closes; }
    qint64 BytesQueued() const override { return queued; }
    qint64 UnsentBytes() const override { return unsent; }
    int closes = 0;
    // Everything sent, and the part since the last look.
    QByteArray sent;
    QByteArray TakeSent() { return std::exchange(sent, {}); }
    // Bytes handed to Send in all, and of them the ones the peer's system has not taken: every byte
    // sent while `holding` (a peer that does not read), until the test lowers it as the peer reads.
    qint64 queued = 0;
    qint64 unsent = 0;
    bool holding = false;

private:
    QString address_;
};

class FakeNetworkHost : public ConsoleNetworkHost, public StationRightsLookup {
public:
    FakeNetworkHost() {
        linkHost.serialMaster = true;
        link = std::make_unique<PabxLink>(linkHost, linkHost.frames, linkHost.transfers, nullptr, 1, false);
        link->GoOnLine();
        // Number-plan code c belongs to extension slot c, up to the slots there are.
        for (int code = 0; code < int(slotOfCode.size()); ++code)
            slotOfCode[code] = code < StateTables::kExtensionSlots ? uint8_t(code) : uint8_t(255);
        for (int i = 0; i < layout::kImageSize; ++i) image[i] = char(i * 7 + 3);
    }

    bool NetworkOn() const override { return networkOn; }
    bool IsServerStation() const override { return server; }
    const PabxLink* Link() const override { return linkPresent ? link.get() : nullptr; }
    uint8_t SlotOfCode(int code) const override {
        return code >= 0 && code < int(slotOfCode.size()) ? slotOfCode[code] : uint8_t(255);
    }
    QString ProgramFile(const QString& name) const override { return QDir(folder.path()).filePath(name); }
    QByteArray CurrentImage() const override { return image; }
    const StateTables& Tables() const override { return tables; }

    // The exchange's own rule for a block of an image file: bit 7 of the index puts the bytes at the
    // end of the image, else the index counts blocks of `count` bytes.
    bool PatchUploadFile(const QString& fileName, const QByteArray& data, int count, uint8_t index) override {
        log.push_back("patch " + std::to_string(index) + " " + std::to_string(count));
        QFile file(fileName);
        QByteArray bytes = file.exists() && file.open(QIODevice::ReadOnly) ? file.readAll() : image;
        file.close();
        const int at = (index & 0x80) ? layout::kImageSize - count : count * index;
        if (bytes.size() != layout::kImageSize || at < 0 || at + count > bytes.size() || count > data.size())
            return false;
        bytes.replace(at, count, data.first(count));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        return file.write(bytes) == bytes.size();
    }
    // Loaded at once, or, with `askFirst`, once the test answers the question (AnswerLoad) as the event
    // loop would after the read.
    void LoadUploadedImage(const QString& fileName, std::function<void(bool)> done) override {
        log.push_back("load " + QFileInfo(fileName).fileName().toStdString());
        QFile file(fileName);
        const bool whole =
            file.open(QIODevice::ReadOnly) && (loaded = file.readAll()).size() == layout::kImageSize;
        if (!askFirst || !whole) return done(whole);
        pendingLoad = std::move(done);
    }
    void AnswerLoad(bool yes) {
        log.push_back(yes ? "answered yes" : "answered no");
        std::exchange(pendingLoad, nullptr)(yes);
    }
    void RefreshHuntGroupBoards() override { log.push_back("refresh boards"); }
    // The rows of `stationRows` named `row` (HOST without case), what they all grant; without one, what
    // `callRights` grants every row of the extension.
    CallRights RowCallRights(const StationRowName& row) override {
        std::optional<CallRights> shared;
        for (const auto& named : stationRows)
            if (named.host.compare(row.host, Qt::CaseInsensitive) == 0 && named.ramal == row.ramal)
                shared = CallRights{.billing = named.rights.billing && (!shared || shared->billing),
                                    .every = named.rights.every && (!shared || shared->every)};
        if (shared) return *shared;
        bool ok = false;
        const int number = row.ramal.toInt(&ok);
        const auto found = ok && number >= 199 ? callRights.find(SlotOfCode(number - 199)) : callRights.end();
        return found != callRights.end() ? found->second : CallRights{};
    }
    bool StartUploadedImageWrite() override {
        log.push_back("write");
        return writeStarts;
    }

    QByteArray UploadFile() const {
        QFile file(ProgramFile("Server.e2p"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FakeLinkHost linkHost;
    std::unique_ptr<PabxLink> link;
    bool linkPresent = true;
    bool networkOn = true;
    bool server = true;
    bool writeStarts = true;
    bool askFirst = false;
    std::function<void(bool)> pendingLoad;
    std::array<uint8_t, 203> slotOfCode{};
    // The station table's rights by extension slot, for every row of its extension that `stationRows`
    // does not name (none for a slot not named).
    std::map<uint8_t, CallRights> callRights;
    // Rows of the station table with rights of their own, in the table's order.
    struct Row {
        QString host;
        QString ramal;
        CallRights rights;
    };
    std::vector<Row> stationRows;
    QTemporaryDir folder;
    QByteArray image{layout::kImageSize, '\0'};
    QByteArray loaded;
    StateTables tables;
    EventLog log;
};

// A network frame as a test writes it.
inline QByteArray NetFrameBytes(uint8_t station, uint8_t type, const QByteArray& payload) {
    QByteArray frame;
    frame.append(char(0x5A)).append(char(station)).append(char(type)).append(char(payload.size()));
    return frame.append(payload).append(char(0xA5));
}

// Upload block k of an image: 0x5A, station, 4, k, n, the n bytes, 0xA5.
inline QByteArray UploadBlock(uint8_t station, uint8_t k, const QByteArray& data) {
    QByteArray block;
    block.append(char(0x5A)).append(char(station)).append(char(4)).append(char(k)).append(char(data.size()));
    return block.append(data).append(char(0xA5));
}

// The 37 blocks of a 7312-byte image, as a console sends them: 36 of 200 bytes, then block 255 with 112.
inline QByteArray UploadStream(uint8_t station, const QByteArray& image) {
    QByteArray stream;
    for (int k = 1; k <= 36; ++k) stream += UploadBlock(station, uint8_t(k), image.mid((k - 1) * 200, 200));
    return stream + UploadBlock(station, 255, image.mid(7200));
}

// A peer's burst: as much as the system takes at once goes straight into the socket, before the server
// reads anything, so that the server's first read finds it all waiting; the rest follows through the
// socket's own buffer. The answer is how much went straight in.
inline qint64 PushBurst(QTcpSocket& peer, const QByteArray& burst) {
    const auto fd = static_cast<int>(peer.socketDescriptor());
    qint64 pushed = 0;
    while (pushed < burst.size()) {
        const ssize_t n = ::send(fd, burst.constData() + pushed, size_t(burst.size() - pushed),
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n <= 0) break;
        pushed += n;
    }
    peer.write(burst.sliced(pushed));
    return pushed;
}

} // namespace rudavi::test
