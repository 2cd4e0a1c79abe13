// Language texts: the language list, the holder's lookups and the splash text.
#include "settings/LangText.h"
#include "settings/LanguageTexts.h"
#include "settings/TIniFile.h"
#include "support/CategoryLog.h"
#include "support/LangFilesFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>
#include <thread>

using namespace rudavi;

namespace {

using LangTextTest = test::LangFilesFixture;

TEST_F(LangTextTest, TextsAreLookedUpBySectionAndNumber) {
    Put("ini/lang.ini", "[Langs]\n0=Português\n1=English\n[LangFile]\n0=lang_por.ini\n1=lang_eng.ini\n");
    Put("ini/lang_por.ini", "[GMss]\n1=&Ok\n53=Converter?\n[gmss]\n2=&Cancelar\n[Range]\n0=Faixa\n[PrgStts]"
                            "\n6=Ramais do grupo\n");
    Put("ini/lang_eng.ini", "[GMss]\n1=&Ok (en)\n");
    LangText texts(folder_, 0);
    EXPECT_EQ(texts.GetLangText(1, LangSection::GMss), "&Ok");
    EXPECT_EQ(texts.GetLangText(2, LangSection::GMss),
              "&Cancelar"); // the section's name matches without case
    EXPECT_EQ(texts.GetLangText(0, LangSection::Range), "Faixa");
    EXPECT_EQ(texts.GetLangText(6, 22), "Ramais do grupo"); // by index: 22 is PrgStts
    EXPECT_EQ(texts.ConversionQuestion(), "Converter?");
    EXPECT_EQ(LangText::LanguageNames(folder_), QStringList({QString::fromUtf8("Português"), "English"}));

    texts.OpenLanguageFile(1); // the settings dialog picks another language: reopened in place
    EXPECT_EQ(texts.GetLangText(1, LangSection::GMss), "&Ok (en)");
    EXPECT_EQ(texts.ConversionQuestion(), "");
    EXPECT_TRUE(texts.FileName().endsWith("/ini/lang_eng.ini"));
}

TEST_F(LangTextTest, MissingFilesSectionsAndKeysGiveTheEmptyText) {
    LangText none(folder_, 0); // neither lang.ini nor a language file
    EXPECT_EQ(none.GetLangText(1, LangSection::GMss), "");
    EXPECT_TRUE(LangText::LanguageNames(folder_).isEmpty());

    Put("ini/lang_por.ini", "[GMss]\n1=&Ok\n");
    LangText texts(folder_, 0);
    EXPECT_EQ(texts.GetLangText(999, LangSection::GMss), ""); // missing key
    EXPECT_EQ(texts.GetLangText(1, LangSection::Menu), "");   // missing section
    EXPECT_EQ(texts.GetLangText(1, 15), "");                  // the unused slot
    EXPECT_EQ(texts.GetLangText(1, -1), "");                  // outside the table
    EXPECT_EQ(texts.GetLangText(1, 39), "");
}

// The main window makes its holder before the language is chosen, and opens the file at start in the
// folder as it is then: a damaged language file is read from its shipped copy.
TEST_F(LangTextTest, AHolderMadeBeforeTheLanguageIsEmptyUntilOpenedInTheFolderAsItIsThen) {
    Put("ini/lang_por.ini", "[GMss]\n1=danificado\n");
    Put("shipped/lang_por.ini", "[GMss]\n1=&Ok\n");
    LangText texts(folder_);
    EXPECT_FALSE(texts.IsOpen());
    EXPECT_EQ(texts.GetLangText(1, LangSection::GMss), "");
    EXPECT_EQ(texts.ConversionQuestion(), "");

    ProgramFolder folder = folder_;
    folder.ReadInstead(QStringLiteral("ini/lang_por.ini"),
                       folder_.FilePath(QStringLiteral("shipped/lang_por.ini")));
    texts.OpenLanguageFile(folder, 0);
    EXPECT_TRUE(texts.IsOpen());
    EXPECT_EQ(texts.GetLangText(1, LangSection::GMss), "&Ok");
}

TEST_F(LangTextTest, ALanguageWithoutAnEntryUsesThePortugueseFile) {
    Put("ini/lang.ini", "[LangFile]\n1=lang_eng.ini\n");
    Put("ini/lang_por.ini", "[GMss]\n1=por\n");
    Put("ini/lang_eng.ini", "[GMss]\n1=eng\n");
    for (const int number : {0, 7, -1}) {
        LangText texts(folder_, number);
        EXPECT_EQ(texts.GetLangText(1, LangSection::GMss), "por") << number;
        EXPECT_TRUE(texts.FileName().endsWith("/ini/lang_por.ini")) << number;
    }
}

// The locale that Qt's own texts and the serial port's messages follow comes with the language file.
TEST_F(LangTextTest, EachLanguageFileHasItsLocale) {
    Put("ini/lang.ini", "[LangFile]\n0=lang_por.ini\n1=lang_eng.ini\n2=lang_esp.ini\n3=LANG_POR.INI\n"
                        "[LangLocale]\nlang_esp.ini= es_AR \n");
    struct Case {
        const char* name;
        int number;
        const char* locale;
    } cases[] = {
        {"the Portuguese file without an entry is pt_BR", 0, "pt_BR"},
        {"a number without a file entry opens the Portuguese file", 9, "pt_BR"},
        {"a file without an entry has no locale", 1, ""},
        {"an entry is taken trimmed", 2, "es_AR"},
        {"the default file's name matches without case", 3, "pt_BR"},
    };
    for (const Case& c : cases) {
        LangText texts(folder_, c.number);
        EXPECT_EQ(texts.LocaleName(), c.locale) << c.name;
    }
    // A language change reopens the file and its locale with it.
    LangText texts(folder_, 2);
    texts.OpenLanguageFile(0);
    EXPECT_EQ(texts.LocaleName(), "pt_BR");

    // An entry names the locale of the Portuguese file too, as the shipped list does.
    Put("ini/lang.ini", "[LangFile]\n0=lang_por.ini\n[LangLocale]\nlang_por.ini=pt_PT\n");
    EXPECT_EQ(LangText(folder_, 0).LocaleName(), "pt_PT");
    // Without "ini/lang.ini" at all the texts come from the Portuguese file, and so does the locale.
    QFile::remove(folder_.FilePath("ini/lang.ini"));
    EXPECT_EQ(LangText(folder_, 0).LocaleName(), "pt_BR");
}

TEST_F(LangTextTest, TheSplashTextFollowsTheLanguageOfTheSettings) {
    Put("ini/lang.ini", "[LangFile]\n1=lang_eng.ini\n");
    Put("ini/lang_por.ini", "[GMss]\n7=Carregando...\n");
    Put("ini/lang_eng.ini", "[GMss]\n7=Loading...\n");
    EXPECT_EQ(ReadSplashText(folder_), "Carregando..."); // no settings file: language 0
    Put("ini/rudavi.ini", "[cfg]\nlanguage=1\n");
    EXPECT_EQ(ReadSplashText(folder_), "Loading...");
}

// The holder reads the file when it opens it and keeps the texts, looking at the file once per turn of
// the event loop: an edit on disk is seen at the first lookup after the turn. Readers of the same
// unchanged file share one copy of its texts.
TEST_F(LangTextTest, TheTextsAreSharedByTheirReadersAndFollowTheFileOnDisk) {
    Put("ini/lang_por.ini", "[GMss]\n1=&Ok\n7=Carregando...\n");
    EXPECT_EQ(ReadSplashText(folder_), "Carregando...");
    LangText texts(folder_, 0);
    LangText second(folder_, 0);
    ASSERT_NE(texts.Texts(), nullptr);
    EXPECT_EQ(texts.Texts(), second.Texts()); // one copy for both
    EXPECT_EQ(texts.Texts(), LanguageTexts::Read(texts.FileName()));

    // Edited on disk while both hold it: the lookups of the same turn of the event loop keep the texts
    // they looked at; the first lookup of each after the turn reads the file as it is now, and the two
    // share the new copy.
    Put("ini/lang_por.ini", "[GMss]\n1=&Sim\n7=Carregando...\n");
    EXPECT_EQ(texts.GetLangText(1, LangSection::GMss), "&Ok");
    QCoreApplication::processEvents();
    EXPECT_EQ(texts.GetLangText(1, LangSection::GMss), "&Sim");
    EXPECT_EQ(second.GetLangText(1, LangSection::GMss), "&Sim");
    EXPECT_EQ(texts.Texts(), second.Texts());
    const auto copy = texts.Texts();
    EXPECT_EQ(texts.GetLangText(7, LangSection::GMss), "Carregando...");
    EXPECT_EQ(texts.Texts(), copy); // an unchanged file is not read again

    // Removed: every lookup gives the empty text; put back, its texts return.
    QFile::remove(folder_.FilePath("ini/lang_por.ini"));
    QCoreApplication::processEvents();
    EXPECT_EQ(texts.GetLangText(1, LangSection::GMss), "");
    EXPECT_EQ(second.GetLangText(1, LangSection::GMss), "");
    Put("ini/lang_por.ini", "[GMss]\n1=&Voltou\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(texts.GetLangText(1, LangSection::GMss), "&Voltou");
    texts.OpenLanguageFile(0);
    EXPECT_EQ(texts.GetLangText(1, LangSection::GMss), "&Voltou");
}

// A holder used where no event loop turns (another thread) looks at the file at every lookup.
TEST_F(LangTextTest, WithoutAnEventLoopEveryLookupLooksAtTheFile) {
    Put("ini/lang_por.ini", "[GMss]\n1=&Ok\n");
    QString before, after;
    std::thread worker([&] {
        LangText texts(folder_, 0);
        before = texts.GetLangText(1, LangSection::GMss);
        Put("ini/lang_por.ini", "[GMss]\n1=&Sim\n");
        after = texts.GetLangText(1, LangSection::GMss);
    });
    worker.join();
    EXPECT_EQ(before, "&Ok");
    EXPECT_EQ(after, "&Sim");
}

// The texts in memory are what the settings-file reader gives for the same file, key by key.
TEST_F(LangTextTest, TheTextsInMemoryAreThoseTheFileReaderGives) {
    struct Case {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"plain", "[GMss]\n1=&Ok\n2=Cancelar\n[Menu]\n0=&Arquivo\n"},
        {"a repeated key gives its first value", "[GMss]\n1=first\n1=second\n"},
        {"sections differing in case are one", "[GMss]\n1=a\n[gmss]\n2=b\n[GMSS]\n1=c\n"},
        {"keys not written in decimal are not texts", "[GMss]\n07=zero seven\n+8=plus\n 9 = blanks \n10\n"},
        {"quotes, blanks and line ends", "[GMss]\r\n1=\"quoted\"\r\n2=  spaced  \r\n3=\r\n"},
        {"a NUL byte and an unclosed section", QByteArray("[GMss]\n1=a\0b\n[Menu\n2=kept\n", 27)},
        {"Windows-1252 bytes", "[GMss]\n1=Op\xe7\xe3o\n"},
        {"a key before any section and an unknown section", "1=none\n[Outra]\n1=x\n[Range]\n-1=minus\n"},
        {"negative and large numbers", "[Range]\n-1=minus\n2147483647=max\n2147483648=over\n"},
        {"a mark of UTF-8 at the start", "\xEF\xBB\xBF[GMss]\n1=marked\n"},
        {"blanks inside names and around sections",
         " [ GMss ] rest\n\t1 =\t\"a\"\t\n[ ]\n2=none\n[Menu]\n3 x=y\n"},
        {"comments, lines without a value and empty keys",
         "[GMss]\n;1=c\n#2=d\n  ;3=e\n=4\n5\n7==x\n8=a;b\n"},
        {"quotes that do not pair", "[GMss]\n1=\"\n2=\"a\n3=a\"\n7=\"\"\n8=\" \"\n"},
        {"line ends of every kind", "[GMss]\r1=cr\r\r\n2=crlf\n\r3=lfcr\n[Menu]\r\n0=m"},
        {"a section closed only on a later line", "[GMss]\n1=a\n[Menu\n]\n2=b\n[Range]]\n0=r\n"},
        {"NUL bytes in names", QByteArray("[GMss]\n\0\x31=a\n2\0=b\n[GM\0ss]\n3=c\n", 30)},
    };
    for (const Case& c : cases) {
        Put("ini/lang_por.ini", c.file);
        const LangText texts(folder_, 0);
        const TIniFile reader(folder_.FilePath("ini/lang_por.ini"));
        for (int section = -1; section <= kLangSectionCount; ++section) {
            for (const int number : {-1, 0, 1, 2, 3, 7, 8, 9, 10, 2147483647}) {
                const QString expected =
                    section >= 0 && section < kLangSectionCount && section != 15
                        ? reader.ReadString(LangSectionName(section), QString::number(number), "")
                        : QString();
                EXPECT_EQ(texts.GetLangText(number, section), expected)
                    << c.name << ": section " << section << ", number " << number;
            }
        }
    }
}

// The same, for files put together from the pieces that reading can trip on.
TEST_F(LangTextTest, TheTextsInMemoryAreThoseTheFileReaderGivesForAnyMixOfPieces) {
    const QByteArray pieces[] = {"[GMss]",
                                 "[ gmss ]",
                                 "[Menu",
                                 "[]",
                                 "[Range]",
                                 "]",
                                 "1=a",
                                 " 2 = b ",
                                 "3=\"q\"",
                                 "=x",
                                 "7",
                                 ";c",
                                 "#c",
                                 "\r\n",
                                 "\n",
                                 "\n",
                                 "\r",
                                 "\t",
                                 QByteArray(1, '\0'),
                                 "\xEF\xBB\xBF",
                                 "\"",
                                 "8=\"",
                                 "07=x",
                                 "-1=m",
                                 "\xE7",
                                 "\xC3\xA7",
                                 "==",
                                 "9"};
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int round = 0; round < 300; ++round) {
        QByteArray file;
        const int count = 1 + next() % 24;
        for (int i = 0; i < count; ++i) file += pieces[next() % std::size(pieces)];
        Put("ini/lang_por.ini", file);
        const LangText texts(folder_, 0);
        const TIniFile reader(folder_.FilePath("ini/lang_por.ini"));
        bool anyKey = false;
        for (const QString& section : reader.ReadSections())
            anyKey = anyKey || !reader.ReadSection(section).isEmpty();
        EXPECT_EQ(texts.Texts()->HoldsAnyKey(), anyKey) << file.toHex().constData();
        for (const int section : {0, 3, 38}) {
            for (const int number : {-1, 1, 2, 3, 7, 8, 9}) {
                EXPECT_EQ(texts.GetLangText(number, section),
                          reader.ReadString(LangSectionName(section), QString::number(number), ""))
                    << file.toHex().constData() << ": section " << section << ", number " << number;
            }
        }
    }
}

