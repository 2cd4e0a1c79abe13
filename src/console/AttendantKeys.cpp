/*
 * Carries out the attendant's menu keys against the current link. Each key first checks
 * `ConsoleReady`, which needs an open link whose third service flag is nonzero. A key then sends
 * one command through `SendToPabx`, or puts a dial-then-release pair on the facility queue. Toggle
 * keys send a value from the host's `FacilityToggles`, or from `PabxConfig` for night service and
 * executive trunk, and flip that stored value afterwards; no reply is awaited. The lock keys find
 * the own extension's code, ask for a password and change bit 0x10 in the state table. They then
 * let the status events recompute that extension when `ConnectStatus` has been called.
 */
#include "console/AttendantKeys.h"

#include "config/PabxConfig.h"
#include "console/CellDetailPopup.h"
#include "console/ConsoleHost.h"
#include "console/DialWindow.h"
#include "console/FacilityCodes.h"
#include "console/FacilityQueue.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "link/StateTables.h"
#include "link/StatusEvents.h"

namespace rudavi {

namespace {
// The exchange's third service flag: it has identified itself to an attendant console.
constexpr size_t kConsoleReadyFlag = 2;
// Command 34's data byte that releases the operator's line.
const QByteArray kReleaseLine(1, '\0');
} // namespace

bool AttendantKeys::ConsoleReady() const {
    const PabxLink* link = host_.CurrentLink();
    // A null link reads as not ready, so later calls in every handler that pass this check may
    // dereference `CurrentLink()`.
    return link && link->ServiceFlags()[kConsoleReadyFlag] != 0;
}

void AttendantKeys::DialFeature(const QString& digits) {
    if (!ConsoleReady()) return;
    SendToPabx(host_.CurrentLink(), kCmdDial, host_.Config().PackDigits(digits, true));
}

void AttendantKeys::mute1Click() {
    if (!ConsoleReady()) return;
    uint8_t& mute = host_.FacilityToggles()[kToggleMute];
    // Sends "69" while the stored toggle is nonzero and "0" while it is zero. The toggle then
    // flips whatever the exchange does with the digits.
    SendToPabx(host_.CurrentLink(), kCmdDial, host_.Config().PackDigits(mute ? "69" : "0", true));
    mute = mute ? 0 : 1;
}

void AttendantKeys::cancela1Click() {
    if (!ConsoleReady()) return;
    SendToPabx(host_.CurrentLink(), kCmdCancel, QByteArray());
}

void AttendantKeys::grava1Click() {
    if (!ConsoleReady()) return;
    PabxLink* link = host_.CurrentLink();
    SendToPabx(link, kCmdRecordStation, QByteArray(1, char(link->OwnAddress())));
}

void AttendantKeys::rmovext1Click() {
    if (!ConsoleReady()) return;
    // Queued in this order, so the line is released only after "600" is dialled. The hook state is
    // set to 0 right after queueing.
    queue_.QueueFacilityCommand(kCmdDial, host_.Config().PackDigits("600", true), 0);
    queue_.QueueFacilityCommand(kCmdHook, kReleaseLine, 0);
    host_.SetHookState(0);
}

void AttendantKeys::ToggleFacility(uint8_t subCode, int toggle) {
    if (!ConsoleReady()) return;
    uint8_t& value = host_.FacilityToggles()[toggle];
    // The sub-code is followed by the digits of the toggle's current value. For example, toggle 0
    // sends the sub-code plus "0" and leaves the toggle at 1.
    const QByteArray data = QByteArray(1, char(subCode)) + PabxConfig::PackDigitsSplit(value ? "1" : "0");
    SendToPabx(host_.CurrentLink(), kCmdFacility, data);
    value = value ? 0 : 1;
}

void AttendantKeys::noturno1Click() {
    if (!ConsoleReady()) return;
    PabxConfig& config = host_.Config();
    // Only a stored value of exactly 1 counts as on; on sends "0", anything else sends "1". The
    // configuration then takes the opposite value at once.
    const bool on = config.IsNightService() == 1;
    SendToPabx(host_.CurrentLink(), kCmdFacility,
               QByteArray(1, char(kFacilityNightService)) + PabxConfig::PackDigitsSplit(on ? "0" : "1"));
    config.SetNightService(on ? 0 : 1);
}

void AttendantKeys::trexec1Click() {
    if (!ConsoleReady()) return;
    PabxLink* link = host_.CurrentLink();
    PabxConfig& config = host_.Config();
    // The exchange reports the change of its configuration that follows; the PC does not offer to read
    // it again for a change of its own making.
    link->MarkImageStale();
    const bool on = config.IsTrexecOn() != 0;
    SendToPabx(link, kCmdFacility,
               QByteArray(1, char(kFacilityExecutiveTrunk)) + PabxConfig::PackDigitsSplit(on ? "0" : "1"));
    config.SetTrexec(on ? 0 : 1);
}

uint8_t AttendantKeys::OwnExtensionCode() const {
    const uint8_t code = host_.Config().ExtensionCode(host_.CurrentLink()->OwnAddress());
    // Any code outside the state table becomes 255. Callers test for 255 before they index
    // `ExtensionStateTable`.
    return code < StateTables::kExtensionCodes ? code : 255;
}

bool AttendantKeys::OwnExtensionLocked(uint8_t code) const {
    // Precondition: `code` is below `StateTables::kExtensionCodes`, which `OwnExtensionCode`
    // guarantees for anything but 255.
    return (host_.Tables().ExtensionStateTable[code].flags & kExtensionLockedFlag) != 0;
}

bool AttendantKeys::ChangeLock(uint8_t code, bool lock) {
    // A refused password returns false and leaves the flags untouched.
    if (!host_.AskPassword(lock ? 1 : 2)) return false;
    uint16_t& flags = host_.Tables().ExtensionStateTable[code].flags;
    flags = lock ? uint16_t(flags | kExtensionLockedFlag) : uint16_t(flags & ~kExtensionLockedFlag);
    // Before `ConnectStatus` the flag still changes but nothing is recomputed or redrawn.
    if (status_) status_->RecomputeExtensionState(*host_.CurrentLink(), code);
    return true;
}

void AttendantKeys::cadeado1Click() {
    if (!ConsoleReady()) return;
    const uint8_t code = OwnExtensionCode();
    if (code == 255) return;
    ChangeLock(code, !OwnExtensionLocked(code));
}

void AttendantKeys::msgaux1Click() {
    if (!ConsoleReady()) return;
    const uint8_t code = OwnExtensionCode();
    // A locked extension whose unlock password is refused stops here. With code 255 no lock is
    // checked and "#9" goes out directly.
    if (code != 255 && OwnExtensionLocked(code) && !ChangeLock(code, false)) return;
    SendToPabx(host_.CurrentLink(), kCmdDial, host_.Config().PackDigits("#9", false));
}

void AttendantKeys::tsttron1Click() {
    if (!ConsoleReady()) return;
    // A refused password skips "*90", yet the line release below is still queued.
    if (host_.AskPassword(0))
        queue_.QueueFacilityCommand(kCmdDial, host_.Config().PackDigits("*90", false), 0);
    queue_.QueueFacilityCommand(kCmdHook, kReleaseLine, 0);
    host_.SetHookState(0);
}

void AttendantKeys::FormKeyPress(QChar key) {
    // Needs the link's own on-line state as well as readiness. `ConsoleReady` has already ruled
    // out a null link here.
    if (!ConsoleReady() || host_.CurrentLink()->OnLine() == 0) return;
    if (DialWindow* pad = host_.DialPad()) pad->ShowAndAppend(key);
}

void AttendantKeys::FormMouseUp() {
    // With no link at all the popup still closes; only an open but unready link blocks it.
    if (host_.CurrentLink() && !ConsoleReady()) return;
    CellDetailPopup* popup = host_.DetailPopup();
    if (popup && popup->IsShown()) popup->ClosePopup();
}

} // namespace rudavi
