#pragma once
// What the dispatcher and the status events need of the console's facility windows and dialogs: the
// facilities window (`TFacilidades`) and its controls, the cell-detail window (`TClickDireita`), the
// password dialog (`TSenha`), the recorded-message and greeting dialogs (`TMensagem`, `TMsgSaud`) and
// the general-reset window (`TReset`). The operator console implements it; tests record the calls.
//
// Called from inside the byte-receive path: an implementation that needs a modal box or dialog queues
// it to the event loop, and none may throw (a malformed payload is ignored and logged).
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace rudavi {

// The radio buttons of the facilities window that the exchange's events set. Checking one clears the
// other button of its pair.
enum class FacilityButton {
    // the attendant's extension is absent / present
    RBausente,
    RBpresente,
    // night service switched automatically / by hand
    RBautomatico,
    RBmanual,
    // night / day service
    RBnoturno,
    RBdiurno,
    // executive trunk on / off
    RBativa,
    RBdesativa,
    // the pairs of events 36, 38 and 41
    RBcom,
    RBsem,
    RBesp,
    RBcxp,
    RBmens,
    RBtom,
};

inline const char* FacilityButtonName(FacilityButton b) {
    switch (b) {
    case FacilityButton::RBausente:
        return "RBausente";
    case FacilityButton::RBpresente:
        return "RBpresente";
    case FacilityButton::RBautomatico:
        return "RBautomatico";
    case FacilityButton::RBmanual:
        return "RBmanual";
    case FacilityButton::RBnoturno:
        return "RBnoturno";
    case FacilityButton::RBdiurno:
        return "RBdiurno";
    case FacilityButton::RBativa:
        return "RBativa";
    case FacilityButton::RBdesativa:
        return "RBdesativa";
    case FacilityButton::RBcom:
        return "RBcom";
    case FacilityButton::RBsem:
        return "RBsem";
    case FacilityButton::RBesp:
        return "RBesp";
    case FacilityButton::RBcxp:
        return "RBcxp";
    case FacilityButton::RBmens:
        return "RBmens";
    case FacilityButton::RBtom:
        return "RBtom";
    }
    return "?";
}

class ConsoleDialogs {
public:
    virtual ~ConsoleDialogs() = default;

    // Command 22: the exchange's date and time for the facilities window.
    virtual void OnFacilityData(const QByteArray& data) = 0;
    // Command 30: the connections of a monitoring cell for the detail window.
    virtual void OnCellDetails(const QByteArray& data) = 0;

    // Facilities window controls.
    virtual void CheckFacilityButton(FacilityButton button) = 0;
    // `CBdespertador` item: 0 none, 1 daily ("@"), 2 once (blank), 3 at the time in `EBdespertador`.
    virtual void SetWakeUpKind(int index) = 0;
    virtual void SetWakeUpTime(const QString& text) = 0;   // `EBdespertador`
    virtual void SetTransferText(const QString& text) = 0; // `EBtransb`

    // Results of facility commands, by the reply tag the sender left in the link.
    virtual void ShowPasswordResult(uint8_t result) = 0;               // tag 1
    virtual void ShowFacilityResult(uint8_t result, uint32_t tag) = 0; // tags 2, 3, 7, 8
    virtual void SendHookOff(uint8_t result) = 0;                      // tag 5
    // `TMensagem::OnPabxReply` (tag 4), `TMsgSaud::OnPabxReply` (tag 6): only when the dialog exists.
    virtual void OnMensagemReply(uint8_t result) = 0;
    virtual void OnMsgSaudReply(uint8_t result) = 0;

    // General-reset window: its two timers and closing.
    virtual void StopResetTimer1() = 0;
    virtual void StopResetTimer2() = 0;
    virtual void CloseResetWindow() = 0;
};

} // namespace rudavi
