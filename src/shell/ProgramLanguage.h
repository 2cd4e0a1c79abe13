// ProgramLanguage: the texts that are not the program's own follow the language chosen in the
// settings, not the system's locale - Qt's (the standard buttons of every box, the file and colour
// dialogs, the context menus of the edit fields) from the translations shipped with Qt, and the
// serial port's messages from their catalogue. The locale comes with the language file (LangText's
// LocaleName); an empty one leaves both in English. The locale also becomes Qt's default one, so that
// numbers, dates and the file types' names that Qt writes for the user are the language's; the
// system's own locale stays what it is for the files whose format follows it.
//
// Qt's catalogue of a language may lack a text that Qt shows (its file dialog names a folder with a
// text that the shipped Portuguese catalogue does not have): the language file gives those, as
// overrides, looked up before Qt's own catalogue.
//
// The main window owns one and applies the language whenever its language file is opened: at start-up
// and when the user picks another language in the settings dialog. Qt sends every window a
// LanguageChange event when the translator changes, so the standard buttons already shown follow.
// User-interface thread.
#pragma once

#include <QString>
#include <memory>
#include <vector>

class QLocale;
class QTranslator;

namespace rudavi {

// A text of Qt's own (its translation context and English text) with the language file's text for it.
struct QtTextOverride {
    const char* context;
    const char* source;
    QString text;
};

class ProgramLanguage {
public:
    ProgramLanguage();
    ~ProgramLanguage();
    ProgramLanguage(const ProgramLanguage&) = delete;
    ProgramLanguage& operator=(const ProgramLanguage&) = delete;

    // Takes the language of `locale` ("pt_BR"; empty: none) and the texts that replace Qt's missing
    // ones (an empty text replaces nothing). Applying the locale in force again changes nothing.
    void Apply(const QString& locale, const std::vector<QtTextOverride>& qtTexts = {});

    // The folder of Qt's shipped translations (qtbase_<locale>.qm).
    static QString QtTranslationsDir();

private:
    void RemoveQtTranslation();

    QString locale_;
    bool applied_ = false;
    std::unique_ptr<QTranslator> qtbase_;
    std::unique_ptr<QTranslator> overrides_;
    // Qt's default locale before the first Apply, given back when the language has no locale and when
    // the object goes.
    std::unique_ptr<QLocale> defaultBefore_;
};

} // namespace rudavi
