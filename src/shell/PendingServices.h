// PendingServices: the stand-ins for the subsystems that are not in the program yet, and the one
// place where such stand-ins live.
//
// Wiring: each subsystem still to come (the console, the editors, the billing windows, the console
// network, the report) provides one object that implements the interfaces it owns, and declares in its own
// folder the small host interface it needs of the main window. The main window owns that object and hands it
// out where PendingServices is handed out now. When a subsystem lands, its interfaces leave this class; the
// class is deleted when nothing is left in it.
//
// Each call is logged (category "rudavi.pending") and otherwise ignored, so that the exchange's
// frames are taken and acknowledged as usual; a question gets the answer "nothing done". Owned by the
// main window; user-interface thread.
#pragma once

#include "console/ConsoleStandIns.h"

namespace rudavi {

class PendingServices : public ConsoleStandIns {
public:
    // ---- operator console: the calls into its windows that are not in the program yet
    // ConsoleStandIns
};

} // namespace rudavi
