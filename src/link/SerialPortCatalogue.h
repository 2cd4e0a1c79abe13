#pragma once
// The texts of the serial-port component come from the gettext catalogue "serialport"; its compiled
// translations live in the "locale" folder beside the program (locale/<language>/LC_MESSAGES/serialport.mo).
// The catalogue is bound on first use; tests and unusual installations may bind another folder first.
//
// The program chooses the catalogue's language itself, from the language of its settings, so that a
// port error reads in the language of the rest of the window whatever the system's locale is (under
// the "C" locale gettext would translate nothing at all). Until a language is chosen the texts follow
// the system's locale through dgettext. Usable from any thread; the language is chosen on the
// user-interface thread.
#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <unordered_map>

namespace rudavi {

inline constexpr const char* kSerialPortDomain = "serialport";

// The "locale" folder beside the running program.
QString DefaultSerialPortLocaleDir();

// Binds the catalogue to `localeDir` (a folder holding <language>/LC_MESSAGES/serialport.mo). A
// language already chosen is read again from the new folder.
void BindSerialPortCatalogue(const QString& localeDir);

// Chooses the language of the component's texts: "pt_BR" reads pt_BR/LC_MESSAGES/serialport.mo of
// the bound folder, or else pt/...; an empty name, a language without a catalogue or a catalogue that
// cannot be read leaves the English texts. False when no catalogue was taken (the texts are English).
bool SelectSerialPortLanguage(const QString& locale);
// Back to the system's locale (gettext's own choice), as before any language was chosen.
void FollowSystemSerialPortLanguage();

// The translation of an English text of the component, or the text itself when there is none.
QString SerialPortTr(const char* msgid);

// A compiled catalogue (.mo) as English text -> translation; the first form of a plural entry, no
// header entry. Nothing when the bytes are not a whole catalogue: every table and string is checked
// against the file's length before it is read.
using MoCatalogue = std::unordered_map<std::string, std::string>;
std::optional<MoCatalogue> ParseMoCatalogue(const QByteArray& bytes);

} // namespace rudavi
