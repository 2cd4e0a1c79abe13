#pragma once
// The texts of the serial-port component come from the gettext catalogue "serialport"; its compiled
// translations live in the "locale" folder beside the program (locale/<language>/LC_MESSAGES/serialport.mo).
// The catalogue is bound on first use; tests and unusual installations may bind another folder first.
#include <QString>

namespace rudavi {

inline constexpr const char* kSerialPortDomain = "serialport";

// The "locale" folder beside the running program.
QString DefaultSerialPortLocaleDir();

// Binds the catalogue to `localeDir` (a folder holding <language>/LC_MESSAGES/serialport.mo).
void BindSerialPortCatalogue(const QString& localeDir);

// The translation of an English text of the component, or the text itself when there is none.
QString SerialPortTr(const char* msgid);

} // namespace rudavi