TEST(LangSectionTest, TheTableHasTheFixedIndices) {
    EXPECT_EQ(LangSectionName(0), "GMss");
    EXPECT_EQ(LangSectionName(static_cast<int>(LangSection::Menu)), "Menu");
    EXPECT_EQ(LangSectionName(15), "");
    EXPECT_EQ(LangSectionName(16), "PrgCfgOr");
    EXPECT_EQ(LangSectionName(33), "Modem");
    EXPECT_EQ(LangSectionName(38), "Range");
    EXPECT_EQ(LangSectionIndex("TrSenha"), 36);
    EXPECT_EQ(LangSectionIndex(""), -1);
    EXPECT_EQ(LangSectionIndex("Nada"), -1);
}

} // namespace

// An installation keeps its own language file across versions: the texts added since are missing from it.
// Each key it lacks is the shipped copy's text, its own texts stay as the user wrote them, and each missing
// key is logged once, when the file is read, whatever the number of lookups and holders; the same when the
// file is read again while the program runs.
class OlderLanguageFileTest : public LangTextTest {
protected:
    void SetUp() override {
        folder_.SetShippedDir(folder_.FilePath("shipped"));
        Put("shipped/ini/lang_por.ini", "[GMss]\n1=&Ok\n7=Carregando...\n63=Idioma:\n"
                                        "[Relat]\n137=Antigo\n138=Novo 138\n145=Novo 145\n"
                                        "[Config]\n86=Antigo\n87=Novo 87\n");
    }
    // The lines of the texts' log that name `key` ("[Relat] 138").
    static int LinesNaming(const test::CategoryLog& log, const QString& key) {
        int n = 0;
        for (const QString& line : log.Lines())
            if (line.contains(" lacks " + key + ";")) ++n;
        return n;
    }
};

