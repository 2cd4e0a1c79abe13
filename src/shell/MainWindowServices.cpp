/*
 * Looks up language texts in the language file, and the link object through the link control once
 * it is connected.
 */
#include "shell/MainWindowServices.h"

#include "settings/LangText.h"
#include "shell/MainWindowLinkControl.h"

namespace rudavi {

QString MainWindowServices::Text(int number, LangSection section) const {
    return lang_.GetLangText(number, section);
}

PabxLink* MainWindowServices::Link() const {
    return linkControl_ ? linkControl_->Link() : nullptr;
}

} // namespace rudavi
