/*
 * Serves billing copies between the two stations over message type kNetMsgBilling. On the server a
 * registered console lists the billing files, names a file (T1) and a table (T2) and asks for the
 * export (T3). The export is filtered to its own extension unless its row grants every extension;
 * the console then takes the copy's raw bytes (D) and ends it (E), and only one console at a time
 * holds a copy, as BillingDownloadPeer. On the client the same type brings the listing, the copy's
 * size and its end, and the bytes arrive through the network's raw-download loop as kind
 * kTransferBilling into the copy file, which must open before AcceptBillingCopy is told. The
 * constructor hooks both roles into ConsoleNetworkService's tables.
 */
#include "network/NetBillingTransfers.h"

#include "db/EDatabaseError.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "link/NetMessageTypes.h"
#include "network/BillingTransferHost.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetConnection.h"
#include "network/PeerText.h"
#include "settings/LangSection.h"

#include <QFileInfo>
#include <exception>

namespace rudavi {

namespace {

// Payload of the busy frame sent when Refuse is given no reply of its own, and when a silent copy
// peer is dropped.
const QByteArray kRefusal = QByteArrayLiteral("ntBilhete");

// Table and file names travel as UTF-8.
QString Text(QByteArrayView bytes) {
    return QString::fromUtf8(bytes);
}

// A size as the start frame names it: decimal digits only, within the cap.
std::optional<int32_t> CopySize(const QByteArray& text) {
    // An empty text or one of more than ten characters is refused before parsing; "40960" passes,
    // and so would any value up to kMaxBillingCopyBytes.
    if (text.isEmpty() || text.size() > 10) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    bool ok = false;
    const qlonglong size = text.toLongLong(&ok);
    if (!ok || size > kMaxBillingCopyBytes) return std::nullopt;
    return static_cast<int32_t>(size);
}

// An extension number as the billing rows hold it: digits only (it is written into the export's filter).
bool IsExtensionNumber(const QString& text) {
    if (text.isEmpty()) return false;
    // isDigit alone accepts non-ASCII digits; the test on unicode() keeps only '0'..'9', since the
    // number goes inside the quotes of the RAMAL filter.
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127) return false;
    return true;
}

void RemoveFile(const QString& fileName) {
    // A file that does not exist is no error; a failed delete is only logged.
    if (QFile::exists(fileName) && !QFile::remove(fileName))
        LogStationEvent(QStringLiteral("files not deleted"),
                        QStringLiteral("cannot delete %1").arg(fileName));
}

} // namespace

NetBillingTransfers::NetBillingTransfers(ConsoleNetworkService& network, BillingTransferHost& host)
    : network_(network), host_(host) {
    // One object serves both roles: the server's requests, the client's answers and the raw chunks
    // of the billing kind.
    network_.ServerMessageTable[kNetMsgBilling] = [this](const NetPacket& message, NetConnection& from) {
        OnBillingRequest(message, from);
    };
    network_.ClientMessageTable[kNetMsgBilling] = [this](const NetPacket& message, NetConnection& from) {
        OnBillingStart(message, from);
    };
    network_.TransferKindTable[kTransferBilling] = [this](QByteArrayView chunk, NetConnection& from) {
        OnBillingDbChunk(chunk, from);
    };
    // The other kinds' abandoned downloads stay with whoever handled them before.
    network_.WhenDownloadAbandoned([this](int8_t kind) {
        if (kind != kTransferBilling) return false;
        AbandonDownload();
        return true;
    });
}

void NetBillingTransfers::Reply(NetConnection& to, const QByteArray& payload) {
    // Frame gives an empty array when the payload cannot be framed; then nothing is sent and the
    // event is only logged.
    const QByteArray frame = network_.Frame(kNetMsgBilling, payload);
    if (frame.isEmpty())
        network_.LogPeerEvent(to, QStringLiteral("billing answers not framed"),
                              QStringLiteral("billing answer of %1 bytes to %2 cannot be framed; not sent")
                                  .arg(payload.size())
                                  .arg(to.RemoteAddress()),
                              true);
    else
        to.Send(frame);
}

