#pragma once
// The serial port as the program uses it (the main window's port): the component with all its
// properties and events published.
#include "link/TCustomSerialPort.h"

namespace rudavi {

class TSerialPort : public TCustomSerialPort {
public:
    using TCustomSerialPort::TCustomSerialPort;
};

} // namespace rudavi
