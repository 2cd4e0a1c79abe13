#pragma once
// The serial-port component: every byte between the PC and the exchange (directly or through a modem)
// passes through one of these, the main window's port. It keeps the line settings as properties, applies
// them to the open device, offers blocking read and write calls, and reports line events (above all
// received bytes, through OnRxChar) on the UI thread by way of its event thread (TSerialThread).
//
// On Linux the port is a tty device opened O_RDWR|O_NOCTTY|O_NONBLOCK, taken exclusively (TIOCEXCL, and
// an flock that also holds against root), set raw with CLOCAL, and restored to its previous settings
// when closed. "COMn" names /dev/ttyS(n-1). See SerialLineConfig.h for how each setting maps onto the
// terminal settings.
//
// Owned by its owner (QObject parent); used on the UI thread, and with `smNone` by the handlers on the
// event thread: the port is then the handlers' for as long as they run (Close waits for them, and the
// event thread is started only once the port is ready for them). Every failure raises ESerialPort.
#include "link/ESerialPort.h"
#include "link/LinkPort.h"
#include "link/SerialReceiveQueue.h"
#include "link/SerialTypes.h"
#include "link/TSerialBuffer.h"
#include "link/TSerialFlowControl.h"
#include "link/TSerialParity.h"
#include "link/TSerialThread.h"
#include "link/TSerialTimeouts.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSettings;

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <termios.h>
#include <vector>

namespace rudavi {

class TIniFile;

class TCustomSerialPort : public QObject, public LinkPort {
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TCustomSerialPort& sender)>;
    using TRxCharEvent = std::function<void(TCustomSerialPort& sender, int count)>;
    using TRxBufEvent = std::function<void(TCustomSerialPort& sender, const uint8_t* buffer, int count)>;
    using TSerialErrorEvent = std::function<void(TCustomSerialPort& sender, TSerialErrors errors)>;
    using TSerialSignalEvent = std::function<void(TCustomSerialPort& sender, bool onOff)>;

    explicit TCustomSerialPort(QObject* owner = nullptr);
    ~TCustomSerialPort() override;

    // ---- Opening and closing
    // Opens the device named by Port with all settings; does nothing when open. A failure leaves the port
    // closed with nothing held and raises code 1 (the device; the message names the port, the reason
    // and, for a permission problem, the fix), 7 (line settings) or 21 (event thread).
    void Open() override;
    // Stops the event thread, drains what is still leaving (within the write time-out), discards both
    // queues, restores the device's previous settings and releases it; does nothing when closed.
    void Close();
    bool Connected() const { return fd_ >= 0; }
    // True opens, false closes; while loading only the flag is stored (see Loaded).
    void SetConnected(bool value);
    bool IsOpen() const override { return Connected(); }

    // ---- Data
    // Writes all `count` bytes within the write time-out, or raises code 2: a frame is never cut short
    // silently. Returns `count`; an empty write returns 0 and touches nothing.
    int Write(const void* buffer, int count);
    int WriteStr(const QByteArray& bytes);
    // Reads up to `count` bytes under the read time-outs; returns how many were read. Code 3 on failure,
    // also when the line has hung up with nothing left to read (EIO).
    int Read(void* buffer, int count);
    // Sizes `text` to `count`, reads into it and cuts it to what was read.
    int ReadStr(QByteArray& text, int count);
    // Discards what waits in the receive queue (input) and/or the transmit queue (output). Code 5.
    void ClearBuffer(bool input, bool output);
    // Bytes waiting in the receive queue (what the event thread has taken in and what the driver holds).
    // Code 10.
    int InputCount() const;
    // The modem lines now; empty on a device without them (a pseudo-terminal). Code 11.
    TSerialSignals Signals() const;
    // The line errors seen since the last call, and clears them. Code 10.
    TSerialErrors LastErrors();