// Every failed step leaves through here: it is logged under one kind, the console's choice of file
// and table is dropped (so the next request starts again from T1), and the console gets a busy
// frame with `reply`, or kRefusal when `reply` is empty.
void NetBillingTransfers::Refuse(NetConnection& from, const QString& reason, const QByteArray& reply) {
    network_.LogPeerEvent(
        from, QStringLiteral("billing requests refused"),
        QStringLiteral("billing request of the console at %1 refused: %2").arg(from.RemoteAddress(), reason),
        true);
    from.ForgetBillingRequest();
    const QByteArray frame = network_.Frame(kNetMsgBusy, reply.isEmpty() ? kRefusal : reply);
    if (!frame.isEmpty()) from.Send(frame);
}

// ---- server station --------------------------------------------------------------------------------

void NetBillingTransfers::OnBillingRequest(const NetPacket& message, NetConnection& from) {
    // The station the connection registered as, never the one a frame names.
    if (!from.RegisteredStation()) {
        network_.LogDroppedMessage(from, QStringLiteral("a billing request before it registered dropped"));
        return;
    }
    const uint8_t station = *from.RegisteredStation();
    const QByteArray& payload = message.Payload;
    // Only the console holding the copy may take its bytes or end it.
    const bool peer = network_.BillingDownloadPeer() == &from;
    // The copy's own steps belong to the console receiving it.
    if (payload == "D" || payload == "E") {
        if (!peer) {
            network_.LogDroppedMessage(
                from, QStringLiteral("billing step %1 of a console that receives no copy dropped")
                          .arg(payload.front()));
            return;
        }
        // "D" sends the copy's bytes, "E" ends it.
        payload == "D" ? SendCopy(from) : EndCopy(from);
        return;
    }
    // Rights are asked only for the steps that start or shape a copy; D and E above belong to a
    // copy already granted.
    if (!network_.CallRightsOf(from).billing)
        return Refuse(from,
                      QStringLiteral("station %1 has no billing right in its row (\"%2\", %3)")
                          .arg(QString::number(station), PeerText(from.RegisteredRow().host),
                               PeerText(from.RegisteredRow().ramal)),
                      QByteArray(kBillingNoRightReply));
    // "A" gets the listing ending with 'B', which the client answers by opening its billing query;
    // "B" gets the same listing ending with 'C', which opens its calls query.
    if (payload == "A" || payload == "B") return ListFiles(from, payload == "A" ? 'B' : 'C');
    // Any other payload that is not a T step is ignored without a reply.
    if (payload.size() < 2 || payload.front() != 'T') return;
    switch (payload.at(1)) {
    case '1':
        // sliced(2) leaves the text after "T1"; the same holds for "T2".
        return TakeFileName(from, Text(QByteArrayView(payload).sliced(2)));
    case '2':
        return TakeTableName(from, Text(QByteArrayView(payload).sliced(2)));
    case '3':
        return ExportCopy(from);
    default:
        return;
    }
}

void NetBillingTransfers::ListFiles(NetConnection& from, char end) {
    for (const QString& entry : host_.ListBillingFiles()) Reply(from, 'A' + entry.toUtf8());
    Reply(from, QByteArray(1, end));
}

void NetBillingTransfers::TakeFileName(NetConnection& from, const QString& name) {
    // Only a bare name the server lists for its own folder: never a path, never a file it does not list.
    const bool bare = !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u"." &&
                      name != u".." && QFileInfo(name).fileName() == name;
    // The listing opens every billing file of the folder: taken once, with the named file's tables (the
    // entries after its own, up to the next file's) kept for the "T2" that follows.
    bool listed = false;
    QStringList tables;
    if (bare) {
        // Entries Dx, Ta, Tb, Dy give the tables a and b for the name x, and the scan stops at Dy.
        for (const QString& entry : host_.ListBillingFiles()) {
            if (entry.startsWith(u'D')) {
                if (listed) break;
                listed = entry == u'D' + name;
            } else if (listed && entry.startsWith(u'T')) {
                tables << entry.mid(1);
            }
        }
    }
    if (!listed)
        return Refuse(from,
                      QStringLiteral("\"%1\" is not a billing file of this station").arg(PeerText(name)));
    // The file and its tables are kept on the connection, so that T2 can be checked against them.
    from.TakeBillingFile(name, tables);
}

void NetBillingTransfers::TakeTableName(NetConnection& from, const QString& name) {
    // T2 must follow an accepted T1; the table must be one the listing gave for that file.
    if (from.BillingFile().isEmpty()) return Refuse(from, QStringLiteral("a table asked before its file"));
    if (name.isEmpty() || !from.BillingTables().contains(name))
        return Refuse(from,
                      QStringLiteral("\"%1\" is not a table of %2").arg(PeerText(name), from.BillingFile()));
    from.TakeBillingTable(name);
}

