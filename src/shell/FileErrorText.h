// The text of a box that reports a file the program could not write (the configuration file, the
// settings file): the language's sentence, the file's name and the system's own reason, which the
// system words in its locale. The English reason of the writer stays in the log.
#pragma once

#include "settings/LangText.h"

#include <QString>

namespace rudavi {

// GMss 71, the file's name in quotes and, when systemError is not 0, the system's reason on a line of
// its own.
QString FileWriteErrorText(const LangText& texts, const QString& path, int systemError);

} // namespace rudavi