    // LinkPort, for the link object.
    void ClearBuffers() override { ClearBuffer(true, true); }
    int ReadBytes(uint8_t* buffer, int count) override { return Read(buffer, count); }
    void WriteBytes(const QByteArray& bytes) override { WriteStr(bytes); }
    void ExpectBytes(int count) override {
        if (thread_) thread_->SetWanted(count);
    }
    int LineTimeMs(int bytes) const override;

    // ---- Properties
    TBaudRate BaudRate() const { return baudRate_; }
    void SetBaudRate(TBaudRate value);
    int CustomBaudRate() const { return customBaudRate_; }
    void SetCustomBaudRate(int value);
    // Changing the port of an open component closes it and opens the new one.
    QString Port() const { return port_; }
    void SetPort(const QString& value);
    TStopBits StopBits() const { return stopBits_; }
    void SetStopBits(TStopBits value);
    TDataBits DataBits() const { return dataBits_; }
    void SetDataBits(TDataBits value);
    bool DiscardNull() const { return discardNull_; }
    void SetDiscardNull(bool value);
    char EventChar() const { return eventChar_; }
    void SetEventChar(char value);
    // The events reported; takes effect at the next open.
    TSerialEvents Events() const { return events_; }
    void SetEvents(TSerialEvents value) { events_ = value; }
    TSyncMethod SyncMethod() const { return syncMethod_; }
    // Raises code 14 while open.
    void SetSyncMethod(TSyncMethod value);
    bool TriggersOnRxChar() const { return triggersOnRxChar_; }
    void SetTriggersOnRxChar(bool value) { triggersOnRxChar_ = value; }

    TSerialBuffer& Buffer() { return buffer_; }
    const TSerialBuffer& Buffer() const { return buffer_; }
    void SetBuffer(const TSerialBuffer& value);
    TSerialParity& Parity() { return parity_; }
    const TSerialParity& Parity() const { return parity_; }
    void SetParity(const TSerialParity& value);
    TSerialTimeouts& Timeouts() { return timeouts_; }
    const TSerialTimeouts& Timeouts() const { return timeouts_; }
    void SetTimeouts(const TSerialTimeouts& value);
    TSerialFlowControl& FlowControl() { return flowControl_; }
    const TSerialFlowControl& FlowControl() const { return flowControl_; }
    void SetFlowControl(const TSerialFlowControl& value);

    // The device file descriptor while open, else -1.
    int Handle() const { return fd_; }
    // The device that Port names.
    QString DevicePath() const;

    // ---- Settings storage (the program itself does not use it): the groups of StoredProps, as texts
    // and integers under fixed keys, in the section named by the component's objectName (a component
    // without a name: "SerialPort") in an INI file, or in the current group of the user's native settings
    // (the Linux counterpart of the registry). Reading ignores case; an unrecognised text gives the value its
    // parser notes, and a key that is not there leaves its setting as it is.
    TStoredProps StoredProps() const { return storedProps_; }
    void SetStoredProps(TStoredProps value) { storedProps_ = value; }
    virtual void StoreRegistry(QSettings& registry) const;
    virtual void StoreIniFile(TIniFile& iniFile) const;
    virtual void LoadRegistry(const QSettings& registry);
    virtual void LoadIniFile(const TIniFile& iniFile);

    // ---- Loading from stored settings: between BeginLoading and Loaded, setters only store, and a
    // Connected of true opens the port at Loaded.
    void BeginLoading() { loading_ = true; }
    virtual void Loaded();

    // ---- Appliers: re-apply one group of settings to the open device (nothing when closed or loading).
    virtual void ApplyDCB();
    virtual void ApplyTimeouts();
    virtual void ApplyBuffer();

    // ---- Event handlers
    TNotifyEvent OnAfterOpen;
    TNotifyEvent OnAfterClose;
    TNotifyEvent OnBeforeOpen;
    TNotifyEvent OnBeforeClose;
    TRxCharEvent OnRxChar;
    TRxBufEvent OnRxBuf;
    TNotifyEvent OnTxEmpty;
    TNotifyEvent OnBreak;
    TNotifyEvent OnRing;
    TSerialSignalEvent OnCTSChange;
    TSerialSignalEvent OnDSRChange;
    TSerialSignalEvent OnRLSDChange;
    TNotifyEvent OnRxFlag;
    TSerialErrorEvent OnError;
    TNotifyEvent OnRx80Full;

