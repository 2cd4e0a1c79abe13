// FlashLoader: replaces the exchange's firmware through the boot loader in its flash. The boot loader
// speaks a byte protocol of its own on the link's serial line, so the loader runs only while the link
// is down and is then the only writer on the port.
//
// The exchange is switched off and on while the loader prompts it, and its boot loader answers:
//
//   PC -> exchange                       exchange -> PC
//   0xA1 (every tick) ................... identification: 0xB1 (version 1.2), 0xVM (1.3 or later:
//                                         V = variant, M = model index) or 0xFE + a counted text
//   0xA2 (every tick) ................... 0xB2
//   0xA3 (every tick) ................... 0xB3, then 0xB4 (flash erased) and 0xB7 (ready for the speed)
//   speed byte 0x13/0x26/0x39/0x73 ...... (both sides change to 19200/38400/57600/115200 bit/s)
//                                         0xB6 (ready), then one request per block:
//   0xA6 + 32 bytes + check ............. 0xB6: the next block
//   0xA8 ................................ 0xB8: the block again
//                                         0xB9: written
//
// A block goes with each pair of bytes swapped (d1 d0 d3 d2 ... d31 d30) and a check byte that is the
// XOR of its 32 bytes and 0xA5. The hand-shake steps 0..7 move one per tick of the window's timer
// (10 ms while prompting, 100 ms from the speed change); in the data phase the boot loader's requests
// drive the transfer and the timer only watches for its silence (kDataSilenceMs).
//
// Once the boot loader has identified itself, each step that waits for its answer has a bound
// (StepBoundMs), watched by the window's answer watch: when it passes, the log and a box say which
// answer did not come, and the window closes. The first prompt has none: the loader prompts until
// the user switches the exchange off and on, or cancels.
//
// Before the user is asked to restart the exchange the file is checked (FlashImageFile.h): a file
// that cannot be loaded is refused with one box that lists all its faults, and the exchange is left
// running. The boot loader's identification is checked against the file: a model the file was not
// built for is refused.
//
// From the flash erase on (the boot loader's 0xB3) the exchange has no whole program until the load
// completes: a load that stops there, cancelled or failed, tells the user that it must be loaded again
// before the exchange is used. A line that fails (a hang-up, the adapter pulled out) ends the load at
// once, said once, whichever of the port's reports comes first.
//
// Owned by the loader's window; the window gives it the port's bytes while it is shown and its timer's
// ticks. Boxes go through Prompts only from the ticks and the user's commands; a failure found inside
// the received-byte path is shown by the next tick, which then closes the window. QtCore only;
// user-interface thread.
#pragma once

#include "config/FlashImageFile.h"
#include "config/FlashLoaderPort.h"
#include "config/FlashLoaderWindow.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>

namespace rudavi {

class LangText;
class Prompts;

class FlashLoader {
public:
    // The steps' timer intervals.
    static constexpr int kPromptInterval = 10;
    static constexpr int kSpeedChangeInterval = 100;
    // bootStep: the next tick closes the window.
    static constexpr int kCloseStep = 255;
    // bootStep of the data phase: the timer watches the boot loader for silence.
    static constexpr int kDataStep = 8;
    // The boot loader asks for the next block as soon as it has written the last one (a few
    // milliseconds of flash programming); no request for this long means it has stopped (the exchange
    // switched off, the cable out) and the load ends.
    static constexpr int kDataSilenceMs = 10000;
    // The hand-shake's bounds, from the moment a step starts to wait. The boot loader answers a
    // prompt, and the speed change, within milliseconds: a few seconds of silence mean that it has
    // stopped (the exchange switched off, the cable out, a speed that the line does not carry).
    static constexpr int kAnswerBoundMs = 5000;
    // After 0xB3 the boot loader erases the flash before it says 0xB4. Flash chips of this size
    // (512 KiB, eight sectors of 64 KiB) erase in about 8 s, but their data sheets allow 8 to 15 s a
    // sector when hot and worn, up to two minutes for the whole chip. The bound lets a slow but
    // healthy erase end: stopping it would leave the exchange half erased because the PC was
    // impatient, while the user can end a longer wait with Cancel.
    static constexpr int kEraseBoundMs = 120000;
    // Bytes of firmware in one block; the PC writes them between 0xA6 and the check byte. With the
    // boot loader's request a block takes 35 bytes of line time.
    static constexpr int kBlockBytes = 32;
    static constexpr int kBlockFrameBytes = kBlockBytes + 2;
    static constexpr int kBlockLineBytes = kBlockFrameBytes + 1;
    // Speed of the boot loader until the speed change, and of the link afterwards.
    static constexpr int kBootSpeed = 19200;
    static constexpr int kLinkSpeed = 38400;
    // A counted text reply holds at most this many bytes of text.
    static constexpr int kTextLimit = 255;
    // The received bytes not yet looked at by the hand-shake are bounded: a line that sends more
    // than the ticks consume keeps only its newest bytes.
    static constexpr int kReplyLimit = 4096;

