// Language texts: the language list, the holder's lookups and the splash text.
#include "settings/LangText.h"
#include "support/LangFilesFixture.h"

#include <gtest/gtest.h>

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

TEST_F(LangTextTest, TheSplashTextFollowsTheLanguageOfTheSettings) {
    Put("ini/lang.ini", "[LangFile]\n1=lang_eng.ini\n");
    Put("ini/lang_por.ini", "[GMss]\n7=Carregando...\n");
    Put("ini/lang_eng.ini", "[GMss]\n7=Loading...\n");
    EXPECT_EQ(ReadSplashText(folder_), "Carregando..."); // no settings file: language 0
    Put("ini/rudavi.ini", "[cfg]\nlanguage=1\n");
    EXPECT_EQ(ReadSplashText(folder_), "Loading...");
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
