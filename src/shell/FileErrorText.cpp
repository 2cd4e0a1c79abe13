/*
 * Builds the text of a write-failure box: GMss text 71, the path in quotes and, for a nonzero
 * system error code, the system's message on a line of its own.
 */
#include "shell/FileErrorText.h"

#include <cstring>

namespace rudavi {

QString FileWriteErrorText(const LangText& texts, const QString& path, int systemError) {
    QString text =
        texts.GetLangText(71, LangSection::GMss) + QStringLiteral(" \"") + path + QStringLiteral("\".");
    if (systemError != 0) {
        char reason[256];
        text += u'\n' + QString::fromLocal8Bit(strerror_r(systemError, reason, sizeof reason));
    }
    return text;
}

} // namespace rudavi
