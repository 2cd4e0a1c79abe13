#include "support/ExchangeLine.h"

#include "link/PabxLink.h"
#include "link/TSerialPort.h"
#include "support/ImageBlocks.h"
#include "support/Wait.h"

namespace rudavi::test {

ExchangeLine::ExchangeLine() {
    exchange.SetSink([this](const QByteArray& bytes) { pty.Write(bytes); });
    QObject::connect(&pump_, &QTimer::timeout, [this] {
        const QByteArray bytes = reader_.Take();
        if (!bytes.isEmpty()) exchange.Receive(bytes);
    });
    pump_.start(1);
}

ExchangeLine::~ExchangeLine() {
    pump_.stop();
}

void ExchangeLine::WirePort(TSerialPort& port, const std::unique_ptr<PabxLink>& link) {
    port.SetPort(pty.SlavePath());
    port.SetBaudRate(br38400);
    port.OnRxChar = [&link](TCustomSerialPort&, int count) {
        if (link) ReadLinkBytes(*link, count);
    };
}

bool ExchangeLine::ExchangeSends(uint8_t command, const QByteArray& data, int limitMs) {
    const size_t answered = exchange.Controls().size();
    exchange.SendFrame(command, 255, data);
    return WaitUntil([&] { return exchange.Controls().size() > answered; }, limitMs);
}

bool ExchangeLine::ServeImage(const QByteArray& image, int limitMs) {
    if (!ExchangeSends(13, ReadBlock(0x7F, "%!P_ZVK!%"), limitMs)) return false;
    for (int n = 0; n * 128 < image.size(); ++n) {
        const bool last = (n + 1) * 128 >= image.size();
        if (!ExchangeSends(13, ReadBlock(uint8_t(n | (last ? 0x80 : 0)), image.mid(n * 128, 128)), limitMs))
            return false;
    }
    return true;
}

size_t ExchangeLine::FramesOf(uint8_t command) const {
    size_t n = 0;
    for (const ExchangeFrame& f : exchange.Frames()) n += f.command == command;
    return n;
}

void ExchangeLine::Detach() {
    pump_.stop();
}

void ExchangeLine::Attach(const QByteArray& heard) {
    exchange.Receive(heard + reader_.Take());
    pump_.start(1);
}

QByteArray ExchangeLine::TakeHeard() {
    return reader_.Take();
}

} // namespace rudavi::test