    // The boot loader's bytes.
    enum Byte : uint8_t {
        kPromptIdentify = 0xA1,
        kPromptStep2 = 0xA2,
        kPromptSpeed = 0xA3,
        kBlockStart = 0xA6,
        kRepeatStart = 0xA8,
        kBlockCheck = 0xA5,
        kBootV12 = 0xB1,
        kAnswerStep2 = 0xB2,
        kAnswerSpeed = 0xB3,
        kErased = 0xB4,
        kSendBlock = 0xB6,
        kReadyForSpeed = 0xB7,
        kRepeatBlock = 0xB8,
        kWritten = 0xB9,
        kTextReply = 0xFE,
    };

    // `pabxModel` is the configured exchange model (130, 72, 200), for the gauge's maximum.
    FlashLoader(FlashLoaderPort& port, FlashLoaderWindow& window, Prompts& prompts, const LangText& texts,
                int pabxModel);
    ~FlashLoader();
    FlashLoader(const FlashLoader&) = delete;
    FlashLoader& operator=(const FlashLoader&) = delete;

    // ---- the window's events
    // The window is shown: a new load (cancelled until it completes, step 0, no data phase).
    void FormShow();
    // Runs after the show, from the event loop: logs the start, asks whether to go on, lets the user
    // choose the file (`chooseFile` gives its path; empty when the user cancelled), asks for the
    // exchange to be restarted, checks the file and starts the timer. A refusal or a cancel leaves
    // step 255, so that the first tick closes the window.
    void StartLoad(const std::function<QString()>& chooseFile);
    // Checks the file (also part of StartLoad, before the restart notice): extension, size, trailer;
    // logs what it found and sets the gauge's maximum. False (with one box listing every fault, and
    // step 255) when the file is refused.
    bool OpenFlashFile(const QString& path);
    // One tick of the step timer.
    void Timer1Timer();
    // The answer watch passed: the step that waits has had no answer within its bound. The log and
    // a box say so (from the event loop, never inside the received-byte path), and the window closes.
    void AnswerWatchPassed();
    // The bound of a hand-shake step (ms), 0 for a step without one: the first prompt (the user ends
    // it), the steps that do not wait, the data phase (its own watch, kDataSilenceMs).
    static int StepBoundMs(int step);
    // The bytes the port held (the window reads them all; the loader stops at the end of the load
    // and ignores the rest).
    void OnFlashBootByte(QByteArrayView bytes);
    // The port failed while its bytes were read: shown by the next tick, which closes the window.
    void ReadFailed(const QString& text);
    // The line under the port failed (the port's hang-up report, or a read or a write that met it):
    // the load ends at once, nothing more is written, and the next tick says so in one box and closes
    // the window. Nothing more is said when the load has already ended.
    void LineFailed(const FlashLineFailed& failure);
    // The cancel button: the load is cancelled (the window closes). Once the flash is being erased or
    // written, the log and a box say that the exchange's program is incomplete and must be loaded
    // again.
    void Button2Click();
    // The window closes: the timer stops, the file is dropped, what a load that did not complete left
    // waiting in the port is discarded, the port is closed and set back to the link's speed, and
    // opened again only after a completed load.
    void FormClose();

