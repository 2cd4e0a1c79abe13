/*
 * Converts between a language-file section index and its name through the LangSections table,
 * whose order fixes each index: LangSectionName bounds-checks the index before reading the table,
 * and LangSectionIndex scans the table for an exact match.
 */
#include "settings/LangSection.h"

namespace rudavi {

// The order must match the LangSection enumerators; the empty entry at 15 keeps the later indices
// in place.
const char* const LangSections[kLangSectionCount] = {
    "GMss",
    "IniCfgCores",
    "IniCfg",
    "Menu",
    "Teclas",
    "Relat",
    "Config",
    "PrgCfgPl",
    "PrgCfgTd",
    "PrgCfgTdBase",
    "PrgCfgTdCanais",
    "PrgCfgTf",
    "PrgCfgRg",
    "PrgCfgSp",
    "PrgCfgOp",
    "",
    "PrgCfgOr",
    "PrgCfgOrAd",
    "PrgCfgOrRe",
    "PrgCfgOrDu",
    "PrgCfgOrDc",
    "PrgCfgOrRc",
    "PrgStts",
    "LeGrava",
    "Men",
    "GravaFlash",
    "Senha",
    "Facilidades",
    "RClick",
    "DHora",
    "CConta",
    "Agenda",
    "Bilhetagem",
    "Modem",
    "Net",
    "CfgRede",
    "TrSenha",
    "ImpBil",
    "Range",
};

QString LangSectionName(int section) {
    if (section < 0 || section >= kLangSectionCount) return {};
    return QString::fromLatin1(LangSections[section]);
}

int LangSectionIndex(const QString& name) {
    // Without this check an empty name would match slot 15 and return 15.
    if (name.isEmpty()) return -1;
    for (int i = 0; i < kLangSectionCount; ++i) {
        // Case-sensitive, unlike the file reader's ASCII case-insensitive section match.
        if (name == QLatin1String(LangSections[i])) return i;
    }
    return -1;
}

} // namespace rudavi
