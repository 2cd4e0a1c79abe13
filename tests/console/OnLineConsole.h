// An operator console on line as its keys and windows see it: the standard image in a console host
// (FakeConsoleHost), a link object on line at a station's address whose handed commands stay in its
// send queue, and the facility queue ticked by hand. Shared by the attendant keys' and the facility
// windows' tests, which derive their fixtures from it and open the link at their station.
#pragma once

#include "FakeConsoleHost.h"
#include "console/FacilityQueue.h"
#include "link/PabxLink.h"
#include "settings/LangSection.h"
#include "support/Bytes.h"
#include "support/LinkTestHost.h"
#include "support/ManualIntervalTimer.h"
#include "support/StandardConfig.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace rudavi::test {

class OnLineConsole {
protected:
    OnLineConsole() { test::LoadStandardImage(host.config); }

    // A link object on line for the station at `ownAddress`, the console's current link.
    void OpenLink(uint8_t ownAddress) {
        link = std::make_unique<PabxLink>(linkHost, linkHost.frames, linkHost.transfers, nullptr, ownAddress,
                                          false);
        link->GoOnLine();
        host.link = link.get();
    }
    // The commands handed to the link so far, as "cc: data" in hex.
    std::vector<std::string> Handed() const {
        std::vector<std::string> out;
        if (!link) return out;
        for (const PabxQueueEntry& entry : link->sendQueue)
            out.push_back(ToHex(QByteArray(1, char(entry.command))) + ": " + ToHex(entry.data));
        return out;
    }
    // The language texts as "section number", so that a test sees which text a control shows.
    static QString Text(int number, LangSection section) {
        return QStringLiteral("%1 %2").arg(int(section)).arg(number);
    }

    FakeConsoleHost host;
    FakeLinkHost linkHost;
    std::unique_ptr<PabxLink> link;
    ManualIntervalTimer timer;
    FacilityQueue queue{[this] { return host.link; }, timer};
};

} // namespace rudavi::test