    // ---- the hand-shake's parts
    // Takes the next usable byte of the reply bytes: with `any` the first one, else the first in
    // 0x70..0xEF, the bytes before it dropped. False (the bytes all dropped) when there is none.
    bool TakeBootReplyByte(uint8_t& out, bool any);
    // The boot loader's first reply. True when the hand-shake may go on.
    bool ParseBootReply(uint8_t b);
    // One byte of a counted text reply; always false.
    bool ParseBootText(uint8_t b);

    // ---- state
    int BootStep() const { return bootStep_; }
    int DataLength() const { return dataLength_; }
    bool DataPhase() const { return dataPhase_; }
    bool Cancelled() const { return cancelled_; }
    // The boot loader has begun to erase the flash and the load has not completed: the exchange has no
    // whole program.
    bool FlashTouched() const { return flashTouched_; }
    // The load has ended: written, or failed, refused or cancelled (the window closes at the next
    // tick), or never started.
    bool Ended() const { return bootStep_ == kCloseStep || !cancelled_; }
    const QByteArray& ReplyText() const { return replyText_; }
    const QByteArray& TextBuffer() const { return textBuffer_; }
    // File bytes sent so far (the position of the next block).
    int Position() const { return position_; }
    // True while a counted text reply is being collected.
    bool CollectingText() const { return replyHandler_ == &FlashLoader::ParseBootText; }
    // The speed byte and the port speed of a speed list text.
    static uint8_t SpeedByte(const QString& speed);
    static int SpeedBitsPerSecond(const QString& speed);
    // A block as it goes on the wire: 0xA6, the 32 bytes with each pair swapped, the check byte.
    static QByteArray BlockFrame(QByteArrayView block);

private:
    // The data phase: the timer restarted to watch for the boot loader's silence.
    void WatchDataPhase();
    // Goes on to `step`; the answer watch starts again with the step's bound, or stops.
    void EnterStep(int step);
    using ReplyHandler = bool (FlashLoader::*)(uint8_t);

    QString Text(int number) const;
    // Logs an error (`logLine`, else the text), shows it in a box (caption GravaFlash 7) with the
    // timer held, and leaves step 255. From a tick, a watch or a user command only.
    void Refuse(const QString& text, const QString& logLine = {});
    // The file cannot be used: the program's box with all its faults, and step 255.
    void RefuseFile(const QString& fileName, const FlashFileCheck& check);
    // A failure's text, with the note that the program must be loaded again once the flash was touched.
    QString WithMidwayNote(const QString& text) const;
    // A write from a tick; false (the failure shown) when the port refused it.
    bool WriteFromTick(const QByteArray& bytes);
    // A failure inside the received-byte path: the data phase ends, the error is logged (`logLine`,
    // else the text), and the next tick shows it and closes the window.
    void FailInReceivePath(const QString& text, const QString& logLine = {});
    void DataPhaseByte(uint8_t b);
    void SendBlock();

    FlashLoaderPort& port_;
    FlashLoaderWindow& window_;
    Prompts& prompts_;
    const LangText& texts_;
    int pabxModel_;

    int bootStep_ = 0;
    QByteArray flashFile_; // the whole file once it has passed its checks; empty = none
    QString fileName_;     // its name without folder
    int position_ = 0;
    int dataLength_ = 0;
    bool dataPhase_ = false;
    QByteArray replyText_;
    int fileVariant_ = 0;
    int fileModel_ = 0;
    bool noTrailer_ = false;
    ReplyHandler replyHandler_ = &FlashLoader::ParseBootReply;
    bool cancelled_ = true;
    int textStep_ = 0;
    int textCount_ = 0;
    QByteArray textBuffer_;
    // A failure of the received-byte path, for the closing tick's box.
    QString deferredError_;
    bool flashTouched_ = false;
    // The line has failed: its report is the only one.
    bool lineFailed_ = false;
};

} // namespace rudavi
