/*
 * Splits the exchange's byte stream into lines at carriage returns and decodes each piece from
 * Windows-1252. afterCarriageReturn_ records, across calls, that the last piece ended right after
 * a carriage return.
 */
#include "settings/ReportLines.h"

#include "settings/IniEncoding.h"

namespace rudavi {

void ReportLines::Clear() {
    lines_ = QStringList{QStringLiteral(" "), QString()};
    afterCarriageReturn_ = false;
}

void ReportLines::Append(const QByteArray& text) {
    qsizetype pos = 0;
    if (afterCarriageReturn_ && !text.isEmpty()) {
        if (text.at(0) == '\n') pos = 1;
        afterCarriageReturn_ = false;
    }
    while (pos < text.size()) {
        const qsizetype cr = text.indexOf('\r', pos);
        // The line being filled is always the second-to-last one.
        QString& open = lines_[lines_.size() - 2];
        if (cr < 0) {
            open += Windows1252ToString(text.mid(pos));
            return;
        }
        open += Windows1252ToString(text.mid(pos, cr - pos));
        lines_.append(QString());
        pos = cr + 1;
        // Example: Append("ab\r") adds "ab" to the open line, starts a new one and sets the flag;
        // Append("\ncd") then skips the "\n" and adds "cd".
        if (pos >= text.size())
            afterCarriageReturn_ = true;
        else if (text.at(pos) == '\n')
            ++pos;
    }
}

} // namespace rudavi
