// A pattern of Jet's LIKE: "*" any run of characters, "?" any one character, "#" one digit, "[abc]" and
// "[a-z]" one character of a list, "[!...]" one character not in it; "[*]" matches a "*" itself. Letters
// match without regard to case, as everything in Jet's text comparison does. Compiled once per statement
// and matched against every row's text.
#pragma once

#include <QString>
#include <string_view>
#include <vector>

namespace rudavi {

class JetLikePattern {
public:
    // Raises EDatabaseError("Invalid pattern string.") for a "[" without its "]".
    explicit JetLikePattern(std::string_view utf8Pattern);
    explicit JetLikePattern(const QString& pattern);

    bool Matches(std::string_view utf8Text) const;
    bool Matches(const QString& text) const;

    // The characters every matching text begins with (case-folded): the pattern's leading literals and
    // one-character lists ("[*]"), up to its first wildcard, list or non-ASCII character. Only ASCII is
    // kept, so that SQLite's own text order and LIKE, which fold ASCII letters only, agree with it.
    QString AsciiPrefix() const;

    // The ASCII letters a non-ASCII character folds into: Unicode case folding turns the long s (U+017F)
    // into "s" and the Kelvin sign (U+212A) into "k", and nothing else non-ASCII into ASCII. SQLite's own
    // LIKE, which folds ASCII only, would not see those two as the letters.
    static constexpr const char* kLettersFoldedFromNonAscii = "ks";
    // A pattern of SQLite's own LIKE (ESCAPE with a backslash) that every text this Jet pattern matches
    // also matches: the prefix with "%", "_" and the backslash escaped and the letters above as "_", then
    // "%". "%" alone when the pattern has no prefix, or is not a valid pattern.
    static QString SqlitePrefixPattern(const QString& jetPattern);

    // Case folding shared by the pattern and the text.
    static char32_t Fold(char32_t c);

private:
    struct Range {
        char32_t low;
        char32_t high;
    };
    struct Token {
        enum Kind { Literal, AnyOne, AnyRun, Digit, Set } kind;
        char32_t literal = 0;
        bool negated = false;
        std::vector<Range> ranges;
    };

    void Compile(const std::u32string& pattern);
    bool MatchTokens(const char32_t* text, size_t size) const;
    static bool TokenMatches(const Token& token, char32_t c);

    std::vector<Token> tokens_;
};

} // namespace rudavi
