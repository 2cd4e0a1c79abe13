// An operator console on line as its keys and windows see it: the standard image in a console host
// (FakeConsoleHost), a link object on line at a station's address whose handed commands stay in its
// send queue, the facility queue ticked by hand, and the link's status events over the host's image and
// tables, whose redraws and hook states are recorded. Shared by the attendant keys' and the facility
// windows' tests, which derive their fixtures from it and open the link at their station.
#pragma once

#include "FakeConsoleHost.h"
#include "console/FacilityQueue.h"
#include "link/DispatcherFixture.h"
#include "link/PabxLink.h"
#include "link/StatusEvents.h"
#include "settings/LangSection.h"
#include "support/Bytes.h"
#include "support/LinkTestHost.h"
#include "support/ManualIntervalTimer.h"
#include "support/StandardConfig.h"

#include <QString>

#include <algorithm>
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
        for (const PabxQueueEntry& entry : link->SendQueue())
            out.push_back(ToHex(QByteArray(1, char(entry.command))) + ": " + ToHex(entry.data));
        return out;
    }
    // How often the status events redrew the cell of extension number code `code`.
    long Redraws(int code) const {
        return std::count(shown.begin(), shown.end(), "RedrawExtension " + std::to_string(code));
    }
    // The language texts as "section number", so that a test sees which text a control shows.
    static QString Text(int number, LangSection section) {
        return QStringLiteral("%1 %2").arg(int(section)).arg(number);
    }

    FakeConsoleHost host;
    // What the status events showed: "RedrawExtension 12", "SetHookState 0".
    EventLog shown;
    RecordingLinkServices linkServices{shown, host.config};
    StatusEvents status{host.config, host.tables, linkServices.Bundle(), QString()};
    FakeLinkHost linkHost;
    std::unique_ptr<PabxLink> link;
    ManualIntervalTimer timer;
    FacilityQueue queue{[this] { return host.link; }, timer};
};

} // namespace rudavi::test
