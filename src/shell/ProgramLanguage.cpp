#include "shell/ProgramLanguage.h"

#include "link/SerialPortCatalogue.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

namespace rudavi {

namespace {
Q_LOGGING_CATEGORY(lcLanguage, "rudavi.language")
} // namespace

ProgramLanguage::ProgramLanguage() = default;

ProgramLanguage::~ProgramLanguage() {
    RemoveQtTranslation();
}

QString ProgramLanguage::QtTranslationsDir() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void ProgramLanguage::RemoveQtTranslation() {
    if (!qtbase_) return;
    QCoreApplication::removeTranslator(qtbase_.get());
    qtbase_.reset();
}

void ProgramLanguage::Apply(const QString& locale) {
    if (applied_ && locale == locale_) return;
    applied_ = true;
    locale_ = locale;
    RemoveQtTranslation();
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
    }
    if (!SelectSerialPortLanguage(locale) && !locale.isEmpty())
        qCInfo(lcLanguage).noquote() << "the serial port's messages have no catalogue for" << locale;
}

} // namespace rudavi
