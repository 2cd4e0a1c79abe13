// The checks of the files the program reads at start that go beyond "is it there": a settings file
// that cannot be read or holds something that is no settings file at all (a copy of another file,
// binary bytes), and language files that lack what the program needs. Each start-up message built
// from them names the file and says what to do. QtCore only; user-interface thread.
#pragma once

#include "settings/ProgramFolder.h"

#include <QString>

namespace rudavi {

class LanguageTexts;

enum class SettingsFileState {
    Missing,    // a new station: the settings dialog asks for the settings
    Readable,   // a settings file (what it holds is read with defaults for what is missing)
    Unreadable, // there, but it cannot be read (permissions, a folder of that name)
    Damaged,    // readable, but not a settings file: a NUL byte, or a line that is neither blank, a
                // comment, a [section] nor a key=value line
};

SettingsFileState InspectSettingsFile(const QString& path);

// The language files are held against the copies the installation ships (data/ini beside the
// program, ProgramFolder::ShippedDir()): a file of the folder that the program cannot use is damaged,
// and the program speaks from the shipped copy instead. A language file that lacks some texts of its
// copy (one kept from an older version) is not damaged: its holder takes those from the copy. A file
// the same as its copy byte for byte is not parsed again.

// The shipped copy a language file of the folder ("ini/lang.ini", "ini/lang_por.ini") is held
// against: the one of the same name, else, for a language file the installation does not ship, the
// shipped Portuguese file (every language file must hold every text). Empty when there is none.
QString ShippedLanguageCopy(const ProgramFolder& folder, const QString& relative);

// "ini/lang.ini" can be read and is its shipped copy, or is a settings file that offers a language at
// all ([Langs]) and whose languages' files are in the folder's "ini" (the file a [LangFile] entry names,
// lang_por.ini for a language without one).
bool LanguageListUsable(const ProgramFolder& folder, const QString& shippedCopy);

// The language file read into `texts` is a settings file holding some text of its shipped copy
// (without one: some text at all). A missing or unreadable file holds none.
bool LanguageFileUsable(const LanguageTexts& texts, const QString& shippedCopy);

// What the program says when a language file is no use: in Portuguese and in English, since the
// language file cannot say it, naming the file and what to do; with the shipped copy the program
// goes on with, or, without one, why it cannot start.
QString DamagedLanguageFileText(const QString& path, const QString& shippedCopy = QString());

} // namespace rudavi
