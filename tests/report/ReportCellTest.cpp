// The cell of a table value and the character counts behind every width and cut of the report.
#include "report/ReportCell.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

TEST(ReportCell, CentresInSixWithTheOddBlankBehindAndOneBlankAfter) {
    const struct {
        QString value;
        QString cell;
    } cases[] = {
        {"", "       "},       {"a", "  a    "},        {"ab", "  ab   "},
        {"abc", " abc   "},    {"abcd", " abcd  "},     {"abcde", "abcde  "},
        {"abcdef", "abcdef "}, {"abcdefg", "abcdefg "}, // never cut: a long value pushes the rest of its row
        {"------", "------ "},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportCell(c.value), c.cell) << c.value.toStdString();
}

TEST(ReportCell, CountsCharactersNotBytes) {
    // "Não" is three characters (four bytes in UTF-8); "Sim" the same width.
    EXPECT_EQ(ReportCell(QStringLiteral(u"Não")), QStringLiteral(u" Não   "));
    EXPECT_EQ(ReportCell(QStringLiteral(u"Não")).toUtf8().size(), 8);
    EXPECT_EQ(ReportCell(QStringLiteral(u"Saída")), QStringLiteral(u"Saída  "));
    // An accent written as a combining mark after its letter is still one character.
    EXPECT_EQ(ReportCell(QStringLiteral(u"Sai\u0301da")), QStringLiteral(u"Sai\u0301da  "));
    EXPECT_EQ(ReportCell(QStringLiteral(u"Ação!!")), QStringLiteral(u"Ação!! "));
}

TEST(ReportTextWidth, CountsWhatTheReaderSees) {
    EXPECT_EQ(ReportTextWidth(""), 0);
    EXPECT_EQ(ReportTextWidth("abc"), 3);
    EXPECT_EQ(ReportTextWidth(QStringLiteral(u"Dígito de Código: ")), 18);
    EXPECT_EQ(ReportTextWidth(QStringLiteral(u"e\u0301")), 1);
    EXPECT_EQ(ReportTextWidth(QStringLiteral(u"\U0001F4DE1")), 2) << "a character outside the 16-bit plane";
}

TEST(ReportTextLeft, CutsWholeCharacters) {
    EXPECT_EQ(ReportTextLeft("abcdef", 4), "abcd");
    EXPECT_EQ(ReportTextLeft("abc", 10), "abc");
    EXPECT_EQ(ReportTextLeft("abc", 0), "");
    EXPECT_EQ(ReportTextLeft(QStringLiteral(u"Dígito de Código: 12"), 19),
              QStringLiteral(u"Dígito de Código: 1"));
    EXPECT_EQ(ReportTextLeft(QStringLiteral(u"ae\u0301i"), 2), QStringLiteral(u"ae\u0301"));
    EXPECT_EQ(ReportTextLeft(QStringLiteral(u"\U0001F4DE1"), 1), QStringLiteral(u"\U0001F4DE"));
    EXPECT_EQ(ReportTextLeft(QStringLiteral(u"Não"), 5), QStringLiteral(u"Não"));
}

} // namespace
} // namespace rudavi
