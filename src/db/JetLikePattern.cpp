/*
 * Compiles a Jet LIKE pattern into a list of tokens and matches text against it. Pattern and text
 * are both decoded from UTF-8 into code points folded by the same Fold, so a match is plain
 * code-point equality. A pattern is compiled once, while Matches decodes each text into a
 * per-thread buffer and walks the tokens, backtracking only to the last "*". AsciiPrefix and
 * SqlitePrefixPattern derive a pattern for SQLite's own LIKE that every matching text also
 * matches.
 */
#include "db/JetLikePattern.h"

#include "db/EDatabaseError.h"

#include <QChar>
#include <cstring>

namespace rudavi {

namespace {

// Decodes UTF-8 into folded code points; invalid bytes are taken one by one as they are.
void DecodeFolded(std::string_view text, std::u32string& out) {
    out.clear();
    // A text never has more code points than bytes.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(b >= 'A' && b <= 'Z' ? char32_t(b + 32) : char32_t(b));
            ++i;
            continue;
        }
        // The lead byte gives the length: 110xxxxx means 2, 1110xxxx means 3 and 11110xxx means 4.
        // A stray continuation byte leaves the length at 0, so it is taken as one raw byte.
        int length = 0;
        char32_t c = 0;
        if ((b & 0xE0) == 0xC0) {
            length = 2;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4;
            c = b & 0x07;
        }
        // Example: a lone 0xC3 at the end fails i + 2 <= size and is pushed unfolded as U+00C3.
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back(b);
            ++i;
            continue;
        }
        out.push_back(JetLikePattern::Fold(c));
        i += length;
    }
}

} // namespace

// ASCII is folded by hand. Other characters use Unicode simple case folding, so the Kelvin sign
// U+212A becomes "k".
char32_t JetLikePattern::Fold(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

JetLikePattern::JetLikePattern(std::string_view utf8Pattern) {
    std::u32string pattern;
    DecodeFolded(utf8Pattern, pattern);
    Compile(pattern);
}

JetLikePattern::JetLikePattern(const QString& pattern) {
    // The whole text, a NUL character included, is the pattern.
    const QByteArray utf8 = pattern.toUtf8();
    std::u32string folded;
    DecodeFolded(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), folded);
    Compile(folded);
}

// Each code point becomes a token. A "[" ends at the first "]" after it, so a "]" cannot be a
// member of a set.
void JetLikePattern::Compile(const std::u32string& pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char32_t c = pattern[i];
        Token token;
        if (c == U'*') {
            // Runs of "*" are one.
            if (!tokens_.empty() && tokens_.back().kind == Token::AnyRun) continue;
            token.kind = Token::AnyRun;
        } else if (c == U'?') {
            token.kind = Token::AnyOne;
        } else if (c == U'#') {
            token.kind = Token::Digit;
        } else if (c == U'[') {
            // The pattern is already folded, so "[A-Z]" arrives here as the range a-z.
            const size_t close = pattern.find(U']', i + 1);
            if (close == std::u32string::npos)
                throw EDatabaseError(QStringLiteral("Invalid pattern string."));
            size_t k = i + 1;
            token.kind = Token::Set;
            // The negation needs at least one member after "!". "[!]" is therefore the set holding
            // "!" itself.
            if (k < close && pattern[k] == U'!' && close > k + 1) {
                token.negated = true;
                ++k;
            }
            for (; k < close; ++k) {
                // A "-" forms a range only when a member follows it inside the brackets. "[a-]" is
                // the two single members "a" and "-".
                if (k + 2 < close && pattern[k + 1] == U'-') {
                    token.ranges.push_back({pattern[k], pattern[k + 2]});
                    k += 2;
                } else {
                    token.ranges.push_back({pattern[k], pattern[k]});
                }
            }
            // The loop's ++i then moves past the "]".
            i = close;
            // "[]" stands for nothing at all.
            if (token.ranges.empty()) continue;
        } else {
            token.kind = Token::Literal;
            token.literal = c;
        }
        tokens_.push_back(std::move(token));
    }
}

// Example: "ab[c]?d" gives "abc", because the prefix stops at the "?" wildcard.
QString JetLikePattern::AsciiPrefix() const {
    QString prefix;
    for (const Token& token : tokens_) {
        char32_t c = 0;
        if (token.kind == Token::Literal)
            c = token.literal;
        else if (token.kind == Token::Set && !token.negated && token.ranges.size() == 1 &&
                 token.ranges[0].low == token.ranges[0].high)
            c = token.ranges[0].low;
        else
            break;
        // A NUL or a non-ASCII character ends the prefix, even after a literal.
        if (c == 0 || c >= 0x80) break;
        prefix += QLatin1Char(static_cast<char>(c));
    }
    return prefix;
}

// Example: "ask*" gives the prefix "ask". Both "s" and "k" are in kLettersFoldedFromNonAscii, so
// the result is "a__%".
QString JetLikePattern::SqlitePrefixPattern(const QString& jetPattern) {
    QString prefix;
    try {
        prefix = JetLikePattern(jetPattern).AsciiPrefix();
    } catch (const EDatabaseError&) {
        // The function itself refuses the pattern when it runs.
    }
    QString pattern;
    for (QChar c : prefix) {
        // The result is used with a backslash as ESCAPE, so SQLite's own wildcards and the escape
        // itself are escaped.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            pattern += QLatin1Char('\\');
        const bool foldedInto = std::strchr(kLettersFoldedFromNonAscii, c.toLatin1()) != nullptr;
        pattern += foldedInto ? QLatin1Char('_') : c;
    }
    return pattern + QLatin1Char('%');
}

bool JetLikePattern::TokenMatches(const Token& token, char32_t c) {
    switch (token.kind) {
    case Token::Literal:
        return token.literal == c;
    case Token::AnyOne:
        return true;
    case Token::Digit:
        return c >= U'0' && c <= U'9';
    case Token::Set: {
        bool inside = false;
        for (const Range& range : token.ranges)
            if (c >= range.low && c <= range.high) {
                inside = true;
                break;
            }
        // Comparing `inside` with `negated` turns the answer around for "[!...]".
        return inside != token.negated;
    }
    // AnyRun is never asked here, because MatchTokens handles it itself.
    case Token::AnyRun:
        break;
    }
    return false;
}

// Every token but "*" takes exactly one character, so one remembered "*" position is enough to backtrack.
bool JetLikePattern::MatchTokens(const char32_t* text, size_t size) const {
    size_t t = 0;
    size_t p = 0;
    size_t starToken = SIZE_MAX;
    size_t starText = 0;
    const size_t count = tokens_.size();
    while (t < size) {
        // A "*" is recorded before anything is compared, so it first stands for no characters at
        // all.
        if (p < count && tokens_[p].kind == Token::AnyRun) {
            starToken = p++;
            starText = t;
        } else if (p < count && TokenMatches(tokens_[p], text[t])) {
            ++p;
            ++t;
        } else if (starToken != SIZE_MAX) {
            p = starToken + 1;
            // The last "*" absorbs one more character, and the tokens after it are tried again
            // from there.
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < count && tokens_[p].kind == Token::AnyRun) ++p;
    return p == count;
}

bool JetLikePattern::Matches(std::string_view utf8Text) const {
    // DecodeFolded clears the buffer first, so nothing from the thread's previous call is left in
    // it.
    thread_local std::u32string buffer;
    DecodeFolded(utf8Text, buffer);
    return MatchTokens(buffer.data(), buffer.size());
}

bool JetLikePattern::Matches(const QString& text) const {
    const QByteArray utf8 = text.toUtf8();
    return Matches(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

} // namespace rudavi
