// The main window on line against the fake exchange as the operator position (the extension whose
// number-plan code is 0), with the facility queue ticked by the test and the password asked of the
// test's prompt: the facilities window opened from its key, the queue run dry tick by tick, and the
// exchange's facility results for this station.
#pragma once

#include "OnLineMainWindowFixture.h"
#include "config/PabxConfig.h"
#include "console/TFacilidades.h"
#include "link/PabxLink.h"
#include "settings/LangSection.h"
#include "support/ExchangeLine.h"
#include "support/Wait.h"

#include <QAction>
#include <QByteArray>
#include <vector>

namespace rudavi::test {

class OperatorOnLineFixture : public OnLineMainWindowFixture {
protected:
    OperatorOnLineFixture() : OnLineMainWindowFixture({.facilityTimer = true, .passwordPrompt = true}) {}

    void SetUp() override {
        OnLineMainWindowFixture::SetUp();
        // The operator position: the extension whose number-plan code is 0.
        int operatorSlot = -1;
        for (int slot = 0; slot < exchangeConfig.ExtensionCount() && operatorSlot < 0; ++slot)
            if (exchangeConfig.ExtensionCode(slot) == 0) operatorSlot = slot;
        ASSERT_GE(operatorSlot, 0);
        UseStation(operatorSlot);
    }

    // The link-up, as this station's own address; the exchange's record of it and the boxes cleared.
    void LinkUp(TMainForm& form) {
        OnLineMainWindowFixture::LinkUp(form);
        if (HasFatalFailure()) return;
        ASSERT_EQ(form.LinkControl().Link()->OwnAddress(), stationSlot);
        exchange.ClearRecords();
        prompts_.boxes.clear();
    }
    // The facilities key from the menu: the screen restored first (the exchange is asked for its
    // state again), then the window the main window made at start-up, shown.
    TFacilidades* OpenFacilities(TMainForm& form) {
        QAction* action = form.MenuItem(QStringLiteral("faciliades1"));
        if (!action || !action->isEnabled()) {
            ADD_FAILURE() << "the facilities key is not offered";
            return nullptr;
        }
        action->trigger();
        auto* window =
            dynamic_cast<TFacilidades*>(form.ConsolePart().ConsoleWindowOf(ConsoleWindow::Facilidades));
        if (!window || !window->isVisible()) ADD_FAILURE() << "the facilities window is not shown";
        if (!Heard(form, 1) || exchange.Frames() != std::vector<ExchangeFrame>{Frame(28, QByteArray())})
            ADD_FAILURE() << "the state is not asked for again";
        exchange.ClearRecords();
        return window;
    }
    // Fires the queue's tick until it stops, waiting for each frame on the line.
    void RunQueue(TMainForm& form) {
        for (int i = 0; i < 32 && timer.enabled; ++i) {
            const size_t before = exchange.Frames().size();
            timer.Fire();
            if (timer.enabled) ASSERT_TRUE(Heard(form, before + 1)) << "tick " << i;
        }
        ASSERT_FALSE(timer.enabled);
    }
    // The exchange's facility result for this station, as status event 31.
    void FacilityResult(uint8_t result) {
        ASSERT_TRUE(
            line.ExchangeSends(32, QByteArray("\x1F", 1) + char(stationSlot) + char(result), kWindowLimitMs));
    }
    ExchangeFrame Frame(uint8_t command, const QByteArray& data) const {
        return {command, uint8_t(stationSlot), data};
    }
    static QByteArray Facility(uint8_t subCode, const char* digits) {
        return QByteArray(1, char(subCode)) + PabxConfig::PackDigitsSplit(QString::fromLatin1(digits));
    }
    QString Text(TMainForm& form, int number, LangSection section) const {
        return form.Shell().GetLangText(number, int(section));
    }
};

} // namespace rudavi::test
