// The table writers, byte for byte: titles, column heads, row labels, cells, line ends and the empty
// line after every block, over a synthetic image and texts that name their own keys.
#include "report/ReportWriters.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace rudavi {
namespace {

using test::BlankConfig;
using test::CapturedReport;
using test::KeyTexts;

QByteArray Join(std::initializer_list<const char*> pieces) {
    QByteArray out;
    for (const char* piece : pieces) out += piece; // the source is UTF-8, as the report
    return out;
}

constexpr char kHead0[] = "        00     01     02     03     04     05     06     07     08     09\r\n";
constexpr char kHead1[] = "        01     02     03     04     05     06     07     08     09     10\r\n";

TEST(ReportHeaders, PutTheDigitsOfColumnKAtTheCentreOfItsCell) {
    EXPECT_STREQ(kReportHeaderZeroBased, kHead0);
    EXPECT_STREQ(kReportHeaderOneBased, kHead1);
    const QString zero = QString::fromLatin1(kReportHeaderZeroBased);
    const QString one = QString::fromLatin1(kReportHeaderOneBased);
    ASSERT_EQ(zero.size(), 75);
    ASSERT_EQ(one.size(), 75);
    for (int k = 0; k < 10; ++k) {
        // Counting from 1: the label takes 1-6, cell k 7 + 7k .. 12 + 7k, its digits 9 + 7k and 10 + 7k.
        EXPECT_EQ(zero.mid(8 + 7 * k, 2), QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(one.mid(8 + 7 * k, 2), QStringLiteral("%1").arg(k + 1, 2, 10, QLatin1Char('0')));
    }
}

TEST(WriteReportText, WritesExactlyTheText) {
    CapturedReport report;
    WriteReportText(report.Sink(), QStringLiteral("Relat#0\r\n\r\n"));
    WriteReportText(report.Sink(), QString());
    WriteReportText(report.Sink(), QStringLiteral(u"Não"));
    EXPECT_EQ(report.Bytes(), Join({"Relat#0\r\n\r\n", "Não"}));
    CapturedReport empty;
    WriteReportText(empty.Sink(), QString());
    EXPECT_TRUE(empty.Bytes().isEmpty());
}

class WritersTest : public ::testing::Test {
protected:
    void UseModel(int model) { config_ = BlankConfig(model); }

    PabxConfig config_ = BlankConfig(130);
    ReportContext window_{config_, KeyTexts()};
    CapturedReport report_;
};

TEST_F(WritersTest, Table10ZeroBasedWithElevenValues) {
    // Id 22 shows the number of the code equal to the index: 9, 200, 201, ...
    WriteTable10(window_, report_.Sink(), false, QStringLiteral("Relat#25"), 11, 22);
    EXPECT_EQ(report_.Bytes(),
              Join({"Relat#25\r\n", kHead0,
                    "  000   9     200    201    202    203    204    205    206    207    208   \r\n",
                    "  010  209   \r\n", "\r\n"}));
}

TEST_F(WritersTest, Table10OneBasedWithTheTrunksOfAModel) {
    // Trunk 1 (index 0) and trunk 11 (index 10) in trunk group 1 and 10, trunk 64 in group 6.
    config_.SetTrunkAssociatedGroup(0, 1);
    config_.SetTrunkAssociatedGroup(10, 10);
    config_.SetTrunkAssociatedGroup(63, 6);
    WriteTable10(window_, report_.Sink(), true, QStringLiteral("Relat#5"), config_.TrunkCount(), 4);
    EXPECT_EQ(report_.Bytes(),
              Join({"Relat#5\r\n", kHead1,
                    "  000   1      0      0      0      0      0      0      0      0      0    \r\n",
                    "  010   10     0      0      0      0      0      0      0      0      0    \r\n",
                    "  020   0      0      0      0      0      0      0      0      0      0    \r\n",
                    "  030   0      0      0      0      0      0      0      0      0      0    \r\n",
                    "  040   0      0      0      0      0      0      0      0      0      0    \r\n",
                    "  050   0      0      0      0      0      0      0      0      0      0    \r\n",
                    "  060   0      0      0      6    \r\n", "\r\n"}));
    // The labels count from 0 while the head counts from 01: trunk 1 stands under 01 in row 000 and
    // trunk 11 under 01 in row 010.
    const QList<QByteArray> lines = report_.Bytes().split('\n');
    EXPECT_EQ(lines[1].mid(8, 2), "01");
    EXPECT_EQ(lines[2].mid(8, 1), "1");
    EXPECT_EQ(lines[3].mid(8, 2), "10");
}

TEST_F(WritersTest, Table10WithNoValues) {
    WriteTable10(window_, report_.Sink(), true, QStringLiteral("Relat#1"), 0, 0);
    EXPECT_EQ(report_.Bytes(), Join({"Relat#1\r\n", kHead1, "\r\n"}));
}

TEST_F(WritersTest, ALongValuePushesTheRestOfItsRow) {
    // Trunk enabled shows "Config#0" (8 characters): every cell is that long.
    WriteTable10(window_, report_.Sink(), false, QStringLiteral("T"), 3, 0);
    EXPECT_EQ(report_.Bytes(), Join({"T\r\n", kHead0, "  000 Config#0 Config#0 Config#0 \r\n", "\r\n"}));
}

TEST_F(WritersTest, CountsStayWithinAByte) {
    // The exchange's indexes are bytes: a count above 255 writes the 255 entries there are.
    CapturedReport limited;
    WriteTable10(window_, report_.Sink(), false, QStringLiteral("T"), 300, 22);
    WriteTable10(window_, limited.Sink(), false, QStringLiteral("T"), 255, 22);
    EXPECT_EQ(report_.Bytes(), limited.Bytes());
    EXPECT_TRUE(report_.Bytes().contains("  250  449    450    451    452    453   \r\n"));
    CapturedReport negative;
    WriteTable10(window_, negative.Sink(), false, QStringLiteral("T"), -4, 22);
    EXPECT_EQ(negative.Bytes(), Join({"T\r\n", kHead0, "\r\n"}));
}

TEST_F(WritersTest, ExtensionTableByDialledNumber) {
    // The plan dials internal first digit 2 as 5 (and 5 as 2): the rows of 200..299 read 500..590.
    config_.SetFirstDigitMap(QStringLiteral("1 5 3 4 2 6 7 8 9 0 "));
    const struct {
        int slot, code, group;
    } extensions[] = {{0, 0, 3}, {1, 1, 4}, {5, 15, 7}, {9, 200, 14}, {2, 10, 15}};
    for (const auto& e : extensions) {
        config_.SetExtensionCode(e.code, e.slot);
        config_.SetExtensionGroup(e.slot, e.group);
    }
    config_.SetExtensionGroup(3, 9); // a slot without a number shows nowhere
    config_.RebuildCodeIndex();
    WriteExtensionTable(window_, report_.Sink(), QStringLiteral("Relat#24"), 201, 21);
    EXPECT_EQ(report_.Bytes(),
              Join({"Relat#24\r\n",
                    kHead0,
                    "  000                                                                  3    \r\n",
                    "  500   4    ------ ------ ------ ------ ------ ------ ------ ------  ---   \r\n",
                    "  510 ------ ------ ------ ------   7    ------ ------ ------ ------ ------ \r\n",
                    "  520 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  530 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  540 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  550 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  560 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  570 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  580 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  590 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  300 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  310 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  320 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  330 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  340 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  350 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  360 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  370 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  380 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
                    "  390 ------ ------ ------ ------ ------ ------ ------ ------ ------   14   \r\n",
                    "\r\n"}));
    // Number 9 stands alone in column 09 of row 000: its cell starts where cell 9 starts.
    const QList<QByteArray> lines = report_.Bytes().split('\n');
    EXPECT_EQ(lines[2].indexOf('3'), lines[1].indexOf("09"));
}

TEST_F(WritersTest, ExtensionTableOfTheSlotEqualToItsCode) {
    // Id 22 takes the slot as a number code: the table shows which code each extension's slot has.
    config_.SetExtensionCode(12, 0); // number 211 is slot 0, which id 22 shows as code 0: "9"
    config_.RebuildCodeIndex();
    WriteExtensionTable(window_, report_.Sink(), QStringLiteral("Relat#25"), 21, 22);
    EXPECT_EQ(
        report_.Bytes(),
        Join({"Relat#25\r\n", kHead0,
              "  000                                                                ------ \r\n",
              "  200 ------ ------ ------ ------ ------ ------ ------ ------ ------ ------ \r\n",
              "  210 ------   9    ------ ------ ------ ------ ------ ------ ------ ------ \r\n", "\r\n"}));
}

TEST_F(WritersTest, NumberedListAlwaysHasTenLines) {
    config_.SetGroupAgendaNumber(3, 0, QStringLiteral("0123"));
    config_.SetGroupAgendaNumber(3, 9, QStringLiteral("55512345678"));
    // Entry n is numbered n, as the groups editor lists it.
    const QByteArray expected = Join({"Relat#46 3:\r\n", "  00-  0123 \r\n", "  01-   \r\n", "  02-   \r\n",
                                      "  03-   \r\n", "  04-   \r\n", "  05-   \r\n", "  06-   \r\n",
                                      "  07-   \r\n", "  08-   \r\n", "  09-  55512345678 \r\n", "\r\n"});
    for (int count : {0, 3, 10, 15, 255}) {
        CapturedReport report;
        WriteNumberedList(window_, report.Sink(), QStringLiteral("Relat#46 3:"), count, 75 + 3);
        EXPECT_EQ(report.Bytes(), expected) << count;
    }
}

TEST_F(WritersTest, EmptyListWritesNothing) {
    WriteEmptyList(window_, report_.Sink(), QStringLiteral("Relat#123 3:"), 3);
    EXPECT_TRUE(report_.Bytes().isEmpty());
}

// Group 2 with a call-distribution record and four services of every kind.
void FillGroupTwo(PabxConfig& config) {
    config.SetExtensionCode(6, 3); // slot 3 dials 205
    config.RebuildCodeIndex();
    config.SetDacGroupMode(2, 0, 2);
    config.SetDacGroupSupervisor(2, 0, 3);
    config.SetDacGroupMessage(2, 0, 50);
    config.SetDacGroupNightMessage(2, 0, 51);
    config.SetDacGroupPreAnswerMessage(2, 0, 52);
    config.SetDacGroupInstitutionalMessage(2, 0, 97);
    config.SetDacGroupGeneralKey(2, 0, 7);
    config.SetDacGroupPriority(2, 0, 3);
    config.SetDacGroupWaitTime(2, 0, 20);
    config.SetDacGroupDefaultPa(2, 0, 1);
    config.SetDacGroupFaxDetection(2, 0, 0);
    const struct {
        int number, message, digits, priority;
    } services[] = {{1, 60, 4, 1}, {201 + 3, 61, 12, 0}, {255, 255, 255, 0}, {0, 62, 1, 1}};
    for (int j = 0; j < 4; ++j) {
        config.SetDacGroupServiceNumber(2, j, services[j].number);
        config.SetDacGroupServiceMessage(2, j, services[j].message);
        config.SetDacGroupServiceDigits(2, j, services[j].digits);
        config.SetDacGroupServicePriority(2, j, services[j].priority);
    }
}

// The four service blocks of group 2 with the texts of KeyTexts(): the left column is cut at 20 and
// 22 characters (the literal label holds two accented letters), the right one starts at 36.
const char* const kGroupTwoServices[] = {
    "Relat#124 01:\r\n",
    "PrgCfgSp#17: Ramal 2               PrgCfgSp#20: 60\r\n",
    "Dígito de Código: 4                PrgCfgSp#18: Config#8\r\n",
    "Relat#124 02:\r\n",
    "PrgCfgSp#17: Feixe 3               PrgCfgSp#20: 61\r\n",
    "Dígito de Código: 12               PrgCfgSp#18: Config#7\r\n",
    "Relat#124 03:\r\n",
    "PrgCfgSp#17: ------                PrgCfgSp#20: ------\r\n",
    "Dígito de Código: ----             PrgCfgSp#18: Config#7\r\n",
    "Relat#124 04:\r\n",
    "PrgCfgSp#17: Ramal 9               PrgCfgSp#20: 62\r\n",
    "Dígito de Código: 1                PrgCfgSp#18: Config#8\r\n",
};

QByteArray GroupTwoServices() {
    QByteArray out;
    for (const char* line : kGroupTwoServices) out += line;
    return out;
}

TEST_F(WritersTest, GroupCodesOnTheModel130) {
    FillGroupTwo(config_);
    WriteGroupCodesTable(window_, report_.Sink(), QStringLiteral("Relat#47 3:"), 15, 2);
    EXPECT_EQ(report_.Bytes(), Join({"Relat#47 3:\r\n", "PrgCfgOp#12: 2\r\n", "Relat#42 205\r\n",
                                     "PrgCfgSp#8: 50\r\n", "PrgCfgSp#9: 51\r\n", "PrgCfgSp#10: 52\r\n",
                                     "PrgCfgSp#12: Ramal 206\r\n", "PrgCfgSp#2: 3\r\n", "PrgCfgSp#15: 20\r\n",
                                     "PrgCfgSp#3: Config#7\r\n", "PrgCfgSp#6: Config#8\r\n"}) +
                                   GroupTwoServices() + "\r\n");
}

TEST_F(WritersTest, GroupCodesOnTheModel200ShowTheInstitutionalMessage) {
    UseModel(200);
    FillGroupTwo(config_);
    WriteGroupCodesTable(window_, report_.Sink(), QStringLiteral("Relat#47 3:"), 15, 2);
    EXPECT_EQ(report_.Bytes(),
              Join({"Relat#47 3:\r\n", "PrgCfgOp#12: 2\r\n", "Relat#42 205\r\n", "PrgCfgSp#8: 50\r\n",
                    "PrgCfgSp#9: 51\r\n", "PrgCfgSp#10: 52\r\n", "PrgCfgSp#11: 97\r\n",
                    "PrgCfgSp#12: Ramal 206\r\n", "PrgCfgSp#2: 3\r\n", "PrgCfgSp#15: 20\r\n",
                    "PrgCfgSp#3: Config#7\r\n", "PrgCfgSp#6: Config#8\r\n"}) +
                  GroupTwoServices() + "\r\n");
}

TEST_F(WritersTest, GroupCodesOnTheModel72WriteNothing) {
    UseModel(72);
    FillGroupTwo(config_);
    WriteGroupCodesTable(window_, report_.Sink(), QStringLiteral("Relat#47 3:"), 15, 2);
    EXPECT_TRUE(report_.Bytes().isEmpty());
}

TEST_F(WritersTest, AGroupWithoutCallDistributionShowsNoneOfItsBytes) {
    // Group 2's record holds services, but its mode byte is 255: the probe fails and every value is
    // read at the index 255 (services at 240..243), which no record answers.
    FillGroupTwo(config_);
    config_.SetDacGroupMode(2, 0, 255);
    WriteGroupCodesTable(window_, report_.Sink(), QStringLiteral("G"), 15, 2);
    QByteArray services;
    for (int j = 1; j <= 4; ++j)
        services += "Relat#124 0" + QByteArray::number(j) +
                    ":\r\n"
                    "PrgCfgSp#17: ------                PrgCfgSp#20: ------\r\n"
                    "Dígito de Código: ----             PrgCfgSp#18: ------\r\n";
    EXPECT_EQ(report_.Bytes(),
              Join({"G\r\n", "PrgCfgOp#12: ---\r\n", "Relat#42 ---\r\n", "PrgCfgSp#8: ------\r\n",
                    "PrgCfgSp#9: ------\r\n", "PrgCfgSp#10: ------\r\n", "PrgCfgSp#12: ------\r\n",
                    "PrgCfgSp#2: ------\r\n", "PrgCfgSp#15: ------\r\n", "PrgCfgSp#3: ------\r\n",
                    "PrgCfgSp#6: ------\r\n"}) +
                  services + "\r\n");
    // Groups past the records fail the probe the same way.
    CapturedReport past;
    WriteGroupCodesTable(window_, past.Sink(), QStringLiteral("G"), 15, 15);
    EXPECT_EQ(past.Bytes(), report_.Bytes());
}

TEST_F(WritersTest, GroupCodesCutByCharactersWithAccentedLabels) {
    FillGroupTwo(config_);
    const ReportContext portuguese(config_,
                                   KeyTexts({{{LangSection::PrgCfgSp, 17}, QStringLiteral(u"Número")},
                                             {{LangSection::PrgCfgSp, 18}, QStringLiteral(u"Prioridade")},
                                             {{LangSection::PrgCfgSp, 20}, QStringLiteral(u"Mensagem")},
                                             {{LangSection::Relat, 124}, QStringLiteral(u"Serviço")}}));
    WriteGroupCodesTable(portuguese, report_.Sink(), QStringLiteral("G"), 15, 2);
    const QByteArray bytes = report_.Bytes();
    // "Número: Ramal 200   " fills its 20 characters (22 bytes): the second column starts at 36.
    EXPECT_TRUE(bytes.contains("Serviço 01:\r\n"
                               "Número: Ramal 200                  Mensagem: 60\r\n"
                               "Dígito de Código: 4                Prioridade: Config#8\r\n"))
        << bytes.toStdString();
    // A label too long for its column is cut after 20 characters, between whole letters.
    const ReportContext longLabel(
        config_, KeyTexts({{{LangSection::PrgCfgSp, 17}, QStringLiteral(u"Número do serviço")}}));
    CapturedReport cut;
    WriteGroupCodesTable(longLabel, cut.Sink(), QStringLiteral("G"), 15, 2);
    EXPECT_TRUE(cut.Bytes().contains("\r\nNúmero do serviço: R               PrgCfgSp#20: 60\r\n"))
        << cut.Bytes().toStdString();
    // The same label with its accents written as combining marks is as wide, and cut at the same letter.
    const ReportContext decomposed(
        config_, KeyTexts({{{LangSection::PrgCfgSp, 17}, QStringLiteral(u"Nu\u0301mero do servic\u0327o")}}));
    CapturedReport combining;
    WriteGroupCodesTable(decomposed, combining.Sink(), QStringLiteral("G"), 15, 2);
    EXPECT_TRUE(
        combining.Bytes().contains(QStringLiteral(u"\r\nNu\u0301mero do servic\u0327o: R               "
                                                  u"PrgCfgSp#20: 60\r\n")
                                       .toUtf8()))
        << combining.Bytes().toStdString();
}

} // namespace
} // namespace rudavi
