#pragma once
// A link host, port, timer, network, frame sink and transfers that do nothing but check what passes
// through them: for the fuzz targets and the benchmarks, where a recording fake would cost more than
// the code it measures.
#include "link/ConsoleNetwork.h"
#include "link/LinkHost.h"
#include "link/LinkPort.h"
#include "link/PabxFrameSink.h"
#include "link/PabxLink.h"
#include "link/ReplyTimer.h"
#include "link/TransferServices.h"

#include <cstdlib>

namespace rudavi::test {

class NullTimer : public ReplyTimer {
public:
    void EnableAfter(int lineMs) override {
        // A window never starts before the frame has left the line.
        if (lineMs < 0) abort();
        enabled = true;
    }
    void EnablePause(int ms) override {
        if (ms <= 0) abort();
        enabled = true;
    }
    void Disable() override { enabled = false; }
    bool IsEnabled() const override { return enabled; }
    bool enabled = false;
};

class NullNetwork : public ConsoleNetwork {
public:
    void SendToNetwork(const QByteArray& text, uint8_t, uint8_t) override { Check(text); }
    void BroadcastToNetworkClients(const QByteArray& text, uint8_t) override { Check(text); }
    bool IsRemoteLinkConnected() const override { return true; }
    void SendToRequestingClient(const QByteArray& text, uint8_t) override { Check(text); }
    // A file follows its announcement raw, with no network frame: any length.
    void SendRawToRequestingClient(const QByteArray&) override {}
    // Whatever is relayed must fit a network message, whose payload length is one byte.
    static void Check(const QByteArray& text) {
        if (text.isEmpty() || text.size() > 255) abort();
    }
};

class SinkPort : public LinkPort {
public:
    bool IsOpen() const override { return true; }
    void Open() override {}
    void ClearBuffers() override {}
    int ReadBytes(uint8_t*, int) override { return 0; }
    void WriteBytes(const QByteArray& bytes) override {
        // The PC writes single control bytes or whole frames it could frame.
        if (bytes.isEmpty() || bytes.size() > 249 + 5) abort();
        ++writes;
    }
    long writes = 0;
};

class CountingFrameSink : public PabxFrameSink {
public:
    void DispatchPabxMessage(PabxLink& link, const ReceivedFrame& frame) override {
        // A dispatched frame holds exactly the data its length byte announced.
        if (frame.data.size() != link.RxLength() || frame.data.size() > 253) abort();
        ++dispatched;
    }
    void InitStateTablesFromImage(PabxLink&, bool) override {}
    long dispatched = 0;
};

class NullTransfers : public ImageTransfer, public VoiceMessageTransfers {
public:
    operator TransferServices() { return {*this, *this}; }
    void OnE2promDataReceived(const QByteArray&, bool) override {}
    void CloseDumpWindow() override {}
    void SetDumpStartedAutomatically() override {}
    bool StartE2promRead() override { return false; }
    void OnE2promBlockAcked(bool, bool) override {}
    bool OnTransferReady() override { return false; }
    void OnMessageSendingReady() override {}
    void OnE2promWriteDone() override {}
    void OnMessagePacket(const QByteArray&) override {}
    void OnMessageUploadDone() override {}
    void FinishMessageSending() override {}
    void SendNextMessageBlock() override {}
    bool SaveCfgFile(const QString&) override { return false; }
};

class NullLinkHost : public LinkHost {
public:
    bool IsSerialMaster() const override { return master; }
    int ExtensionCount() const override { return extensions; }
    bool ModemMode() const override { return modem; }
    ReplyTimer& ComTimer() override { return timer; }
    ConsoleNetwork& Network() override { return network; }

    bool master = true;
    bool modem = false;
    int extensions = 72;
    NullTimer timer;
    NullNetwork network;
    // A link's sink and transfers where no dispatcher runs.
    CountingFrameSink frames;
    NullTransfers transfers;
};

} // namespace rudavi::test