void NetBillingTransfers::ExportTable(const NetConnection& from, const QString& copy,
                                      const QString& extension) {
    // Opens the server's billing file, creates the copy as a new database file and exports the
    // chosen table into kBillingCopyTable, filtered to RAMAL when `extension` is given; an
    // exception raised here is caught by ExportCopy.
    TDaoDatabase database;
    TDaoTable table;
    table.SetDatabase(&database);
    database.SetDatabase(host_.ProgramFile(from.BillingFile()));
    database.CreateMdbFile(copy);
    database.SetConnected(true);
    table.SetTableName(from.BillingTable());
    // An empty extension means every extension: the table is exported without a filter.
    if (!extension.isEmpty()) {
        table.SetFilter(QStringLiteral("RAMAL = '%1'").arg(extension));
        table.SetFiltered(true);
    }
    table.Open();
    table.ExportMethod = AllFields;
    table.ExportToDatabase(copy, QString::fromLatin1(kBillingCopyTable), false, false);
    table.Close();
    database.SetConnected(false);
    // The copy takes the fields and no index; the console's views select a period of DATA, so it gets
    // the DATA index every month table has (and the server's own working copy).
    TDaoDatabase received;
    received.SetDatabase(copy);
    received.SetConnected(true);
    TDaoTable copied;
    copied.SetDatabase(&received);
    copied.SetTableName(QString::fromLatin1(kBillingCopyTable));
    copied.IndexDefs.Clear();
    copied.IndexDefs.Add(QStringLiteral("DATA"), QStringLiteral("DATA"), 0);
    copied.SyncIndexDefs();
    // Closed before its bytes are read: the file is whole, with no journal beside it.
    received.SetConnected(false);
}

void NetBillingTransfers::ExportCopy(NetConnection& from) {
    // A second console asking while a copy is out gets "F", which its client shows as an error
    // before it closes the wait.
    if (network_.BillingDownloadPeer()) {
        Reply(from, QByteArrayLiteral("F"));
        return;
    }
    if (from.BillingFile().isEmpty() || from.BillingTable().isEmpty())
        return Refuse(from, QStringLiteral("a copy asked before its file and table"));
    const bool full = network_.CallRightsOf(from).every;
    // The observer on the server's PC has the server's own extension.
    const uint8_t station = network_.OwnCallsStation(from);
    const QString extension = full ? QString() : host_.ExtensionOfStation(station);
    // Without the every right the copy needs a digit-only extension, because it goes into the
    // filter.
    if (!full && !IsExtensionNumber(extension))
        return Refuse(from, QStringLiteral("station %1 has no extension number").arg(station));
    const QString copy = host_.ProgramFile(QString::fromLatin1(kBillingCopyFile));
    // A leftover copy is removed first, so that the export creates a new file.
    RemoveFile(copy);
    try {
        ExportTable(from, copy, extension);
    } catch (const std::exception& error) {
        // Whatever a failed export left behind is deleted before the refusal.
        RemoveFile(copy);
        return Refuse(from,
                      QStringLiteral("the copy of %1 %2 failed: %3")
                          .arg(from.BillingFile(), from.BillingTable(), QString::fromUtf8(error.what())));
    }
    const qint64 size = QFileInfo(copy).size();
    // An empty copy, or one above the cap the client's CopySize accepts, is not offered.
    if (size <= 0 || size > kMaxBillingCopyBytes) {
        RemoveFile(copy);
        return Refuse(from, QStringLiteral("the copy has %1 bytes").arg(size));
    }
    // The grant, the peer, the reset of `copyHandedOver_` (so CopyTaken stays 0 until D) and the
    // start of the silence count all come before the size is sent.
    from.GrantBillingCopy(full);
    network_.StartBillingDownload(from);
    copyHandedOver_ = false;
    copySilence_.Heard();
    network_.LogPeerEvent(from, QStringLiteral("billing copies"),
                          QStringLiteral("billing copy of %1 %2 for station %3 at %4 %5")
                              .arg(from.BillingFile(), from.BillingTable(), QString::number(station),
                                   from.RemoteAddress(),
                                   full ? QStringLiteral("with every extension")
                                        : QStringLiteral("with its own extension only")),
                          false);
    // For example "D40960": the client reads the digits after 'D' with CopySize and answers "D" to
    // receive the bytes.
    Reply(from, 'D' + QByteArray::number(size));
}

