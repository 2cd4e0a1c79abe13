// HeldCommandText: what the main window says of a command the exchange is not taking (HeldCommand):
// which command - its number, and for a facility command the facility as the facilities window names
// it -, whether the exchange refuses it or says nothing, how many commands wait behind it, and that
// closing the link ends the repeats. The language texts are the caller's. User-interface thread.
#pragma once

#include "link/LinkHost.h"

#include <QString>

namespace rudavi {

class LangText;

// "54 (Atendimento compulsório)", or the number alone for a command that is no facility's.
QString HeldCommandName(const HeldCommand& held, const LangText& lang);
// The whole notice.
QString HeldCommandText(const HeldCommand& held, const LangText& lang);

} // namespace rudavi
