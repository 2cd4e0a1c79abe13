// Runs a test body with the user's environment at its most English: the "C" locale for messages and no
// LANGUAGE, so that the serial port's own texts and the C library's reasons (strerror) come in English
// whatever locale the tests were started under (a Brazilian desktop gives Portuguese). On the way out
// the serial port's catalogue follows the system again and the environment is put back.
#pragma once

#include "link/SerialPortCatalogue.h"

#include <QString>

#include <clocale>
#include <cstdlib>
#include <libintl.h>
#include <optional>
#include <string>

namespace rudavi::test {

class CLocaleMessages {
public:
    // `catalogueDir`, when given, is the folder the serial port's catalogue is bound to meanwhile and
    // afterwards (a test that chooses a language reads it from there).
    explicit CLocaleMessages(QString catalogueDir = {}) : catalogueDir_(std::move(catalogueDir)) {
        if (const char* language = std::getenv("LANGUAGE")) savedLanguage_ = language;
        savedLocale_ = std::setlocale(LC_MESSAGES, nullptr);
        unsetenv("LANGUAGE");
        std::setlocale(LC_MESSAGES, "C");
        // gettext keeps the translations it found; setting the domain again makes it look anew.
        textdomain(textdomain(nullptr));
        FollowSystemSerialPortLanguage();
        if (!catalogueDir_.isEmpty()) BindSerialPortCatalogue(catalogueDir_);
    }
    ~CLocaleMessages() {
        FollowSystemSerialPortLanguage();
        if (!catalogueDir_.isEmpty()) BindSerialPortCatalogue(catalogueDir_);
        if (savedLanguage_) setenv("LANGUAGE", savedLanguage_->c_str(), 1);
        std::setlocale(LC_MESSAGES, savedLocale_.c_str());
        textdomain(textdomain(nullptr));
    }
    CLocaleMessages(const CLocaleMessages&) = delete;
    CLocaleMessages& operator=(const CLocaleMessages&) = delete;

private:
    QString catalogueDir_;
    std::optional<std::string> savedLanguage_;
    std::string savedLocale_;
};

} // namespace rudavi::test