void NetBillingTransfers::SendCopy(NetConnection& from) {
    // A copy that cannot be read is only logged; `copyHandedOver_` is set all the same.
    if (!from.SendFile(host_.ProgramFile(QString::fromLatin1(kBillingCopyFile))))
        network_.LogPeerEvent(
            from, QStringLiteral("billing copies not sent"),
            QStringLiteral("the billing copy for %1 cannot be read; nothing sent").arg(from.RemoteAddress()),
            true);
    // Its silence is counted from the bytes handed over: while its system takes them it is not silent.
    copyHandedOver_ = true;
    copySilence_.Heard();
}

void NetBillingTransfers::EndCopy(NetConnection& from) {
    // Stopped first, so CopyPeerSilent finds nothing to drop after the peer has ended. "E1" or
    // "E0" tells the client whether the copy holds every extension (AcceptBillingCopy's flag).
    copySilence_.Stop();
    RemoveFile(host_.ProgramFile(QString::fromLatin1(kBillingCopyFile)));
    Reply(from, from.BillingFullAccess() ? QByteArrayLiteral("E1") : QByteArrayLiteral("E0"));
    from.EndBillingCopy();
    // The peer is free, and gets the image push it missed meanwhile.
    network_.EndBillingDownload();
}

// Drops the copy of a peer that has gone quiet: the file is deleted, the peer's copy ended, it is
// sent the busy frame, and EndBillingDownload frees it.
void NetBillingTransfers::CopyPeerSilent() {
    NetConnection* peer = network_.BillingDownloadPeer();
    if (!peer) return; // it went, and its copy with it
    network_.LogPeerEvent(*peer, QStringLiteral("billing copies dropped"),
                          QStringLiteral("the console at %1 neither took its billing copy nor said it has it "
                                         "for %2 s; the copy is dropped")
                              .arg(peer->RemoteAddress())
                              .arg(kCopySilenceMs / 1000),
                          true);
    RemoveFile(host_.ProgramFile(QString::fromLatin1(kBillingCopyFile)));
    peer->EndBillingCopy();
    // Told as a console whose copy cannot be made now is told; after the bytes of the copy already on
    // their way, which it reads first. Still connected, it is served again, and gets the image push it
    // missed meanwhile.
    const QByteArray frame = network_.Frame(kNetMsgBusy, kRefusal);
    if (!frame.isEmpty()) peer->Send(frame);
    network_.EndBillingDownload();
}

qint64 NetBillingTransfers::CopyTaken() const {
    const NetConnection* peer = network_.BillingDownloadPeer();
    // What the socket has really sent of the queued bytes: 50000 queued with 12000 unsent gives
    // 38000; 0 without a peer or before D.
    return peer && copyHandedOver_ ? peer->BytesQueued() - peer->UnsentBytes() : 0;
}

// ---- client station --------------------------------------------------------------------------------

void NetBillingTransfers::OnBillingStart(const NetPacket& message, NetConnection& from) {
    const QByteArray& payload = message.Payload;
    // An empty answer from the server is ignored.
    if (payload.isEmpty()) return;
    switch (payload.front()) {
    case 'A':
        // One 'A' entry of the listing: the text after the 'A'.
        host_.ParseBillingChoice(Text(QByteArrayView(payload).sliced(1)));
        return;
    case 'B':
        host_.CloseServerWait();
        host_.OpenBillingQuery();
        return;
    case 'C':
        host_.CloseServerWait();
        host_.OpenCallsQuery();
        return;
    case 'D':
        StartDownload(payload.mid(1), from);
        return;
    case 'E':
        host_.CloseServerWait();
        // An 'E' without its flag byte only closes the wait.
        if (payload.size() < 2) return;
        // `copyReady_` is set only by FinishDownload for a copy that opened, so an end without
        // such a copy is logged and not accepted.
        if (!copyReady_) {
            network_.LogPeerEvent(
                from, QStringLiteral("billing copies ended unasked"),
                QStringLiteral("the server at %1 ended a billing copy this console does not have")
                    .arg(from.RemoteAddress()),
                true);
            return;
        }
        copyReady_ = false;
        host_.AcceptBillingCopy(payload.at(1) == '1');
        return;
    // The server has another console's copy out.
    case 'F':
        // lang-texts: GMss 54
        host_.ShowError(host_.LangText(54, int(LangSection::GMss)));
        host_.CloseServerWait();
        return;
    default:
        return;
    }
}

