// The 39 sections of a language file. Every caption and message of the program is the text of a
// numbered key in one of them; the enumerator's value is the section's fixed index, which callers pass
// to GetLangText. Index 15 is not used by this program; the slot stays so that the later indices keep
// their values.
//
// Texts are cited as GetLangText(<number>, LangSection::<Section>) with a literal number wherever that
// is possible: a test reads the sources and checks that the Portuguese file has every text so cited.
// Code that computes the number (a table, a loop) names its texts in a comment line of its own, which
// the same test reads, such as
//     // lang-texts: Teclas 0..36, GMss 1, 2
#pragma once

#include <QString>

namespace rudavi {

enum class LangSection : int {
    GMss = 0,
    IniCfgCores = 1,
    IniCfg = 2,
    Menu = 3,
    Teclas = 4,
    Relat = 5,
    Config = 6,
    PrgCfgPl = 7,
    PrgCfgTd = 8,
    PrgCfgTdBase = 9,
    PrgCfgTdCanais = 10,
    PrgCfgTf = 11,
    PrgCfgRg = 12,
    PrgCfgSp = 13,
    PrgCfgOp = 14,
    Unused15 = 15,
    PrgCfgOr = 16,
    PrgCfgOrAd = 17,
    PrgCfgOrRe = 18,
    PrgCfgOrDu = 19,
    PrgCfgOrDc = 20,
    PrgCfgOrRc = 21,
    PrgStts = 22,
    LeGrava = 23,
    Men = 24,
    GravaFlash = 25,
    Senha = 26,
    Facilidades = 27,
    RClick = 28,
    DHora = 29,
    CConta = 30,
    Agenda = 31,
    Bilhetagem = 32,
    Modem = 33,
    Net = 34,
    CfgRede = 35,
    TrSenha = 36,
    ImpBil = 37,
    Range = 38,
};

constexpr int kLangSectionCount = 39;

// LangSections: the section names by index; index 15 is the empty name.
extern const char* const LangSections[kLangSectionCount];

// The name of section index `section`, or the empty text outside 0..38.
QString LangSectionName(int section);
// The index of a section name (exact spelling), or -1.
int LangSectionIndex(const QString& name);

} // namespace rudavi
