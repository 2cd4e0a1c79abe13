// Text a peer sent, as the log gets it: every character that would not print as itself is written as
// \xNN or \uNNNN, and a long text is cut, saying how much more there was.
#include "network/PeerText.h"

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

TEST(PeerText, ControlCharactersQuotesAndLongTextsAreWrittenEscapedAndCut) {
    const struct {
        const char* name;
        QString text;
        QString shown;
    } cases[] = {
        {"a plain host name", "console-pc", "console-pc"},
        {"accented letters stay", QString::fromUtf8("estação-01"), QString::fromUtf8("estação-01")},
        {"a line break and a carriage return", "a\nb\rc", "a\\x0ab\\x0dc"},
        {"a terminal's escape", "\x1b[2Jx", "\\x1b[2Jx"},
        {"the quote and the backslash", "a\"b\\c", "a\\x22b\\x5cc"},
        {"a zero and delete", QString("a") + QChar(0) + QChar(0x7F), "a\\x00\\x7f"},
        {"a C1 control", QString("a") + QChar(0x85), "a\\x85"},
        {"Unicode's line separator and a direction mark", QString("a") + QChar(0x2028) + QChar(0x202E),
         "a\\u2028\\u202e"},
        {"longer than the cap", QString(70, 'x'), QString(64, 'x') + "...(6 more)"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PeerText(c.text), c.shown) << c.name;
}

} // namespace
} // namespace rudavi::test
