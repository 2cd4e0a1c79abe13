// AttendantKeys: the attendant's operation and programming keys of the main window's menu. A key sends
// one command at once (digits to dial, cancel, record), flips a facility of the exchange (command 54
// with a sub-code and the new value), or queues a short sequence through the facility queue. Every key
// acts only while a link is open and the exchange has identified itself to the console
// (`ConsoleReady`); otherwise it does nothing and says nothing.
//
// The keys that open a dialog or window are the main window's: it makes them through its window factory
// under the same gate (ConsoleReady). Owned by the operator console for the run. QtCore only;
// user-interface thread.
#pragma once

#include "console/FacilityCodes.h"

#include <QString>
#include <cstdint>

namespace rudavi {

class ConsoleHost;
class FacilityQueue;
class PabxLink;
class StatusEvents;

// The own extension's flag bit that says it is locked.
constexpr uint16_t kExtensionLockedFlag = 0x10;

class AttendantKeys {
public:
    AttendantKeys(ConsoleHost& host, FacilityQueue& queue) : host_(host), queue_(queue) {}

    // The keys act: a link is open and the exchange has identified itself to the console.
    bool ConsoleReady() const;
    // The link's status events, made after the console: they derive the display state of the own
    // extension once its lock changes, and redraw its cell.
    void ConnectStatus(StatusEvents& status) { status_ = &status; }

    // ---- operation keys: digits dialled at once (the first digit renumbered as the image says)
    void buscapessoa1Click() { DialFeature("667"); }
    void captura1Click() { DialFeature("5"); }
    void estaciona1Click() { DialFeature("67"); }
    void hora1Click() { DialFeature("184"); }
    void conferenc1Click() { DialFeature("7"); }
    void intercala1Click() { DialFeature("7"); }
    void rele1Click() { DialFeature("665"); }
    void musica1Click() { DialFeature("668"); }
    void pendulo1Click() { DialFeature("5"); }
    void telesaldo1Click() { DialFeature("79"); }
    void ultimo1Click() { DialFeature("70"); }
    // Mute on ("69") and off ("0") in turn.
    void mute1Click();
    void cancela1Click();
    // Records the attendant's call: the own station's address.
    void grava1Click();
    // The external mobile extension: "600" then the line released, through the facility queue.
    void rmovext1Click();

    // ---- programming keys
    void Atcompu1Click() { ToggleFacility(kFacilityCompulsoryAttendance, kToggleCompulsoryAttendance); }
    void ausente1Click() { ToggleFacility(kFacilityAbsent, kToggleAbsent); }
    void rocup1Click() { ToggleFacility(kFacilityBusyRecall, kToggleBusyRecall); }
    // Night service and the executive trunk follow the image, which takes the new state at once.
    void noturno1Click();
    void trexec1Click();
    // The lock of the own extension, behind the password dialog (mode 1 locks, 2 unlocks).
    void cadeado1Click();
    // The auxiliary message ("#9", never renumbered); a locked own extension is unlocked first.
    void msgaux1Click();
    // The trunk test: "*90" only after the programming password, then in every case the line released,
    // through the facility queue.
    void tsttron1Click();

    // ---- the main window's keyboard and mouse (the monitoring windows forward their key presses)
    // A typed character goes to the end of the dial pad's number, the pad shown first, while the
    // console is on line.
    void FormKeyPress(QChar key);
    // A mouse button released over the main window closes the cell detail popup, unless a link is open
    // whose exchange has not identified itself to the console.
    void FormMouseUp();

    // Indexes of the toggles in ConsoleHost::FacilityToggles.
    static constexpr int kToggleCompulsoryAttendance = 0;
    static constexpr int kToggleAbsent = 1;
    static constexpr int kToggleMute = 2;
    static constexpr int kToggleBusyRecall = 3;

private:
    void DialFeature(const QString& digits);
    void ToggleFacility(uint8_t subCode, int toggle);
    // The number code of the console's own extension; 255 when its station has no extension slot (the
    // PC wired to the exchange, at 253): the lock then means nothing.
    uint8_t OwnExtensionCode() const;
    bool OwnExtensionLocked(uint8_t code) const;
    // Asks for the password in `mode` and, on OK, sets or clears the lock flag and redraws.
    bool ChangeLock(uint8_t code, bool lock);

    ConsoleHost& host_;
    FacilityQueue& queue_;
    StatusEvents* status_ = nullptr;
};

} // namespace rudavi
