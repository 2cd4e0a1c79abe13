#include "network/NetFrame.h"

#include "link/PabxLink.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNet, "rudavi.network")

namespace rudavi {

uint8_t NetFrameStation(const PabxLink* link) {
    return link != nullptr && link->onLine != 0 ? link->ownAddress : 0;
}

std::optional<QByteArray> BuildNetFrame(uint8_t station, uint8_t type, const QByteArray& payload) {
    if (payload.size() > kMaxNetPayload) {
        qCWarning(lcNet) << "network message of type" << type << "with" << payload.size()
                         << "payload bytes cannot be framed; not sent";
        return std::nullopt;
    }
    QByteArray frame;
    frame.reserve(payload.size() + 5);
    frame.append(static_cast<char>(kNetFrameStart));
    frame.append(static_cast<char>(station));
    frame.append(static_cast<char>(type));
    frame.append(static_cast<char>(payload.size()));
    frame.append(payload);
    frame.append(static_cast<char>(kNetFrameEnd));
    return frame;
}

std::optional<QByteArray> BuildNetFrame(const PabxLink* link, uint8_t type, const QByteArray& payload) {
    return BuildNetFrame(NetFrameStation(link), type, payload);
}

} // namespace rudavi
