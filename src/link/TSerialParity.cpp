/*
 * Each setter stores its value and, only when it changed and a port is linked, has the port
 * re-apply its line settings; Assign copies all four fields without re-applying.
 */
#include "link/TSerialParity.h"

#include "link/TCustomSerialPort.h"

namespace rudavi {

void TSerialParity::Assign(const TSerialParity& other) {
    bits_ = other.bits_;
    check_ = other.check_;
    replace_ = other.replace_;
    replaceChar_ = other.replaceChar_;
}

template <typename T> void TSerialParity::Set(T& field, T value) {
    if (field == value) return;
    field = value;
    if (port_) port_->ApplyDCB();
}

void TSerialParity::SetBits(TParityBits value) {
    Set(bits_, value);
}
void TSerialParity::SetCheck(bool value) {
    Set(check_, value);
}
void TSerialParity::SetReplace(bool value) {
    Set(replace_, value);
}
void TSerialParity::SetReplaceChar(char value) {
    Set(replaceChar_, value);
}

} // namespace rudavi
