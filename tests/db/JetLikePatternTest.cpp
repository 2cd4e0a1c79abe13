/*
 * Table tests of JetLikePattern check whether a pattern matches a text and how a pattern yields
 * its ASCII prefix and the SQLite LIKE pattern for that prefix. They also check which non-ASCII
 * characters Fold maps into ASCII, and that an unclosed bracket is refused.
 */
#include "db/JetLikePattern.h"
#include "db/EDatabaseError.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace rudavi {
namespace {

TEST(JetLikePattern, Table) {
    const struct {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"A*", "Ana", true},       {"A*", "ana", true},      {"A*", "Bia", false},
        {"A*", "A", true},         {"*", "", true},          {"", "", true},
        {"", "x", false},          {"0*", "0800123", true},  {"0*", "3214", false},
        {"3214", "3214", true},    {"3214", "32145", false}, {"*45", "32145", true},
        {"a?c", "abc", true},      {"a?c", "ac", false},     {"a#c", "a5c", true},
        {"a#c", "abc", false},     {"[a-c]x", "Bx", true},   {"[a-c]x", "dx", false},
        {"[!a-c]x", "dx", true},   {"[!a-c]x", "ax", false}, {"a[*]b", "a*b", true},
        {"a[*]b", "axb", false},   {"a[#]", "a#", true},     {"a[?]", "ab", false},
        {"*a*a*", "banana", true}, {"*x*y", "xaxbxy", true}, {"ÁLVARO*", "álvaro Souza", true},
        {"J?ÃO", "joão", true},    {"%", "%", true},         {"%", "abc", false},
        {"_", "a", false},         {"_", "_", true},         {"[ab]", "", false},
        {"a[]b", "ab", true},      {"**", "abc", true},
    };
    // Matching ignores case, including accented letters, so 'ÁLVARO*' takes 'álvaro Souza'. % and
    // _ are plain characters, a one-character bracket list is a literal, and an empty pair takes
    // no character: 'a[]b' matches 'ab'.
    for (const auto& c : cases) {
        const JetLikePattern pattern(QString::fromUtf8(c.pattern));
        EXPECT_EQ(pattern.Matches(QString::fromUtf8(c.text)), c.match) << c.pattern << " / " << c.text;
    }
}

TEST(JetLikePattern, ATextPatternIsTakenWholeWithItsNulCharacters) {
    // The NUL inside the pattern is a character like any other, not its end.
    const QString withNul(QStringLiteral("a\0b*"));
    ASSERT_EQ(withNul.size(), 4);
    const JetLikePattern pattern(withNul);
    EXPECT_TRUE(pattern.Matches(QString(QStringLiteral("a\0bcd"))));
    EXPECT_FALSE(pattern.Matches(QStringLiteral("a")));
    // Without the NUL, 'abcd' fails at its second character.
    EXPECT_FALSE(pattern.Matches(QStringLiteral("abcd")));
}

TEST(JetLikePattern, PrefixAndSqlitePrefixPattern) {
    const struct {
        const char* pattern;
        const char* prefix;
        const char* sqlite;
    } cases[] = {
        {"Ana*", "ana", "ana%"},
        {"ANA MARIA", "ana maria", "ana maria%"},
        {"*ana", "", "%"},
        {"?na", "", "%"},
        {"#12", "", "%"},
        {"[ab]c", "", "%"},
        {"[!a]c", "", "%"},
        {"[a-c]x", "", "%"},
        {"a[*]b[[]c[]]d*", "a*b[c]d", "a*b[c]d%"},
        {"50%_x\\y*", "50%_x\\y", "50\\%\\_x\\\\y%"},
        {"Álvaro*", "", "%"},
        {"JoÃ£o*", "jo", "jo%"},
        {"Silva*", "silva", "_ilva%"},
        {"Kelly", "kelly", "_elly%"},
        {"a[b", "", "%"},
        {"", "", "%"},
    };
    for (const auto& c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        try {
            EXPECT_EQ(JetLikePattern(pattern).AsciiPrefix(), QString::fromUtf8(c.prefix)) << c.pattern;
        } catch (const EDatabaseError&) {
            EXPECT_STREQ(c.prefix, "") << c.pattern;
        }
        EXPECT_EQ(JetLikePattern::SqlitePrefixPattern(pattern), QString::fromUtf8(c.sqlite)) << c.pattern;
    }
}

// SQLite's own LIKE folds ASCII letters only: a prefix of its own is a condition every match of Jet's LIKE
// meets only while no other character folds into an ASCII one - which holds but for the letters named.
TEST(JetLikePattern, OnlyTheNamedLettersAreFoldedFromOutsideAscii) {
    QString folded;
    // Tries every code point above ASCII except the surrogates.
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const char32_t f = JetLikePattern::Fold(c);
        if (f < 0x80) folded += QChar(static_cast<char16_t>(f));
    }
    std::sort(folded.begin(), folded.end());
    // The sorted ASCII results must be exactly the letters of kLettersFoldedFromNonAscii.
    EXPECT_EQ(folded, QString::fromLatin1(JetLikePattern::kLettersFoldedFromNonAscii));
    EXPECT_EQ(JetLikePattern::Fold(0x017F), U's');
    EXPECT_EQ(JetLikePattern::Fold(0x212A), U'k');
}

TEST(JetLikePattern, OpenBracketIsRefused) {
    try {
        JetLikePattern pattern(QStringLiteral("a[bc"));
        FAIL() << "accepted";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Invalid pattern string."));
    }
}

} // namespace
} // namespace rudavi
