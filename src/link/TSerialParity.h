#pragma once
// Parity of a serial line: the parity bit sent and expected, whether received bytes are checked, and
// whether a byte that fails the check is replaced.
// Owned by its port, which re-applies its line settings whenever a value changes. UI thread only.
#include "link/SerialTypes.h"

namespace rudavi {

class TCustomSerialPort;

class TSerialParity {
public:
    explicit TSerialParity(TCustomSerialPort* port = nullptr) : port_(port) {}
    TSerialParity(const TSerialParity&) = delete;
    TSerialParity& operator=(const TSerialParity&) = delete;

    void Assign(const TSerialParity& other);

    TParityBits Bits() const { return bits_; }
    bool Check() const { return check_; }
    bool Replace() const { return replace_; }
    char ReplaceChar() const { return replaceChar_; }

    void SetBits(TParityBits value);
    void SetCheck(bool value);
    void SetReplace(bool value);
    void SetReplaceChar(char value);

private:
    template <typename T> void Set(T& field, T value);

    TCustomSerialPort* port_;
    TParityBits bits_ = prNone;
    bool check_ = false;
    bool replace_ = false;
    char replaceChar_ = 0;
};

} // namespace rudavi
