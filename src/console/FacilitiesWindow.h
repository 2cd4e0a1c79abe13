// FacilitiesWindow: the facilities window as the operator console hands it the exchange's frames - the
// clock report, the facility results by reply tag and the controls the status events set. The
// facilities window (TFacilidades) implements it; the main window gives it to the console
// and makes it at its first use. User-interface thread, called from inside the byte-receive path: nothing
// here opens a modal box (the clock dialog opens from the event loop).
#pragma once

#include "link/ConsoleDialogs.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace rudavi {

class FacilitiesWindow {
public:
    virtual ~FacilitiesWindow() = default;

    // Command 22: the exchange's clock.
    virtual void OnFacilityData(const QByteArray& data) = 0;
    // The results of tagged facility commands: tags 2, 3, 7, 8, and the end of a mailbox call (tag 5).
    virtual void ShowFacilityResult(uint8_t result, uint32_t kind) = 0;
    virtual void SendHookOff(uint8_t result) = 0;
    // The result for a recorded message being played (tag 4): it reaches the message dialog while the
    // window holds one open, and is dropped otherwise.
    virtual void OnMensagemReply(uint8_t result) = 0;
    // The controls the status events set.
    virtual void CheckFacilityButton(FacilityButton button) = 0;
    virtual void SetWakeUpKind(int index) = 0;
    virtual void SetWakeUpTime(const QString& text) = 0;
    virtual void SetTransferText(const QString& text) = 0;
};

} // namespace rudavi
