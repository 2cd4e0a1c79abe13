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
#include <utility>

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
    const std::optional<uint8_t>& RegisteredStation() const { return registeredStation_; }
    // The station table's row it registered by (the server's own row for the observer on the server's PC
    // and for the remote-link peer): its rights to the calls are that row's alone, never those of another
    // row of the same extension. Empty while it is not registered.
    const StationRowName& RegisteredRow() const { return registeredRow_; }
    void Register(uint8_t station, StationRowName row) {
        registeredStation_ = station;
        registeredRow_ = std::move(row);
    }
    void Unregister() {
        registeredStation_.reset();
        registeredRow_ = {};
    }
    // Registrations refused on this connection: the second one closes it. Why the first was refused:
    // logged with what the console's one more try (by its address) comes to, as one line.
    // NoteRegisterRefusal counts one more and gives the count; the first one's reason is kept.
    int NoteRegisterRefusal(const QString& reason) {
        if (++registerRefusals_ < 2) firstRefusal_ = reason;
        return registerRefusals_;
    }
    const QString& FirstRefusal() const { return firstRefusal_; }
    // A registration was taken: its earlier refusal is told, and forgotten.
    void ForgetFirstRefusal() { firstRefusal_.clear(); }
    // Close() was asked: nothing more it sends is handled.
    bool Closing() const { return closing_; }
    void MarkClosing() { closing_ = true; }
    // Messages of this peer that were dropped or refused: the first is logged, the others only counted
    // (each is a line of the frames' debug category), and the count is logged when the connection goes.
    qint64 DroppedMessages() const { return droppedMessages_; }
    void CountDroppedMessage() { ++droppedMessages_; }

    // Bytes received and not yet taken: the head of an unfinished frame or block.
    QByteArray receiveBuffer;

    // ---- billing copy (server): the billing file ("T1") and table ("T2") this console asked for, each
    // one the server itself lists; only its own "T3" uses them, and the grant its "E" answers.
    const QString& BillingFile() const { return billingFile_; }
    const QString& BillingTable() const { return billingTable_; }
    // The tables of BillingFile as the server listed them when the console named it: its "T2" is checked
    // against them without opening every billing file of the folder again.
    const QStringList& BillingTables() const { return billingTables_; }
    bool BillingFullAccess() const { return billingFullAccess_; }
    // "T1" named a file the server lists, with these tables: a table is to be named again.
    void TakeBillingFile(const QString& file, const QStringList& tables) {
        billingFile_ = file;
        billingTable_.clear();
        billingTables_ = tables;
    }
    void TakeBillingTable(const QString& table) { billingTable_ = table; }
    // The copy is made; `full`: it holds every extension's calls.
    void GrantBillingCopy(bool full) { billingFullAccess_ = full; }
    // A request refused: the file and table named so far are forgotten.
    void ForgetBillingRequest() {
        billingFile_.clear();
        billingTable_.clear();
        billingTables_.clear();
    }
    // The copy was sent or given up: nothing of it is kept.
    void EndBillingCopy() {
        ForgetBillingRequest();
        billingFullAccess_ = false;
    }

private:
    std::optional<uint8_t> registeredStation_;
    StationRowName registeredRow_;
    int registerRefusals_ = 0;
    QString firstRefusal_;
    bool closing_ = false;
    qint64 droppedMessages_ = 0;
    QString billingFile_;
    QString billingTable_;
    QStringList billingTables_;
    bool billingFullAccess_ = false;
    // Where the last copy of each repeatable answer ends, counted in BytesQueued.
    std::array<qint64, kRepeatableAnswers> answerEnds_{};
};

} // namespace rudavi
