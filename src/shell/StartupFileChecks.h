// The checks of the files the program reads at start that go beyond "is it there": a settings file
// that cannot be read or holds something that is no settings file at all (a copy of another file,
// binary bytes), and a network database that is no database. Each start-up message built from them
// names the file and says what to do. QtCore and the database components only; user-interface thread.
#pragma once

#include <QString>

namespace rudavi {

enum class SettingsFileState {
    Missing,    // a new station: the settings dialog asks for the settings
    Readable,   // a settings file (what it holds is read with defaults for what is missing)
    Unreadable, // there, but it cannot be read (permissions, a folder of that name)
    Damaged,    // readable, but not a settings file: a NUL byte, or a line that is neither blank, a
                // comment, a [section] nor a key=value line
};

SettingsFileState InspectSettingsFile(const QString& path);

// A language file is read like a settings file, and must hold texts as well: one without a single
// text (an empty file among them) would leave every caption and box blank.
// Missing, Unreadable and Damaged as above; Readable for a file the program can speak from.
SettingsFileState InspectLanguageFile(const QString& path);

// What the program says when its language file is no use: in Portuguese and in English, since the
// language file cannot say it, naming the file and what to do.
QString DamagedLanguageFileText(const QString& path);

} // namespace rudavi
