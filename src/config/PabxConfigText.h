// Small text helpers shared by the PabxConfig accessor files (not part of the public interface).
#pragma once

#include <QString>

#include <optional>

namespace rudavi::text {

// Digit nibble to the character the screens show: 0 and 13..15 are blanks.
inline constexpr char16_t kDigitTable[] = u" 1234567890*#   ";

// Digit values as the dialling strings store them, one per byte or nibble: 0 is no digit, 10 is "0",
// 11 "*", 12 "#"; any other value is shown as its number.
inline void AppendDigitValue(QString& out, int v) {
    if (v == 0) return;
    if (v == 10)
        out += u'0';
    else if (v == 11)
        out += u'*';
    else if (v == 12)
        out += u'#';
    else
        out += QString::number(v);
}

inline QString Dashes6() {
    return QStringLiteral("------");
}
inline QString Dashes3() {
    return QStringLiteral("---");
}
inline QString Dashes2() {
    return QStringLiteral("--");
}

// A decimal number, blanks around it allowed; nothing for any other text.
inline std::optional<int> ParseNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return n;
}

} // namespace rudavi::text
