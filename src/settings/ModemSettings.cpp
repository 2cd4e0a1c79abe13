/*
 * Reads and writes the [Modem] keys through TIniFile. Load gives each missing key the same default
 * as the struct's member initialisers, so a file without [Modem] loads as a default-built
 * ModemSettings. Store puts all six writes inside one Update.
 */
#include "settings/ModemSettings.h"

#include "settings/IniDocument.h"

namespace rudavi {

namespace {
const QString kModem = QStringLiteral("Modem");
}

ModemSettings ModemSettings::Load(const TIniFile& file) {
    ModemSettings s;
    s.Ini = file.ReadString(kModem, QStringLiteral("Ini"), QString::fromLatin1(kDefaultInit));
    s.Tipo = file.ReadInteger(kModem, QStringLiteral("Tipo"), 1);
    s.Trans = file.ReadInteger(kModem, QStringLiteral("Trans"), 0);
    s.Nro = file.ReadString(kModem, QStringLiteral("Nro"), QString());
    s.Recep = file.ReadInteger(kModem, QStringLiteral("Recep"), 1);
    s.Rings = file.ReadString(kModem, QStringLiteral("Rings"), QString());
    return s;
}

void ModemSettings::Store(TIniFile& file) const {
    file.Update([this](IniDocument& doc) {
        doc.WriteString(kModem, QStringLiteral("Ini"), Ini);
        doc.WriteInteger(kModem, QStringLiteral("Tipo"), Tipo);
        doc.WriteInteger(kModem, QStringLiteral("Trans"), Trans);
        doc.WriteString(kModem, QStringLiteral("Nro"), Nro);
        doc.WriteInteger(kModem, QStringLiteral("Recep"), Recep);
        doc.WriteString(kModem, QStringLiteral("Rings"), Rings);
    });
}

// The default 1 matches Load: a file without "Recep" reads as answering disabled, since only 0
// enables it.
int ModemSettings::ReadRecep(const TIniFile& file) {
    return file.ReadInteger(kModem, QStringLiteral("Recep"), 1);
}

} // namespace rudavi
