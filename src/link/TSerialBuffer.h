#pragma once
// Sizes of a serial port's receive and transmit queues, in bytes. A positive odd size is lowered by one.
// The Xon and Xoff limits of software flow control are a quarter of the input size.
//
// Linux keeps fixed-size queues in the tty layer, so the sizes are kept as settings: the input size still
// sets the 80 % mark of the receive-queue event and the Xon/Xoff limits the port reports.
// Owned by its port, which re-applies the group whenever a value changes. UI thread only.
#include <cstdint>

namespace rudavi {

class TCustomSerialPort;

class TSerialBuffer {
public:
    explicit TSerialBuffer(TCustomSerialPort* port = nullptr) : port_(port) {}
    TSerialBuffer(const TSerialBuffer&) = delete;
    TSerialBuffer& operator=(const TSerialBuffer&) = delete;

    void Assign(const TSerialBuffer& other);

    int32_t InputSize() const { return inputSize_; }
    int32_t OutputSize() const { return outputSize_; }
    void SetInputSize(int32_t value);
    void SetOutputSize(int32_t value);

    int32_t XonLimit() const { return inputSize_ / 4; }
    int32_t XoffLimit() const { return inputSize_ / 4; }

private:
    void Set(int32_t& field, int32_t value);

    TCustomSerialPort* port_;
    int32_t inputSize_ = 1024;
    int32_t outputSize_ = 1024;
};

} // namespace rudavi
