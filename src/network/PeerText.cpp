/*
 * Escapes and truncates text a peer sent, for logging. Each character among the first cap is
 * either kept or written as a hex escape, and a note gives how many characters were cut.
 */
#include "network/PeerText.h"

namespace rudavi {

namespace {

bool PrintedAsItself(QChar c) {
    // These two are escaped because log lines quote names with them.
    if (c == u'\\' || c == u'"') return false;
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

} // namespace

QString PeerText(QStringView text, int cap) {
    QString shown;
    // A negative cap is treated as 0. Example: 200 characters with cap 64 become 64 shown
    // characters followed by "...(136 more)".
    const qsizetype taken = std::min<qsizetype>(text.size(), std::max(cap, 0));
    shown.reserve(taken + 16);
    for (qsizetype i = 0; i < taken; ++i) {
        const QChar c = text[i];
        if (PrintedAsItself(c))
            shown += c;
        else if (c.unicode() <= 0xFF)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    if (taken < text.size()) shown += QStringLiteral("...(%1 more)").arg(text.size() - taken);
    return shown;
}

} // namespace rudavi