TEST_F(OlderLanguageFileTest, EachMissingKeyIsTheShippedTextAndIsLoggedOnce) {
    // The installation's file: older (no Relat 138 and 145, no Config 87) and reworded by the user.
    Put("ini/lang_por.ini", "[GMss]\n1=&Certo\n7=Carregando...\n63=Língua:\n"
                            "[Relat]\n137=Meu antigo\n[Config]\n86=Meu antigo\n");
    const test::CategoryLog log("rudavi.language.texts");
    LangText texts(folder_, 0);
    struct Case {
        int number;
        LangSection section;
        const char* text;
    } cases[] = {
        {1, LangSection::GMss, "&Certo"},        {63, LangSection::GMss, "Língua:"},
        {137, LangSection::Relat, "Meu antigo"}, {138, LangSection::Relat, "Novo 138"},
        {145, LangSection::Relat, "Novo 145"},   {86, LangSection::Config, "Meu antigo"},
        {87, LangSection::Config, "Novo 87"},    {999, LangSection::Relat, ""}, // in neither file
    };
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(texts.GetLangText(c.number, c.section), QString::fromUtf8(c.text))
                << c.number << " " << LangSections[int(c.section)];
    EXPECT_EQ(log.Lines().size(), 3) << log.Lines().join('\n').toStdString();
    for (const char* key : {"[Relat] 138", "[Relat] 145", "[Config] 87"}) {
        EXPECT_EQ(LinesNaming(log, key), 1) << key;
        EXPECT_TRUE(log.Lines().join('\n').contains(texts.FileName())) << key;
    }
    // Another holder of the same file, and the file opened again: nothing more to say.
    LangText second(folder_, 0);
    EXPECT_EQ(second.GetLangText(87, LangSection::Config), "Novo 87");
    texts.OpenLanguageFile(0);
    EXPECT_EQ(texts.GetLangText(138, LangSection::Relat), "Novo 138");
    EXPECT_EQ(log.Lines().size(), 3) << log.Lines().join('\n').toStdString();

    // The splash text of a file without it is the shipped one.
    Put("ini/lang_por.ini", "[GMss]\n1=&Certo\n");
    EXPECT_EQ(ReadSplashText(folder_), "Carregando...");
}

