// ModemSettings: section [Modem] of "ini/rudavi.ini", the settings of the modem dialogue: the
// initialisation command, pulse or tone dialling, manual or automatic calling, the number, whether
// the modem answers and after how many rings. QtCore only; user-interface thread.
#pragma once

#include "settings/TIniFile.h"

#include <QString>

namespace rudavi {

struct ModemSettings {
    static constexpr const char* kDefaultInit = "ATB0X3M1L3S7=200S11=100&M0&K0";

    QString Ini = QString::fromLatin1(kDefaultInit); // sent after the reset
    int Tipo = 1;                                    // 0 = pulse dialling, otherwise tone
    int Trans = 0; // 0 = manual calling (off hook, no number), otherwise automatic (number dialled)
    QString Nro;   // number to dial
    int Recep = 1; // 0 = answering enabled (after Rings rings), otherwise disabled
    QString Rings; // rings before the modem answers

    bool ToneDialling() const { return Tipo != 0; }
    bool AutomaticCall() const { return Trans != 0; }
    bool AnswersCalls() const { return Recep == 0; }

    static ModemSettings Load(const TIniFile& file);
    // Writes "Ini", "Tipo", "Trans", "Nro", "Recep", "Rings" in this order, as one rewrite.
    void Store(TIniFile& file) const;
    // [Modem] "Recep" alone (default 1), as the hang-up reads it.
    static int ReadRecep(const TIniFile& file);
};

} // namespace rudavi
