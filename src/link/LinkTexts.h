#pragma once
// The language texts that the link shows, by (number, section index) of the language file. The main
// window passes its language-text holder through; tests give fixed texts.
#include <QString>

namespace rudavi {

// Section indexes of the language file used by the link.
constexpr int kLangGMss = 0;
constexpr int kLangLeGrava = 23;
constexpr int kLangRClick = 28;

class LinkTexts {
public:
    virtual ~LinkTexts() = default;
    virtual QString GetLangText(int number, int section) const = 0;
};

} // namespace rudavi
