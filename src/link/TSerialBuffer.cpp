#include "link/TSerialBuffer.h"

#include "link/TCustomSerialPort.h"

namespace rudavi {

void TSerialBuffer::Assign(const TSerialBuffer& other) {
    inputSize_ = other.inputSize_;
    outputSize_ = other.outputSize_;
}

void TSerialBuffer::Set(int32_t& field, int32_t value) {
    // The driver takes queue sizes in even numbers of bytes.
    if (value > 0 && value % 2 != 0) --value;
    if (field == value) return;
    field = value;
    if (port_) port_->ApplyBuffer();
}

void TSerialBuffer::SetInputSize(int32_t value) {
    Set(inputSize_, value);
}
void TSerialBuffer::SetOutputSize(int32_t value) {
    Set(outputSize_, value);
}

} // namespace rudavi
