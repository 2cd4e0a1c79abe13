#pragma once
// Time-outs of a serial port's blocking read and write, in milliseconds, with their long-standing
// meaning (all five are 32-bit values; -1 stands for the largest one):
// - ReadInterval -1 with both read totals 0: a read returns at once with what has arrived;
// - ReadInterval -1, ReadTotalMultiplier -1 and a ReadTotalConstant between 0 and -1 exclusive: a read
//   returns at once when something has arrived, else waits up to ReadTotalConstant for the first byte;
// - otherwise a read waits at most ReadTotalMultiplier x count + ReadTotalConstant in all (both 0: no
//   limit) and at most ReadInterval between two bytes (0: no limit);
// - a write must be complete within WriteTotalMultiplier x count + WriteTotalConstant (both 0: no limit).
//
// Owned by its port, which re-applies the group whenever a value changes. UI thread only.
#include <cstdint>

namespace rudavi {

class TCustomSerialPort;

class TSerialTimeouts {
public:
    explicit TSerialTimeouts(TCustomSerialPort* port = nullptr) : port_(port) {}
    TSerialTimeouts(const TSerialTimeouts&) = delete;
    TSerialTimeouts& operator=(const TSerialTimeouts&) = delete;

    // Copies every value (not the owner).
    void Assign(const TSerialTimeouts& other);

    int32_t ReadInterval() const { return readInterval_; }
    int32_t ReadTotalMultiplier() const { return readTotalMultiplier_; }
    int32_t ReadTotalConstant() const { return readTotalConstant_; }
    int32_t WriteTotalMultiplier() const { return writeTotalMultiplier_; }
    int32_t WriteTotalConstant() const { return writeTotalConstant_; }

    void SetReadInterval(int32_t value);
    void SetReadTotalMultiplier(int32_t value);
    void SetReadTotalConstant(int32_t value);
    void SetWriteTotalMultiplier(int32_t value);
    void SetWriteTotalConstant(int32_t value);

private:
    void Set(int32_t& field, int32_t value);

    TCustomSerialPort* port_;
    int32_t readInterval_ = -1;
    int32_t readTotalMultiplier_ = 0;
    int32_t readTotalConstant_ = 0;
    int32_t writeTotalMultiplier_ = 100;
    int32_t writeTotalConstant_ = 1000;
};

} // namespace rudavi
