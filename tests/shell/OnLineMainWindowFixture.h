// The main window brought on line against the fake exchange over a pseudo-terminal: the station is the
// server on the line's port and one of the exchange's extensions (by default slot 5 of the standard image
// of a model 130), and the link-up from the menu runs to the exchange on line. What differs between the
// windows' tests (the facility queue's tick, the password prompt, the window's size, more settings, fake
// windows) is a parameter here.
#pragma once

#include "FakeWindows.h"
#include "LinkUpSteps.h"
#include "MainWindowFixture.h"
#include "config/PabxConfig.h"
#include "link/PabxLink.h"
#include "shell/TAbreCom.h"
#include "support/Bytes.h"
#include "support/ExchangeLine.h"
#include "support/ManualIntervalTimer.h"
#include "support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QSize>

#include <functional>

namespace rudavi::test {

// What a test of the on-line main window gives it.
struct OnLineOptions {
    bool facilityTimer = false;  // the facility queue ticks only when the test fires `timer`
    bool passwordPrompt = false; // the password is asked of `password`
    QSize size;                  // the main window's size; empty keeps its own
};

class OnLineMainWindowFixture : public MainWindowFixture {
protected:
    static constexpr int kWindowLimitMs = 5000;
    static constexpr uint8_t kStationSlot = 5;

    explicit OnLineMainWindowFixture(OnLineOptions options = {}) : options_(options) {}

    // The exchange's configuration is the standard image of a model 130, its code index built; this
    // station its extension at kStationSlot. A test that changes the configuration in its own SetUp takes
    // `image` from it again and calls UseStation.
    void SetUp() override {
        MainWindowFixture::SetUp();
        image = ImageOf(DefaultImage::Variant::Standard);
        exchangeConfig.SetModelLimits(130);
        exchangeConfig.SetImageBytes(image);
        exchangeConfig.RebuildCodeIndex();
        UseStation(kStationSlot);
    }

    // This station is the exchange's extension at `slot`: its number is the station's id in the settings.
    void UseStation(int slot) {
        stationSlot = slot;
        stationId = exchangeConfig.ExtensionNumberText(slot);
        ASSERT_FALSE(stationId.isEmpty());
    }

    // The settings of the server station alone on its port (serverPort), this station the extension
    // stationId.
    QByteArray ServerSettings() const {
        return QStringLiteral("[CFG]\nPabx=0\nLanguage=0\nrede=0\nid=%1\n[Serial]\nPort=%2\n")
            .arg(stationId, serverPort)
            .toUtf8();
    }

    // The station set up as the server on its port (serverPort), `moreSettings` after its own; the main
    // window made (`prepare` sees it first), given the test's timer and password prompt as asked, and shown.
    TMainForm& StartServer(const QByteArray& moreSettings = {},
                           const std::function<void(TMainForm&)>& prepare = {}) {
        SetUpStation(ServerSettings() + moreSettings);
        TMainForm& form = Start();
        if (prepare) prepare(form);
        if (options_.facilityTimer) form.ConsolePart().SetFacilityTimer(&timer);
        if (options_.passwordPrompt) form.ConsolePart().SetPasswordPrompt(&password);
        if (!options_.size.isEmpty()) form.resize(options_.size);
        form.show();
        QApplication::processEvents();
        return form;
    }

    bool Sent(uint8_t command) const { return line.FramesOf(command) > 0; }

    // The link-up from the menu up to the exchange on line: the image read, the exchange's identity
    // (variant 1 of a model 130), the wait window closed and the exchange's state asked for once more.
    void LinkUp(TMainForm& form) {
        form.MenuItem("AbreComunicacao1")->trigger();
        ReadImageAtLinkUp(form.LinkControl(), line, image);
        IdentifyAtLinkUp(form.LinkControl(), line);
        ASSERT_TRUE(WaitUntil(
            [&] { return line.FramesOf(28) == 2 && form.LinkControl().Link()->SendQueue().empty(); },
            kWindowLimitMs));
    }

    // Waits until the exchange has heard `count` frames and the PC has nothing more to send.
    bool Heard(TMainForm& form, size_t count) {
        return WaitUntil(
            [&] {
                return exchange.Frames().size() >= count && form.LinkControl().Link()->SendQueue().empty();
            },
            kWindowLimitMs);
    }

    ExchangeLine line;
    FakeExchange& exchange = line.exchange;
    // The port the settings name for the exchange: the line's, unless a test names another.
    QString serverPort = line.PortPath();
    PabxConfig exchangeConfig;
    QByteArray image;
    int stationSlot = kStationSlot;
    QString stationId;
    ManualIntervalTimer timer;
    ScriptedPassword password;

private:
    OnLineOptions options_;
};

} // namespace rudavi::test
