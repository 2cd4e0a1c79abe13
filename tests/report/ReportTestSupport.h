// Fixtures of the report tests: a language lookup in which every text is its own key, a blank
// configuration image built with PabxConfig's setters, and a report sink over a byte buffer.
#pragma once

#include "config/PabxConfig.h"
#include "report/ReportContext.h"
#include "report/ReportSink.h"
#include "settings/LangSection.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <map>
#include <utility>

namespace rudavi::test {

// "Config#7", "Relat#42": every text names its own section and number, so a test sees which text a
// writer chose. Entries of `overrides` replace single texts (accented labels, empty ones).
inline ReportTextLookup KeyTexts(std::map<std::pair<LangSection, int>, QString> overrides = {}) {
    return [overrides = std::move(overrides)](int number, LangSection section) {
        const auto it = overrides.find({section, number});
        if (it != overrides.end()) return it->second;
        return LangSectionName(static_cast<int>(section)) + u'#' + QString::number(number);
    };
}

// An image of the model with every field 0, the first-digit table the identity, and no extension
// holding a number.
inline PabxConfig BlankConfig(int model) {
    PabxConfig config;
    config.SetModelLimits(model);
    config.SetFirstDigitMap(QStringLiteral("1 2 3 4 5 6 7 8 9 0 "));
    for (int slot = 0; slot < config.ExtensionCount(); ++slot) config.ClearExtensionCode(slot);
    config.RebuildCodeIndex();
    return config;
}

// The report's bytes, written through a sink into memory.
class CapturedReport {
public:
    CapturedReport() {
        buffer_.setBuffer(&bytes_);
        buffer_.open(QIODevice::WriteOnly);
    }
    ReportSink& Sink() { return sink_; }
    const QByteArray& Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    QBuffer buffer_;
    ReportSink sink_{buffer_};
};

} // namespace rudavi::test
