// What the fuzz targets that run call capture share: a numbered model-72 image and the month names of
// the billing tables they store into.
#pragma once

#include "config/PabxConfig.h"

#include <QByteArray>
#include <QString>

namespace rudavi::fuzz {

inline QString MonthName(int month) {
    static const char* const kNames[] = {"Janeiro",  "Fevereiro", "Marco",    "Abril",
                                         "Maio",     "Junho",     "Julho",    "Agosto",
                                         "Setembro", "Outubro",   "Novembro", "Dezembro"};
    return QString::fromLatin1(kNames[month - 1]);
}

// Model 72 with slot s dialling number code s + 1: records name real extensions and empty slots alike.
inline const PabxConfig& Image() {
    static const PabxConfig config = [] {
        PabxConfig c;
        c.SetModelLimits(72);
        c.SetImageBytes(QByteArray(7312, '\0'));
        for (int s = 0; s < 168; ++s) c.ClearExtensionCode(s);
        for (int s = 0; s < c.ExtensionCount(); s += 2) c.SetExtensionCode(s + 1, s);
        return c;
    }();
    return config;
}

} // namespace rudavi::fuzz
