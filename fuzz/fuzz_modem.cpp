// What a modem answers, and what the exchange sends once the modem has connected, through the real modem
// dialogue on a serial port (a pseudo-terminal whose far end plays the modem): the AT answers ("OK",
// "CONNECT", "ERROR", the final answers that end a dial such as "BUSY" and "NO CARRIER", and any
// noise), the identification frame (command 51) among noise, accepted or refused, the bytes after it
// handed to the link, and the watch timer's steps between the reads (the 30 s watch, the hang-up that
// closes the port and arms an answering modem again). Whatever arrives, the answer text and the frame
// buffer stay within their limits, a link exists only after a frame with a good checksum. A modem call
// is made only from the station wired to the exchange (the settings dialog offers the modem there
// alone), so that is the station here.
//
// Input: one byte of flags (bit 1 a modem that answers calls, bit 2 a number dialled, bits 3-7 the timer
// ticks between reads), then reads: [length][bytes ...], the length cut to what remains.
#include "FuzzSupport.h"
#include "link/ModemConnection.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "link/TSerialPort.h"
#include "support/ManualIntervalTimer.h"
#include "support/NullLinkHost.h"
#include "support/PtyPair.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <poll.h>

using namespace rudavi;
using fuzz::Check;

namespace {

class Texts : public LinkTexts {
public:
    QString GetLangText(int number, int) const override { return QString::number(number); }
};

class Notices : public LinkNotices {
public:
    void ShowInformation(const QString&, const QString&, std::function<void()> closed) override {
        if (closed) closed();
    }
    void ShowError(const QString&, const QString&) override { ++errors; }
    void AskYesNo(const QString&, const QString&, std::function<void(bool)> answered) override {
        answered(false);
    }
    int errors = 0;
};

// The main window's side of the modem: its serial port, the link object it creates, its menus.
class Host : public ModemConnectionHost {
public:
    explicit Host(TCustomSerialPort& port) : port_(port) {}
    bool IsSerialMaster() const override { return master; }
    TCustomSerialPort& ComPort() override { return port_; }
    void SetOpenLinkMenuEnabled(bool) override {}
    void ShowModemWindow(const QString&) override {}
    void ShowDialWindow(const QString&) override {}
    void CloseModemWindow() override {}
    bool HasLink() const override { return link != nullptr; }
    void DeleteLink() override { link.reset(); }
    PabxLink& CreateModemLink() override {
        linkHost.master = master;
        link = std::make_unique<PabxLink>(linkHost, linkHost.frames, linkHost.transfers, &port_, 252, false);
        ++linksMade;
        return *link;
    }
    void ModemLinkUp(uint8_t value) override { Check(value < 32 && link && link->OnLine() == 1); }
    void CloseCommunication() override {
        if (modem && modem->ModemMode()) modem->StartHangup();
    }
    std::optional<ModemCall> CallToArmAgain() override {
        if (!answering) return std::nullopt;
        ModemCall call;
        call.answering = true;
        call.rings = QStringLiteral("2");
        return call;
    }

    bool master = true;
    bool answering = false;
    int linksMade = 0;
    test::NullLinkHost linkHost;
    std::unique_ptr<PabxLink> link;
    ModemConnection* modem = nullptr;

private:
    TCustomSerialPort& port_;
};

// The line stays open between inputs: the far end of a pseudo-terminal and the port on its near end.
struct Line {
    Line() {
        port.SetPort(pty.SlavePath());
        port.SetBaudRate(br38400);
        port.Open();
    }
    // What the modem says reaches the port before the read, as the port's event would announce it.
    void Say(const QByteArray& bytes) {
        pty.Write(bytes);
        for (int tries = 0; tries < 1000 && port.Connected() && port.InputCount() < bytes.size(); ++tries) {
            pollfd wait{port.Handle(), POLLIN, 0};
            ::poll(&wait, 1, 1);
        }
    }
    test::PtyPair pty;
    TSerialPort port;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The port's event thread hands its batches to the event loop.
    static int argc = 1;
    static char name[] = "fuzz_modem";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
        return true;
    }();
    (void)quiet;
    static Line line;
    if (size < 1) return 0;
    const uint8_t flags = data[0];

    // Each input starts from a quiet line at the link's speed.
    if (!line.port.Connected()) {
        line.port.SetBaudRate(br38400);
        line.port.Open();
    }
    line.port.ClearBuffers();
    line.pty.ReadAvailable();

    Host host(line.port);
    host.answering = flags & 2;
    Texts texts;
    Notices notices;
    ModemConnection modem(host, notices, texts);
    auto owned = std::make_unique<test::ManualIntervalTimer>();
    test::ManualIntervalTimer& timer = *owned;
    modem.SetTimer(std::move(owned));
    host.modem = &modem;
    ModemCall call;
    call.init = QStringLiteral("ATX3");
    call.automatic = flags & 4;
    call.number = QStringLiteral("3355");
    call.answering = flags & 2;
    call.rings = QStringLiteral("2");
    modem.ConnectModem(call);

    for (size_t at = 1; at < size;) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        const QByteArray bytes(reinterpret_cast<const char*>(data + at + 1), qsizetype(length));
        at += 1 + length;
        if (!line.port.Connected()) break;
        line.Say(bytes);
        const int count = line.port.InputCount();
        // The main window's received-data handler.
        const int linksBefore = host.linksMade;
        if (host.link)
            host.link->ReadLinkBytes(count);
        else if (modem.ModemMode())
            modem.Receive(count);
        else
            line.port.ClearBuffers();
        Check(modem.ModemReply().size() <= ModemConnection::kReplyLimit);
        Check(modem.ModemFrameBuffer().size() <= ModemConnection::kFrameBufferLimit);
        // A link comes up only for an identification frame whose bytes sum to nothing.
        if (host.linksMade != linksBefore) Check(!modem.ModemConnected() && host.link);
        if ((flags >> 3) & (1 << (length % 5))) timer.Fire();
        QCoreApplication::processEvents();
        line.pty.ReadAvailable();
    }
    host.link.reset();
    QCoreApplication::processEvents();
    // What a closed port leaves to the event loop to delete (its event thread's notifier, which holds the
    // thread's descriptors): processEvents outside a running loop leaves that to a loop that never comes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
