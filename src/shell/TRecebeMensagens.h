// TRecebeMensagens: the reception of the exchange's recorded voice messages into a ".msg" file.
//
// From the menu the operator names the file; the server station then asks the exchange for its
// messages (command 17) and stores each packet (command 18) as it comes, and a client station asks the
// server station ("L"), which receives them for it into "servertmp.msg" and sends the whole file back
// ("T" + size, then the file). The file chosen is written to a temporary name beside it and takes its
// name only after the last packet: a reception that is cancelled or fails leaves the user's old file
// as it was. The server station watches the exchange: a reception with no packet for kSilenceMs ends,
// with a box that names the exchange's silence and what to do, and the window stays for the operator
// to close. However a reception ends, its request leaves the link's queue; a link that closes ends it,
// the window saying so.
//
// Created by the main window at start-up and kept for the run; shown modally from the menu and
// modelessly by the console network (with `forNetworkClient` set on the server station). The packets
// come from inside the byte-receive path: nothing there opens a modal box. User-interface thread.
#pragma once

#include "link/IntervalTimer.h"
#include "settings/AtomicFileWriter.h"
#include "shell/VoiceMessageServices.h"
#include "shell/VoiceProgressWindow.h"

#include <memory>

namespace rudavi {

class TRecebeMensagens : public VoiceProgressWindow {
    Q_OBJECT
public:
    // The exchange sends its packets one after another as fast as the line takes them; a reception
    // without a packet for this long has stopped (as the sending's own watch).
    static constexpr int kSilenceMs = 15000;

    explicit TRecebeMensagens(VoiceMessageServices services, QWidget* parent = nullptr);
    ~TRecebeMensagens() override;

    // The timer that watches a reception for silence (default: a QTimer of kSilenceMs). Tests give one
    // they fire by hand.
    void SetSilenceWatch(std::unique_ptr<IntervalTimer> timer);

    // Captions, then the reception starts: for a client station on the server, into "servertmp.msg";
    // otherwise into the file the user chooses. Runs whenever the window is shown.
    void FormShow() override;
    // Command 18: one block of the exchange's messages.
    void OnMessagePacket(const QByteArray& data);
    // Client station: bytes of the file the server station received for it; `last` with its end.
    void OnMessageDataNet(const QByteArray& data, bool last);
    // The exchange refused or ended the request (0xFD to command 17).
    void OnMessageUploadDone();
    void Button1Click() override;
    void Button2Click() override;
    // The link to the exchange closed (the line failed, or the user closed it): a reception on its way
    // ends, the window saying so; the main window's own box says why the link closed.
    void LinkClosed();

    // Set by the console network when the server station receives for a client station.
    bool forNetworkClient = false;
    // Cleared while a reception runs: closing the window then cancels it.
    bool receiveDone = true;

public slots:
    // OK, cancel, Escape and the close box all end here: the window's closing (FormClose) runs first.
    void done(int result) override;

private:
    // Stops the running reception: the client station tells the server, the server station tells the
    // exchange (unless it receives for a client station, whose own cancel the network passes on).
    void CancelReception();
    // The last packet or the last network bytes are in: the file takes its name.
    bool CommitFile();
    // The file could not be written: the reception stops and the box is shown from the event loop.
    void WriteFailed();
    void ShowReceived();
    void DiscardFile();
    // Every end of a reception: the watch stops, the file not yet named goes, the animation stops, and
    // a console's reception frees the server's voice transfers.
    void Ended();
    void FormClose();
    // The server station: the watch runs from the request on and starts again at each packet.
    void WatchForSilence(bool on);
    void OnSilent();

    VoiceMessageServices s_;
    std::unique_ptr<IntervalTimer> silenceWatch_;
    std::unique_ptr<AtomicFileWriter> msgFile_;
    QString fileName_;
};

} // namespace rudavi
