/*
 * Switches Qt's own texts and its default locale to the chosen language. Apply first removes the
 * translators it installed before, then sets the default locale, loads Qt's shipped qtbase
 * catalogue and installs an override translator built from the language file's texts. The default
 * locale found at the first Apply is kept; it is restored for an empty locale and by the
 * destructor, which also removes both translators.
 */
#include "shell/ProgramLanguage.h"

#include "link/SerialPortCatalogue.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

namespace rudavi {

namespace {
Q_LOGGING_CATEGORY(lcLanguage, "rudavi.language")

// Answers only the texts it was given; every other text goes on to Qt's own catalogue.
class QtTextOverrides : public QTranslator {
public:
    // A text that is empty is skipped, so a list of empty texts yields an empty translator, which
    // Apply does not install.
    explicit QtTextOverrides(const std::vector<QtTextOverride>& texts) {
        for (const QtTextOverride& t : texts)
            if (!t.text.isEmpty()) texts_.insert(Key(t.context, t.source), t.text);
    }
    bool isEmpty() const override { return texts_.isEmpty(); }
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        // An empty result tells Qt that this translator lacks the text, so the lookup goes on to
        // the next installed translator.
        return texts_.value(Key(context, source));
    }

private:
    static QString Key(const char* context, const char* source) {
        // The separator character keeps context and source apart, so no two different pairs join
        // into one key.
        return QString::fromLatin1(context) + QChar(u'\x1f') + QString::fromUtf8(source);
    }
    QHash<QString, QString> texts_;
};

} // namespace

ProgramLanguage::ProgramLanguage() = default;

ProgramLanguage::~ProgramLanguage() {
    RemoveQtTranslation();
    if (defaultBefore_) QLocale::setDefault(*defaultBefore_);
}

QString ProgramLanguage::QtTranslationsDir() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void ProgramLanguage::RemoveQtTranslation() {
    // Each translator is removed from the application before its pointer is reset, so Qt never
    // keeps a deleted translator.
    if (overrides_) QCoreApplication::removeTranslator(overrides_.get());
    overrides_.reset();
    if (!qtbase_) return;
    QCoreApplication::removeTranslator(qtbase_.get());
    qtbase_.reset();
}

void ProgramLanguage::Apply(const QString& locale, const std::vector<QtTextOverride>& qtTexts) {
    if (applied_ && locale == locale_) return;
    applied_ = true;
    locale_ = locale;
    RemoveQtTranslation();
    // Taken only once, so any later Apply restores the default from before the first one, not a
    // previous language's.
    if (!defaultBefore_) defaultBefore_ = std::make_unique<QLocale>();
    QLocale::setDefault(locale.isEmpty() ? *defaultBefore_ : QLocale(locale));
    if (!locale.isEmpty()) {
        auto translator = std::make_unique<QTranslator>();
        // "pt_BR" finds qtbase_pt_BR.qm, or else qtbase_pt.qm.
        if (translator->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QtTranslationsDir()) &&
            QCoreApplication::installTranslator(translator.get())) {
            qtbase_ = std::move(translator);
        } else {
            qCWarning(lcLanguage).noquote() << "Qt's texts stay untranslated: no qtbase translation for"
                                            << locale << "in" << QtTranslationsDir();
        }
        // Installed last, so asked first: it answers only the texts Qt's catalogue lacks.
        auto overrides = std::make_unique<QtTextOverrides>(qtTexts);
        if (!overrides->isEmpty() && QCoreApplication::installTranslator(overrides.get()))
            overrides_ = std::move(overrides);
    }
    // Runs for an empty locale too, so the serial port's messages follow the change back to
    // English.
    if (!SelectSerialPortLanguage(locale) && !locale.isEmpty())
        qCInfo(lcLanguage).noquote() << "the serial port's messages have no catalogue for" << locale;
}

} // namespace rudavi
