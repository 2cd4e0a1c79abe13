#pragma once
// Flow control and modem-line control of a serial port: hardware handshakes on CTS and DSR, how DTR and
// RTS are driven, and Xon/Xoff in both directions. `FlowControl` sums the usual combinations up as
// hardware, software, none, or custom for anything else.
// Owned by its port, which re-applies its line settings whenever a value changes. UI thread only.
#include "link/SerialTypes.h"

namespace rudavi {

class TCustomSerialPort;

class TSerialFlowControl {
public:
    explicit TSerialFlowControl(TCustomSerialPort* port = nullptr) : port_(port) {}
    TSerialFlowControl(const TSerialFlowControl&) = delete;
    TSerialFlowControl& operator=(const TSerialFlowControl&) = delete;

    void Assign(const TSerialFlowControl& other);

    bool OutCTSFlow() const { return outCTSFlow_; }
    bool OutDSRFlow() const { return outDSRFlow_; }
    TDTRFlowControl ControlDTR() const { return controlDTR_; }
    TRTSFlowControl ControlRTS() const { return controlRTS_; }
    bool XonXoffOut() const { return xonXoffOut_; }
    bool XonXoffIn() const { return xonXoffIn_; }
    bool DSRSensitivity() const { return dsrSensitivity_; }
    bool TxContinueOnXoff() const { return txContinueOnXoff_; }
    char XonChar() const { return xonChar_; }
    char XoffChar() const { return xoffChar_; }

    void SetOutCTSFlow(bool value);
    void SetOutDSRFlow(bool value);
    void SetControlDTR(TDTRFlowControl value);
    void SetControlRTS(TRTSFlowControl value);
    void SetXonXoffOut(bool value);
    void SetXonXoffIn(bool value);
    void SetDSRSensitivity(bool value);
    void SetTxContinueOnXoff(bool value);
    void SetXonChar(char value);
    void SetXoffChar(char value);

    TFlowControl FlowControl() const;
    // Any value but fcCustom first clears ControlRTS, OutCTSFlow and both Xon/Xoff flags, then sets the
    // combination; fcCustom changes nothing. The line settings are re-applied in every case.
    void SetFlowControl(TFlowControl value);

private:
    template <typename T> void Set(T& field, T value);
    void Reapply();

    TCustomSerialPort* port_;
    bool outCTSFlow_ = false;
    bool outDSRFlow_ = false;
    TDTRFlowControl controlDTR_ = dtrDisable;
    TRTSFlowControl controlRTS_ = rtsDisable;
    bool xonXoffOut_ = false;
    bool xonXoffIn_ = false;
    bool dsrSensitivity_ = false;
    bool txContinueOnXoff_ = false;
    char xonChar_ = 17;
    char xoffChar_ = 19;
};

} // namespace rudavi
