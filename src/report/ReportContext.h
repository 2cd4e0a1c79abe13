// ReportContext: what the configuration report reads while it writes. The report never changes the
// configuration image; it reads it through the getters of `PabxConfig` and turns the values into
// words of the chosen language. The context bundles the two: the image, and a lookup of language
// texts by (number, section). The main window builds one over its `PabxConfig` and its `LangText`
// holder for each report it writes; tests build one over a synthetic image and a fake lookup. It
// holds references only and lives no longer than the report being written. QtCore only;
// user-interface thread.
#pragma once

#include "config/PabxConfig.h"
#include "settings/LangSection.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace rudavi {

// The text of key `number` in a section of the language file; the empty text when it is missing.
using ReportTextLookup = std::function<QString(int number, LangSection section)>;

class ReportContext {
public:
    ReportContext(const PabxConfig& config, ReportTextLookup texts)
        : config_(config), texts_(std::move(texts)) {}

    const PabxConfig& Config() const { return config_; }
    // The language text of (number, section); the empty text when there is no lookup or no such key.
    // A report asks for the same few hundred labels and value words thousands of times, and the
    // language file's holder looks at the file on every question: each text is asked for once per
    // report and kept for the rest of it.
    QString GetLangText(int number, LangSection section) const {
        if (!texts_) return QString();
        const quint64 key = (quint64(quint32(static_cast<int>(section))) << 32) | quint32(number);
        const auto found = textsSeen_.constFind(key);
        if (found != textsSeen_.cend()) return *found;
        return *textsSeen_.insert(key, texts_(number, section));
    }

    // The board types the exchange reported for its sixteen slots over the link (255: none), when a
    // link object exists; the board list shows them beside the configured types.
    using BoardTypes = std::array<uint8_t, 16>;
    void SetReportedBoardTypes(std::optional<BoardTypes> types) { reportedBoardTypes_ = types; }
    const std::optional<BoardTypes>& ReportedBoardTypes() const { return reportedBoardTypes_; }

private:
    const PabxConfig& config_;
    ReportTextLookup texts_;
    mutable QHash<quint64, QString> textsSeen_; // by section and number
    std::optional<BoardTypes> reportedBoardTypes_;
};

} // namespace rudavi
