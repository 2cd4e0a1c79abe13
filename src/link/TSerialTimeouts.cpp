/*
 * Holds a port's five read and write time-outs: every setter goes through one helper that stores
 * the value and has the owning port re-apply the whole group, but only when the value really
 * changes, while Assign copies all five values without re-applying them.
 */
#include "link/TSerialTimeouts.h"

#include "link/TCustomSerialPort.h"

namespace rudavi {

// Copies only the values: port_ stays as it was and ApplyTimeouts is not called, so the owner must
// re-apply the group itself if it needs to.
void TSerialTimeouts::Assign(const TSerialTimeouts& other) {
    readInterval_ = other.readInterval_;
    readTotalMultiplier_ = other.readTotalMultiplier_;
    readTotalConstant_ = other.readTotalConstant_;
    writeTotalMultiplier_ = other.writeTotalMultiplier_;
    writeTotalConstant_ = other.writeTotalConstant_;
}

// Setting the value already held returns here and never reaches the port; a group without an owner
// (null port_) only stores the value.
void TSerialTimeouts::Set(int32_t& field, int32_t value) {
    if (field == value) return;
    field = value;
    if (port_) port_->ApplyTimeouts();
}

void TSerialTimeouts::SetReadInterval(int32_t value) {
    Set(readInterval_, value);
}
void TSerialTimeouts::SetReadTotalMultiplier(int32_t value) {
    Set(readTotalMultiplier_, value);
}
void TSerialTimeouts::SetReadTotalConstant(int32_t value) {
    Set(readTotalConstant_, value);
}
void TSerialTimeouts::SetWriteTotalMultiplier(int32_t value) {
    Set(writeTotalMultiplier_, value);
}
void TSerialTimeouts::SetWriteTotalConstant(int32_t value) {
    Set(writeTotalConstant_, value);
}

} // namespace rudavi
