#pragma once
// One TCP connection of the console network as the byte logic sees it: the server station's connection
// to a console, a console's connection to its server station, or the remote link. The socket layer
// implements it over its socket and owns it; the network keeps only references, which the socket
// layer withdraws (ConsoleNetworkService::RemoveConnection and friends) before the object goes. A
// connection object is never destroyed while a handler of its own data runs (sockets go with
// deleteLater). Runs on the UI thread.
//
// Each connection keeps its own receive buffer: TCP cuts the stream where it likes, so the part of a
// frame or an upload block a read leaves unfinished waits here for the next read.
#include "network/StationRights.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace rudavi {

class NetConnection {
public:
    virtual ~NetConnection() = default;
    // Writes the bytes as they are; an error shows later as the socket's own error or disconnect.
    virtual void Send(const QByteArray& bytes) = 0;
    // Writes a file's bytes as they are, after everything sent before; false (nothing sent) when the file
    // cannot be read or is empty. A connection over a socket may hand them to the system straight from the
    // file's pages.
    virtual bool SendFile(const QString& fileName) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) return false;
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty()) return false;
        Send(bytes);
        return true;
    }
    // The peer's IP address as text.
    virtual QString RemoteAddress() const = 0;
    // Ends the connection from the event loop, after the read being handled; its disconnect follows.
    // The caller sets `closing` first.
    virtual void Close() = 0;

    // Bytes handed to Send so far, and of them the ones this program still holds because the system has
    // not taken them yet (a peer that does not read leaves them here). A connection that hands every
    // byte on at once holds none.
    virtual qint64 BytesQueued() const { return 0; }
    virtual qint64 UnsentBytes() const { return 0; }

    // Answers a console may ask for again and again, each a few kilobytes: the connect sequence, the
    // state snapshot, the image. A repeat is ignored while the last copy of its answer is still held
    // here, so that a console that asks faster than it reads cannot make the server hold copy after copy.
    enum RepeatableAnswer { kConnectSequenceAnswer, kSnapshotAnswer, kImageAnswer, kRepeatableAnswers };
    // The last copy of the answer has not left this program yet.
    bool AnswerUnsent(RepeatableAnswer answer) const {
        return BytesQueued() - UnsentBytes() < answerEnds_[answer];
    }
    // The answer was just handed to Send.
    void AnswerSent(RepeatableAnswer answer) { answerEnds_[answer] = BytesQueued(); }

    // The station a console registered as on the server station; nothing before it registers. A
    // connection that has not registered gets none of the stations' traffic.
    std::optional<uint8_t> registeredStation;
    // The station table's row it registered by (the server's own row for the observer on the server's PC
    // and for the remote-link peer): its rights to the calls are that row's alone, never those of another
    // row of the same extension. Empty while it is not registered.
    StationRowName registeredRow;
    // Registrations refused on this connection: the second one closes it. Why the first was refused:
    // logged with what the console's one more try (by its address) comes to, as one line.
    int registerRefusals = 0;
    QString firstRefusal;
    // Close() was asked: nothing more it sends is handled.
    bool closing = false;
    // Messages of this peer that were dropped or refused: the first is logged, the others only counted
    // (each is a line of the frames' debug category), and the count is logged when the connection goes.
    qint64 droppedMessages = 0;

    // Bytes received and not yet taken: the head of an unfinished frame or block.
    QByteArray receiveBuffer;

    // ---- billing copy (server): the billing file ("T1") and table ("T2") this console asked for, each
    // one the server itself lists; only its own "T3" uses them, and the grant its "E" answers.
    QString billingFile;
    QString billingTable;
    // The tables of billingFile as the server listed them when the console named it: its "T2" is checked
    // against them without opening every billing file of the folder again.
    QStringList billingTables;
    bool billingFullAccess = false;

private:
    // Where the last copy of each repeatable answer ends, counted in BytesQueued.
    std::array<qint64, kRepeatableAnswers> answerEnds_{};
};

} // namespace rudavi
