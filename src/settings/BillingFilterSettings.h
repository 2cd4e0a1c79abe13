// BillingFilterSettings: the remembered choices of the call-record number filter: section [Filtro]
// of "ini/rudavi.ini" and the local area code [CFG] "ddd". QtCore only; user-interface thread.
#pragma once

#include "settings/TIniFile.h"

#include <QString>
#include <array>

namespace rudavi {

struct BillingFilterSettings {
    static constexpr int kNumberCount = 6;
    static constexpr int kNumberLength = 11;  // a number pattern: digits and '*'
    static constexpr int kAreaCodeLength = 2; // the local area code: digits

    // "Op1".."Op5": group switched on (numbers, direction, origin, call type, order).
    std::array<bool, 5> Op{};
    // "Fil0".."Fil5": the numbers of the list in list order; empty past the end of the list.
    std::array<QString, kNumberCount> Fil;
    int loc = 0; // 1 local, 2 long distance, 0 none
    int dir = 0; // 1 incoming, 2 outgoing, 0 none
    int tip = 0; // 1 night service, 2 transfer, 3 trunk-to-trunk transfer, 4 private line, 5 not answered
    int or1 = 0; // 1 ascending, 2 descending, 0 none
    int or2 = 0; // 1 DATA, 2 DURACAO, 3 TEMPO, 0 none
    QString ddd; // [CFG] "ddd": the local area code

    // The numbers and the area code pass the same filters as the dialog's boxes (the file may have been
    // edited by hand, and the numbers end up inside the query's text).
    static BillingFilterSettings Load(const TIniFile& file);
    // Writes Op1..Op5, loc, dir, tip, or1, or2, Fil0..Fil5 in this order, as one rewrite. The area code
    // is written on its own (StoreAreaCode), only when the origin filter is used.
    void Store(TIniFile& file) const;
    static void StoreAreaCode(TIniFile& file, const QString& ddd);
};

// The number boxes' typing filters: they keep the characters a box takes and drop the rest, at most
// `maxLength` of them. A number pattern keeps digits and '*' (Jet's wildcard for any digits), so
// "12-34*" becomes "1234*"; an area code keeps digits. `caret`, when given, is a position in `text`
// and becomes the same place in the result (characters dropped before it move it left).
QString KeepNumberPattern(const QString& text, int maxLength, int* caret = nullptr);
QString KeepDigits(const QString& text, int maxLength, int* caret = nullptr);

} // namespace rudavi