TEST_F(OlderLanguageFileTest, AFileReadAgainWhileRunningHasTheShippedTextForWhatItLacks) {
    QByteArray whole = "[GMss]\n1=&Certo\n7=Carregando...\n63=Idioma:\n"
                       "[Relat]\n137=Antigo\n138=Meu 138\n145=Novo 145\n[Config]\n86=Antigo\n87=Meu 87\n";
    Put("ini/lang_por.ini", whole);
    const test::CategoryLog log("rudavi.language.texts");
    LangText texts(folder_, 0);
    EXPECT_EQ(texts.GetLangText(138, LangSection::Relat), "Meu 138");
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join('\n').toStdString();

    // The older file put in place while the program runs.
    Put("ini/lang_por.ini", "[GMss]\n1=&Certo\n7=Carregando...\n63=Idioma:\n[Relat]\n137=Antigo\n"
                            "[Config]\n86=Antigo\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(texts.GetLangText(1, LangSection::GMss), "&Certo");
    EXPECT_EQ(texts.GetLangText(138, LangSection::Relat), "Novo 138");
    EXPECT_EQ(texts.GetLangText(145, LangSection::Relat), "Novo 145");
    EXPECT_EQ(texts.GetLangText(87, LangSection::Config), "Novo 87");
    EXPECT_EQ(log.Lines().size(), 3) << log.Lines().join('\n').toStdString();

    // Edited again, still without them, and without one more: only the new one is logged.
    Put("ini/lang_por.ini", "[GMss]\n1=&Sim\n7=Carregando...\n[Relat]\n137=Antigo\n[Config]\n86=Antigo\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(texts.GetLangText(1, LangSection::GMss), "&Sim");
    EXPECT_EQ(texts.GetLangText(63, LangSection::GMss), "Idioma:");
    EXPECT_EQ(texts.GetLangText(87, LangSection::Config), "Novo 87");
    EXPECT_EQ(log.Lines().size(), 4) << log.Lines().join('\n').toStdString();
    EXPECT_EQ(LinesNaming(log, "[GMss] 63"), 1);
    for (const char* key : {"[Relat] 138", "[Relat] 145", "[Config] 87"}) EXPECT_EQ(LinesNaming(log, key), 1);

    // Removed while running: the shipped texts, said in one line.
    QFile::remove(folder_.FilePath("ini/lang_por.ini"));
    QCoreApplication::processEvents();
    EXPECT_EQ(texts.GetLangText(1, LangSection::GMss), "&Ok");
    EXPECT_EQ(log.Lines().size(), 5) << log.Lines().join('\n').toStdString();
    EXPECT_TRUE(log.Lines().last().contains("holds no text")) << log.Lines().last().toStdString();
}
