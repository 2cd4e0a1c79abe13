/*
 * Reversibly scrambles a byte string into a string of three-digit decimal groups, and reverses it.
 * Each byte is XORed with a running key, and the key then depends on the position and on the
 * scrambled byte just produced. Unscrambling rebuilds the same key sequence from the groups it
 * reads.
 */
#include "network/PasswordScramble.h"

namespace rudavi {

namespace {
constexpr unsigned kFirstKey = 211;
}

QString ScramblePassword(const QByteArray& plain) {
    QString out;
    out.reserve(plain.size() * 3);
    unsigned k = kFirstKey;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // Example: byte 65 with k = 211 gives 65 ^ 211 = 146, written "146", and the next k is
        // (4·1 + 146) % 256 = 150.
        const unsigned scrambled = (static_cast<uint8_t>(plain[i]) ^ k) & 0xFF;
        k = (4 * static_cast<unsigned>(i + 1) + scrambled) % 256;
        out += QStringLiteral("%1").arg(scrambled, 3, 10, QLatin1Char('0'));
    }
    return out;
}

std::optional<QByteArray> UnscramblePassword(const QString& scrambled) {
    QByteArray plain;
    unsigned k = kFirstKey;
    // n is the 1-based group number, matching the i + 1 the scrambler uses, so both sides derive
    // the same keys.
    for (qsizetype at = 0, n = 1; at + 3 <= scrambled.size(); at += 3, ++n) {
        unsigned v = 0;
        for (qsizetype j = at; j < at + 3; ++j) {
            const QChar c = scrambled[j];
            if (c < u'0' || c > u'9') return std::nullopt;
            v = v * 10 + static_cast<unsigned>(c.unicode() - u'0');
        }
        // A group can hold up to 999, but the % 256 keeps only the low byte of the XOR.
        plain.append(static_cast<char>((v ^ k) % 256));
        k = (4 * static_cast<unsigned>(n) + v) % 256;
    }
    return plain;
}

} // namespace rudavi