void NetBillingTransfers::StartDownload(const QByteArray& sizeText, NetConnection& from) {
    const std::optional<int32_t> size = CopySize(sizeText);
    // A size that does not parse gets no "D" reply, and no download starts.
    if (!size) {
        network_.LogPeerEvent(from, QStringLiteral("billing copies of a wrong size"),
                              QStringLiteral("billing copy of size \"%1\" from %2 ignored")
                                  .arg(PeerText(QString::fromLatin1(sizeText)), from.RemoteAddress()),
                              true);
        return;
    }
    // State of any earlier copy is cleared, and the copy the host may have open is closed, before
    // its file is deleted and recreated.
    copyReady_ = false;
    downloadFailed_ = false;
    download_.close();
    host_.CloseClientCopy();
    const QString fileName = host_.ProgramFile(QString::fromLatin1(kBillingCopyFile));
    RemoveFile(fileName);
    download_.setFileName(fileName);
    if (!download_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        network_.LogPeerEvent(from, QStringLiteral("billing copies not written"),
                              QStringLiteral("cannot write %1: %2").arg(fileName, download_.errorString()),
                              true);
        // DropDownload marks the download failed: its bytes are still taken and thrown away.
        DropDownload(kNetTextCopyNotWritten);
    }
    // The bytes come all the same; a copy that cannot be written is taken and dropped.
    network_.StartRawDownload(kTransferBilling, *size);
    Reply(from, QByteArrayLiteral("D"));
}

void NetBillingTransfers::DropDownload(int text) {
    // One error shown for each download, however many chunks fail after it.
    if (downloadFailed_) return;
    downloadFailed_ = true;
    download_.close();
    RemoveFile(download_.fileName());
    // lang-texts: Net 30, 31
    host_.ShowError(host_.LangText(text, int(LangSection::Net)));
}

void NetBillingTransfers::OnBillingDbChunk(QByteArrayView chunk, NetConnection& from) {
    // After a failure, chunks are no longer written, but each one is still taken so the download
    // runs to its end.
    if (!downloadFailed_ && !chunk.isEmpty() && download_.write(chunk.data(), chunk.size()) != chunk.size()) {
        network_.LogPeerEvent(
            from, QStringLiteral("billing copies not written"),
            QStringLiteral("cannot append to %1: %2").arg(download_.fileName(), download_.errorString()),
            true);
        DropDownload(kNetTextCopyNotWritten);
    }
    // The kind's handler ends the download only when TransferRemaining reaches 0.
    if (network_.TransferRemaining > 0) return;
    network_.EndRawDownload();
    FinishDownload(from);
}

void NetBillingTransfers::FinishDownload(NetConnection& from) {
    if (!downloadFailed_) {
        // A flush that fails is reported as a copy not written; one that opens without the table,
        // or throws while opening, is reported as a copy not opened.
        const bool flushed = download_.flush();
        download_.close();
        bool opens = false;
        if (flushed) {
            try {
                TDaoDatabase copy;
                copy.SetDatabase(download_.fileName());
                copy.SetConnected(true);
                // Opening fails (opens stays false) when the table is missing or an exception is
                // thrown; the branch below then logs and drops the file.
                opens = copy.TableExists(QString::fromLatin1(kBillingCopyTable));
                copy.SetConnected(false);
            } catch (const std::exception& error) {
                network_.LogPeerEvent(from, QStringLiteral("billing copies that do not open"),
                                      QStringLiteral("the billing copy from %1 does not open: %2")
                                          .arg(from.RemoteAddress(), QString::fromUtf8(error.what())),
                                      true);
            }
        }
        if (opens) {
            copyReady_ = true;
        } else {
            network_.LogPeerEvent(
                from, QStringLiteral("billing copies that do not open"),
                QStringLiteral("the billing copy received from %1 holds no table %2; deleted")
                    .arg(from.RemoteAddress(), QString::fromLatin1(kBillingCopyTable)),
                true);
            DropDownload(flushed ? kNetTextCopyNotOpened : kNetTextCopyNotWritten);
        }
    }
    // The server is told either way: its copy goes and the next console may have one.
    Reply(from, QByteArrayLiteral("E"));
}

// Called by the network when a billing raw download ends unfinished: the half-received file is
// deleted and no copy is held.
void NetBillingTransfers::AbandonDownload() {
    download_.close();
    RemoveFile(download_.fileName());
    copyReady_ = false;
    host_.CloseServerWait();
}

} // namespace rudavi
