// ConsoleStandIns: the calls into the console's windows that are not in the program yet. The operator
// console hands each of them on to this interface until its window joins; the main window gives the
// logged stand-ins (src/shell/PendingServices). A method leaves this interface when its window answers
// it. User-interface thread, from inside the byte-receive path as ConsoleViews and ConsoleDialogs say.
#pragma once

#include "link/ConsoleDialogs.h"

#include <QByteArray>
#include <cstdint>

namespace rudavi {

class ConsoleStandIns {
public:
    virtual ~ConsoleStandIns() = default;
};

} // namespace rudavi
