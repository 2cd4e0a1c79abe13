// ProgramLanguage: the texts that are not the program's own follow the language chosen in the
// settings, not the system's locale - Qt's (the standard buttons of every box, the file and colour
// dialogs, the context menus of the edit fields) from the translations shipped with Qt, and the
// serial port's messages from their catalogue. The locale comes with the language file (LangText's
// LocaleName); an empty one leaves both in English.
//
// The main window owns one and applies the language whenever its language file is opened: at start-up
// and when the user picks another language in the settings dialog. Qt sends every window a
// LanguageChange event when the translator changes, so the standard buttons already shown follow.
// User-interface thread.
#pragma once

#include <QString>
#include <memory>

class QTranslator;

namespace rudavi {

class ProgramLanguage {
public:
    ProgramLanguage();
    ~ProgramLanguage();
    ProgramLanguage(const ProgramLanguage&) = delete;
    ProgramLanguage& operator=(const ProgramLanguage&) = delete;

    // Takes the language of `locale` ("pt_BR"; empty: none). Applying the locale in force again
    // changes nothing.
    void Apply(const QString& locale);

    const QString& Locale() const { return locale_; }
    // Qt's translation of its own texts was found and is installed.
    bool QtTranslated() const { return qtbase_ != nullptr; }
    // The folder of Qt's shipped translations (qtbase_<locale>.qm).
    static QString QtTranslationsDir();

private:
    void RemoveQtTranslation();

    QString locale_;
    bool applied_ = false;
    std::unique_ptr<QTranslator> qtbase_;
};

} // namespace rudavi
