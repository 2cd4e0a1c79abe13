/*
 * FakeTransferHost fakes the main window for the network file transfers. It implements
 * NetTransferHost by appending one line to the public log for each window or redraw call.
 * Program-file paths, the state tables and the image it frames come from the FakeNetworkHost it is
 * given, and Flags() returns the TransferFlags it is given, so the station's other objects see the
 * same flags. Public fields let a test set answers (host name, attendant, whether a sending
 * starts) and read what arrived (image, voice file, sent file, queue events). Both referenced
 * objects must outlive it.
 */
#pragma once
// The main window as the console network's file transfers see it, for their tests: the windows and
// redraws as lines of an event log, the state tables and program folder of the station's fake network
// host, the image loaded from the downloaded file, and image blocks framed from that host's image.
#include "config/ConfigFiles.h"
#include "config/ImageLayout.h"
#include "link/TransferFlags.h"
#include "network/NetTransferHost.h"
#include "network/NetworkTestSupport.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace rudavi::test {

class FakeTransferHost : public NetTransferHost {
public:
    FakeTransferHost(FakeNetworkHost& network, TransferFlags& flags) : network_(network), flags_(flags) {}

    QString ProgramFile(const QString& name) const override { return network_.ProgramFile(name); }
    TransferFlags& Flags() override { return flags_; }
    QString LocalHostName() const override { return hostName; }
    void ShowLinkUpWindow(bool shown) override { log.push_back(shown ? "link-up shown" : "link-up closed"); }
    void ShowNotice(const QString& text) override { log.push_back("notice: " + text.toStdString()); }
    // The image is taken only if the file opens; when open fails, the previous image is kept and
    // the load is refused. Any file whose size differs from kImageSize is refused. The log line is
    // written before the callback runs, so "image loaded" comes before anything the callback
    // itself logs.
    void LoadDownloadedImage(const QString& fileName, std::function<void(bool)> loaded) override {
        QFile file(fileName);
        const bool whole =
            file.open(QIODevice::ReadOnly) && (image = file.readAll()).size() == layout::kImageSize;
        log.push_back(whole ? "image loaded" : "image refused");
        loaded(whole);
    }
    void SaveOpenWindowPositions() override { log.push_back("layout saved"); }
    void RefreshHuntGroupBoards() override { log.push_back("boards rebuilt"); }
    void RedrawMonitoring() override { log.push_back("redraw"); }
    StateTables& Tables() override { return network_.tables; }
    bool IsActiveTrunkGroupAttendant(uint8_t) const override { return attendant; }
    void OnQueueEvent(QByteArrayView event) override { queueEvents.push_back(event.toByteArray()); }
    // Exactly kImageSize bytes are copied from the network host's image, so that image must hold
    // at least that many. An empty frame, a failed open or short write, or a failed commit all
    // return false; QSaveFile replaces the target only on commit.
    bool WriteImageBlockFile(uint8_t station, const QString& fileName, int k) override {
        layout::Image bytes{};
        std::copy_n(network_.image.constData(), layout::kImageSize, reinterpret_cast<char*>(bytes.data()));
        const QByteArray frame = ConfigFiles::BuildImageNetFrame(bytes, station, k);
        QSaveFile file(fileName);
        return !frame.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(frame) == frame.size() &&
               file.commit();
    }
    // Blocks accumulate in voiceFile across calls and are never cleared here; only the last block
    // adds a log line.
    void MessageDataNet(const QByteArray& data, bool last) override {
        voiceFile += data;
        if (last) log.push_back("voice file received");
    }
    void ShowMessagePacket(const QByteArray& data) override {
        log.push_back("voice packet " + std::to_string(data.size()));
    }
    void SendMessageBlockNet() override { log.push_back("next block to the server"); }
    void SendNextMessageBlock() override { log.push_back("block sent by the server"); }
    void UpdateMessageProgress(const QString& text) override {
        log.push_back("progress " + text.toStdString());
    }
    void ReceiveMessagesForClient() override { log.push_back("receiving for a console"); }
    // The file's contents are recorded (empty if it cannot be opened), and the result is whatever
    // the test set in sendingStarts.
    bool SendMessagesForClient(const QString& fileName) override {
        QFile file(fileName);
        sentFile = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        log.push_back("sending for a console");
        return sendingStarts;
    }
    void CloseMessageWindows() override { log.push_back("voice windows closed"); }

    QString hostName = "console-pc";
    // Returned for every trunk group, whatever number is asked.
    bool attendant = false;
    bool sendingStarts = true;
    QByteArray image;
    QByteArray voiceFile;
    QByteArray sentFile;
    std::vector<QByteArray> queueEvents;
    EventLog log;

private:
    FakeNetworkHost& network_;
    TransferFlags& flags_;
};

} // namespace rudavi::test
