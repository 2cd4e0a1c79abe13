// Small text helpers shared by the PabxConfig accessor files (not part of the public interface).
#pragma once

#include <QString>

#include <optional>

namespace rudavi::text {

// Digit nibble to the character the screens show: 0 and 13..15 are blanks.
inline constexpr char16_t DigitTable[] = u" 1234567890*#   ";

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