    // ---- Used by the event thread
    // UI thread: runs a batch handed over by the event thread (or keeps it until the handler running now
    // has returned, so that no handler is entered twice).
    void RunHandedOverBatch(const std::shared_ptr<TSerialThread::Shared>& shared, TSerialEvents events);
    // Runs the handlers of one batch in their fixed order; stops when the port is closed meanwhile.
    void DispatchSerialEvents(TSerialEvents events, const TSerialThread::Shared* shared);
    // Any thread: error-word bits found outside the error counters (a device that went away).
    void AddPendingErrors(uint32_t errorWord) { pendingErrors_ |= errorWord; }

protected:
    virtual void CreateHandle();
    virtual void DestroyHandle();
    virtual void ApplySettings();

    virtual void DoAfterClose();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoBeforeOpen();
    virtual void DoRxChar(int count);
    virtual void DoRxBuf(const uint8_t* buffer, int count);
    virtual void DoTxEmpty();
    virtual void DoBreak();
    virtual void DoRing();
    virtual void DoRxFlag();
    virtual void DoCTSChange(bool onOff);
    virtual void DoDSRChange(bool onOff);
    virtual void DoError(TSerialErrors errors);
    virtual void DoRLSDChange(bool onOff);
    virtual void DoRx80Full();

private:
    // The port's name in quotes, the detail of an error on it.
    QString QuotedPort() const { return QStringLiteral("\"%1\"").arg(port_); }
    struct ErrorCounters {
        int frame = 0;
        int parity = 0;
        int overrun = 0;
        int brk = 0;
        int bufOverrun = 0;
    };
    struct PendingBatch {
        std::shared_ptr<TSerialThread::Shared> shared;
        TSerialEvents events;
    };

    void ReopenIfOpen();
    bool Applying() const { return fd_ >= 0 && !loading_; }
    void SetModemLine(int line, bool on, int errorCode);
    // Waits until the transmit queue is empty or the write time-out for what is queued has passed;
    // false when bytes are still waiting.
    bool DrainOutput();
    void RunEventCall(TSerialEvent event);
    void ReceivedData();
    ErrorCounters ReadErrorCounters() const;
    void CloseHandleQuietly();
    // Stops the event thread and waits for it; on the event thread itself (a handler closing the port,
    // `smNone`) the thread is kept aside and waited for later, by the next Open, Close or the destructor.
    void StopEventThread();
    void JoinStoppedThreads();

    int fd_ = -1;
    bool haveSavedTermios_ = false;
    termios savedTermios_{};
    std::shared_ptr<SerialReceiveQueue> receiveQueue_;
    std::unique_ptr<TSerialThread> thread_;
    std::vector<std::unique_ptr<TSerialThread>> stoppedThreads_;
    bool closing_ = false;
    bool loading_ = false;
    bool connectedWhenLoaded_ = false;

    bool triggersOnRxChar_ = true;
    TBaudRate baudRate_ = br9600;
    int customBaudRate_ = 9600;
    QString port_ = QStringLiteral("COM1");
    TStopBits stopBits_ = sbOneStopBit;
    TDataBits dataBits_ = dbEight;
    bool discardNull_ = false;
    char eventChar_ = 0;
    TSerialEvents events_ = kAllSerialEvents;
    TSerialBuffer buffer_{this};
    TSerialParity parity_{this};
    TSerialTimeouts timeouts_{this};
    TSerialFlowControl flowControl_{this};
    TSyncMethod syncMethod_ = smThreadSync;
    TStoredProps storedProps_{spBasic};

    bool rtsToggle_ = false;
    ErrorCounters errorCounters_;
    bool haveErrorCounters_ = false;
    std::atomic<uint32_t> pendingErrors_{0};

    bool dispatching_ = false;
    std::deque<PendingBatch> deferredBatches_;
};

} // namespace rudavi
