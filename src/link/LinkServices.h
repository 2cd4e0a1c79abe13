#pragma once
// The surroundings of the command dispatcher and the status events, gathered so that the main window
// hands them over once: its own windows, the console's views and dialogs, the transfers, call
// accounting, the boxes and the language texts.
#include "link/CallAccounting.h"
#include "link/ConsoleDialogs.h"
#include "link/ConsoleViews.h"
#include "link/LinkNotices.h"
#include "link/LinkTexts.h"
#include "link/ShellServices.h"
#include "link/TransferServices.h"

namespace rudavi {

struct LinkServices {
    ShellServices& shell;
    ConsoleViews& views;
    ConsoleDialogs& dialogs;
    TransferServices transfers;
    CallAccounting& accounting;
    LinkNotices& notices;
    const LinkTexts& texts;
};

} // namespace rudavi
