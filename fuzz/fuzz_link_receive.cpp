// Arbitrary bytes from the line into the receive state machine, with the send queue busy, so that
// answers, repeats, follow-ups and dispatches all run. The first three bytes choose the station: the
// model's extension count, the own address, and the flags (server station, on line, modem). The program's
// logging is off: the link logs every frame it refuses, and writing that out would be most of the run.
#include "link/PabxCommands.h"
#include "support/NullLinkHost.h"

#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace rudavi;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    test::NullLinkHost host;
    host.extensions = data[0] % 201;
    host.master = data[2] & 1;
    host.modem = data[2] & 4;
    test::SinkPort port;
    PabxLink link(host, host.frames, host.transfers, &port, data[1], false);
    (data[2] & 2) ? link.GoOnLine() : link.GoOffLine();
    // Every command whose answer has a follow-up, so that the answers in the input reach each of them.
    const QByteArray blockNumber(1, static_cast<char>(data[2]));
    link.SendPabxCommand(kCmdImageWriteStart, {}, 255);
    link.SendPabxCommand(kCmdImageWriteBlock, blockNumber, 255);
    link.SendPabxCommand(kCmdVoiceMessagesRequest, {}, 255);
    link.SendPabxCommand(kCmdVoiceMessageSendStart, {}, 255);
    link.SendPabxCommand(kCmdVoiceMessageBlock, blockNumber, 255);
    link.SendPabxCommand(kCmdStatusRequest, {}, 255);
    link.SendPabxCommand(kCmdImageReadStart, {}, 255);
    link.SendPabxCommand(kCmdLinkHello, {}, 17);
    link.SendPabxCommand(kCmdReleaseStations, {}, 255);
    for (size_t i = 3; i < size; ++i) {
        link.ReceiveLinkByte(data[i]);
        // A length byte of 0xFD not followed by the terminator announces 253 data bytes.
        // (the sink checks each frame handed on against its length byte)
        if (static_cast<int>(link.RxState()) > static_cast<int>(LinkRxState::End)) abort();
        // now and then, the reply timer (the main window stops it before it tells the link)
        if (data[i] == 0xFA && host.timer.IsEnabled()) {
            host.timer.Disable();
            link.OnLinkAckNak(0);
        }
        // The reply timer runs exactly while a frame waits for its answer or answers to a repeated
        // one are due; copies unanswered are copies written.
        const bool outstanding = !link.SendQueue().empty() || link.LateAnswersDue() > 0;
        if (host.timer.IsEnabled() != outstanding) abort();
        if (link.HeadCopiesUnanswered() > static_cast<uint32_t>(port.writes)) abort();
    }
    return 0;
}
