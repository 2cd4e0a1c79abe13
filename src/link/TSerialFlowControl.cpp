/*
 * Each setter stores a value and, only when it differs from the current one, has the owning port
 * re-apply its line settings through ApplyDCB. FlowControl derives a named mode from four of the
 * fields, and SetFlowControl writes those four at once.
 */
#include "link/TSerialFlowControl.h"

#include "link/TCustomSerialPort.h"

namespace rudavi {

// Copies all ten settings straight into the fields, so no Reapply happens here, however many
// values change.
void TSerialFlowControl::Assign(const TSerialFlowControl& other) {
    outCTSFlow_ = other.outCTSFlow_;
    outDSRFlow_ = other.outDSRFlow_;
    controlDTR_ = other.controlDTR_;
    controlRTS_ = other.controlRTS_;
    xonXoffOut_ = other.xonXoffOut_;
    xonXoffIn_ = other.xonXoffIn_;
    dsrSensitivity_ = other.dsrSensitivity_;
    txContinueOnXoff_ = other.txContinueOnXoff_;
    xonChar_ = other.xonChar_;
    xoffChar_ = other.xoffChar_;
}

void TSerialFlowControl::Reapply() {
    if (port_) port_->ApplyDCB();
}

// Equal values return early, so writing the current value never reaches the port; with no port
// linked, the value is only stored.
template <typename T> void TSerialFlowControl::Set(T& field, T value) {
    if (field == value) return;
    field = value;
    Reapply();
}

void TSerialFlowControl::SetOutCTSFlow(bool value) {
    Set(outCTSFlow_, value);
}
void TSerialFlowControl::SetOutDSRFlow(bool value) {
    Set(outDSRFlow_, value);
}
void TSerialFlowControl::SetControlDTR(TDTRFlowControl value) {
    Set(controlDTR_, value);
}
void TSerialFlowControl::SetControlRTS(TRTSFlowControl value) {
    Set(controlRTS_, value);
}
void TSerialFlowControl::SetXonXoffOut(bool value) {
    Set(xonXoffOut_, value);
}
void TSerialFlowControl::SetXonXoffIn(bool value) {
    Set(xonXoffIn_, value);
}
void TSerialFlowControl::SetDSRSensitivity(bool value) {
    Set(dsrSensitivity_, value);
}
void TSerialFlowControl::SetTxContinueOnXoff(bool value) {
    Set(txContinueOnXoff_, value);
}
void TSerialFlowControl::SetXonChar(char value) {
    Set(xonChar_, value);
}
void TSerialFlowControl::SetXoffChar(char value) {
    Set(xoffChar_, value);
}

// Only ControlRTS, OutCTSFlow and the two Xon/Xoff flags decide the mode; DTR, DSR and the
// Xon/Xoff characters play no part. For example, rtsHandshake with OutCTSFlow true and XonXoffIn
// true matches none of the three tests and gives fcCustom.
TFlowControl TSerialFlowControl::FlowControl() const {
    if (controlRTS_ == rtsHandshake && outCTSFlow_ && !xonXoffIn_ && !xonXoffOut_) return fcHardware;
    if (controlRTS_ == rtsDisable && !outCTSFlow_ && xonXoffIn_ && xonXoffOut_) return fcSoftware;
    if (controlRTS_ == rtsDisable && !outCTSFlow_ && !xonXoffIn_ && !xonXoffOut_) return fcNone;
    return fcCustom;
}

void TSerialFlowControl::SetFlowControl(TFlowControl value) {
    // The fields are written directly, not through Set, so the four changes lead to a single
    // Reapply at the end rather than one per field.
    if (value != fcCustom) {
        controlRTS_ = rtsDisable;
        outCTSFlow_ = false;
        xonXoffIn_ = false;
        xonXoffOut_ = false;
        if (value == fcHardware) {
            controlRTS_ = rtsHandshake;
            outCTSFlow_ = true;
        } else if (value == fcSoftware) {
            xonXoffIn_ = true;
            xonXoffOut_ = true;
        }
    }
    Reapply();
}

} // namespace rudavi
