#pragma once
// The copy of a billing table from the server station to a console, on both sides.
//
// Server station (frames of type 7 from a registered console): "A" or "B" lists the billing files and
// their tables, each as one "A" + chooser entry, ended by "B" (for the billing view) or "C" (for the
// calls view). "T1" + file and "T2" + table name the month to copy; "T3" exports it into a new
// "CLIBIL.MDB" as table "TBL" and answers "D" + its size. The console's "D" asks for the file's bytes
// (sent raw), its "E" says it has them: the copy is deleted and the answer "E1" or "E0" tells the
// console whether its views may cover every extension.
//
// Who may have what. Rights come from the row of the station table the connection registered by,
// through the network's one gate of call data (ConsoleNetworkService::CallRightsOf: BILHETE to copy at
// all, PRIV to see every extension); without PRIV the copy holds only the rows of its own extension, so the
// right holds where the data is and not only in the console's views. A file is taken only when it is one the
// server lists for its own folder, a table only when it is one of that file's tables: anything else is
// answered "ntBilhete" and opens nothing. The names are kept on the connection and used by its own "T3" with
// the export's own database component - never in the capture's billing components, which every call record
// points elsewhere. One console at a time receives a copy (ConsoleNetworkService::BillingDownloadPeer());
// another one's "T3" meanwhile is answered "F", and only that console may send "D" and "E".
//
// Client station: the answers above, and the raw bytes of the copy (download kind 1) written to
// "CLIBIL.MDB", which is used only when it opens with its table "TBL".
//
// Installs its entries into the network's tables; owned by the main window beside the network. Runs on
// the UI thread, inside the sockets' reads.
#include "network/NetFrame.h"
#include "network/PeerSilenceWatch.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <cstdint>

namespace rudavi {

class BillingTransferHost;
class ConsoleNetworkService;
class NetConnection;

// The server's refusal of a billing request from a station without the billing right. It begins like
// the refusal for any other reason ("ntBilhete", which a console takes for "busy"), so that a console
// of an older version still ends its request on it.
inline constexpr char kBillingNoRightReply[] = "ntBilheteSemDireito";
// Text of section `Net` a console shows for it.
constexpr int kNetTextNoBillingRight = 44;

// The billing copy's file, on both stations, and its one table.
inline constexpr char kBillingCopyFile[] = "CLIBIL.MDB";
inline constexpr char kBillingCopyTable[] = "TBL";
// The largest billing copy a console takes (a year of a busy exchange is far below it).
constexpr int32_t kMaxBillingCopyBytes = 256 * 1024 * 1024;

// Texts of section `Net` for what goes wrong with a received copy.
constexpr int kNetTextCopyNotWritten = 30;
constexpr int kNetTextCopyNotOpened = 31;

class NetBillingTransfers {
public:
    // Fills the network's server entry of type 7, its client entry of type 7 and download kind 1.
    NetBillingTransfers(ConsoleNetworkService& network, BillingTransferHost& host);

    // ---- server table
    void OnBillingRequest(const NetPacket& message, NetConnection& from);
    // ---- client table
    void OnBillingStart(const NetPacket& message, NetConnection& from);
    // ---- download kind 1
    void OnBillingDbChunk(QByteArrayView chunk, NetConnection& from);

    // A console takes its copy as soon as it is told its size: it answers "D" at once, its system takes
    // the bytes as they come, and it answers "E" once it has them. One that does none of it for this long
    // has stopped: its copy is dropped as when it leaves (it is told busy), and the next console may
    // have one.
    static constexpr int kCopySilenceMs = kPeerSilenceMs;
    // The timer that watches a copy for its console's silence (default: a QTimer of kCopySilenceMs).
    // Tests give one they fire by hand.
    void SetCopySilenceWatch(std::unique_ptr<IntervalTimer> timer) {
        copySilence_.UseTimer(std::move(timer));
    }

private:
    void Reply(NetConnection& to, const QByteArray& payload);
    void Refuse(NetConnection& from, const QString& reason, const QByteArray& reply = {});
    void ListFiles(NetConnection& from, char end);
    void TakeFileName(NetConnection& from, const QString& name);
    void TakeTableName(NetConnection& from, const QString& name);
    void ExportCopy(NetConnection& from);
    void SendCopy(NetConnection& from);
    void EndCopy(NetConnection& from);
    // Exports the connection's table into `copy`, holding only `extension`'s rows when it is not empty.
    void ExportTable(const NetConnection& from, const QString& copy, const QString& extension);

    void StartDownload(const QByteArray& sizeText, NetConnection& from);
    // The received copy failed: the file goes and the user is told, from the event loop.
    void DropDownload(int text);
    void FinishDownload(NetConnection& from);
    // The download ended before its last byte (the connection went): the partial file goes.
    void AbandonDownload();

    ConsoleNetworkService& network_;
    BillingTransferHost& host_;
    // The client's copy being received; `downloadFailed_` once it could not be written.
    QFile download_;
    bool downloadFailed_ = false;
    // The last copy received opened with its table.
    bool copyReady_ = false;
    // The console receiving a copy did nothing for kCopySilenceMs.
    void CopyPeerSilent();
    // What the system has taken of the bytes sent to the console receiving a copy, once the copy was
    // handed over (its "D"); nothing moves before, when only the console's "D" counts.
    qint64 CopyTaken() const;
    bool copyHandedOver_ = false;
    PeerSilenceWatch copySilence_{kCopySilenceMs, [this] { CopyPeerSilent(); },
                                  [this] { return CopyTaken(); }};
};

} // namespace rudavi
