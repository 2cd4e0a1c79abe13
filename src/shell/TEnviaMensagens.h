// TEnviaMensagens: the sending of chosen voice messages to the exchange, block by block, with one
// gauge for the message on its way and one for all of them.
//
// On the server station the window announces the sending (command 19); the exchange answers ready
// (command 15) and then acknowledges each block (command 20), and each answer sends the next block
// (SendNextMessageBlock): one frame is outstanding at a time. The last block of the last message gains
// the end-of-file mark, in the window's copy only. A client station sends its blocks to the server
// station instead ("I", "M" + block, ..., "F"), which sends them to the exchange and reports back;
// the client's gauges then follow those reports.
//
// An exchange that never says it is ready, or stops acknowledging, ends the sending after 15 s without
// progress: the exchange is told the sending is over, the window closes and a box says it stopped and
// what to do. A sending cancelled or closed on its way ends the same way on the line: its frames are
// withdrawn from the link's queue and the exchange is told. A link that closes ends it too, the window
// saying so. Without a link to the exchange the sending does not start: the window closes with a box
// saying why.
//
// Created by the main window at start-up and kept for the run; shown modally from the menu (after the
// choice in TEnviaMens) and modelessly by the console network. The exchange's answers come from inside
// the byte-receive path: nothing there opens a modal box. User-interface thread.
#pragma once

#include "config/VoiceMessageFile.h"
#include "link/IntervalTimer.h"
#include "shell/VoiceMessageServices.h"
#include "shell/VoiceProgressWindow.h"

#include <memory>

namespace rudavi {

class TEnviaMensagens : public VoiceProgressWindow {
    Q_OBJECT
public:
    // A sending without progress for this long has stalled.
    static constexpr int kSilenceMs = 15000;

    explicit TEnviaMensagens(VoiceMessageServices services, QWidget* parent = nullptr);
    ~TEnviaMensagens() override;

    // The timer that watches a sending for silence (default: a QTimer of kSilenceMs). Tests give one
    // they fire by hand.
    void SetSilenceWatch(std::unique_ptr<IntervalTimer> timer);

    // A copy of the whole blocks of one message joins the end of the queue (`SMens`).
    void QueueMessageForSending(const QString& name, const QByteArray& data);
    // The server station queues every message the model lists of a file a client station sent, under
    // its listing line. False when the file cannot be read.
    bool QueueMessagesFromFile(const QString& fileName);

    // Captions and gauges; a queue that is not empty is announced (command 19, or "I" to the server).
    void FormShow() override;
    // The exchange is ready for the next block (server station), or the server station reported one
    // more block sent (client station).
    void SendNextMessageBlock();
    // Command 15 (server station): the exchange is ready for the blocks of the sending announced with
    // command 19; the first block goes when this window announced one and sent none yet.
    void OnTransferReady();
    // Client station: the server asks for the next block of the client's file.
    void SendMessageBlockNet();
    // Client station: the server started the message "length,listing line".
    void UpdateMessageProgress(const QString& text);
    // The exchange refused or stopped the sending (0xFD to command 19 or 20), or the server did.
    void FinishMessageSending();
    // Client station: the server refused the messages as larger than any exchange takes. The sending
    // ends as above, and the window names the cause instead of blaming the exchange.
    void RefuseMessageSendingTooBig();
    void Button1Click() override;
    void Button2Click() override;
    // The link to the exchange closed (the line failed, or the user closed it): a sending on its way
    // ends, the window saying so; the main window's own box says why the link closed.
    void LinkClosed();

    const VoiceMessageQueue& Queue() const { return queue_; }
    QLabel* Label3() const { return label3_; }
    QProgressBar* CGauge1() const { return cgauge1_; }
    QProgressBar* CGauge2() const { return cgauge2_; }

public slots:
    void done(int result) override;

private:
    void FormClose();
    // The gauges show the counts (a maximum of 0 shows an empty gauge, not a busy one).
    void ShowGauges();
    // The server station sends the blocks itself for a sending it owns.
    bool OwnSendingOnServer() const;
    // The watch ran out: the sending ends as failed; the link stays open.
    void OnSilent();
    // A sending still on the line ends there: its frames leave the link's queue, and the exchange is
    // told that it is over (0xFD 0xFE). Nothing when none runs.
    void WithdrawFromLine();
    // Command 19 could not go out (no link): the sending of showing `serial` ends with a box saying why,
    // and the line is free again.
    void EndWithoutLink(unsigned serial);

    VoiceMessageServices s_;
    VoiceMessageQueue queue_;
    int gauge1_ = 0, gauge1Max_ = 0, gauge2_ = 0, gauge2Max_ = 0;
    // Command 19 went to the exchange and no block followed yet.
    bool announced_ = false;
    // A sending of this server station is on the line: announced, and neither finished nor ended.
    bool running_ = false;
    // Counts the showings that found no link, so that a late end applies only to its own.
    unsigned showSerial_ = 0;
    std::unique_ptr<IntervalTimer> silenceWatch_;
    QLabel* label3_;
    QProgressBar* cgauge1_;
    QProgressBar* cgauge2_;
};

} // namespace rudavi
