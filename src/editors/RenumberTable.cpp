#include "editors/RenumberTable.h"

#include "editors/ExtensionPositions.h"

#include <array>
#include <utility>

namespace rudavi {

namespace {
const QString kNoPosition = QStringLiteral("---");
} // namespace

RenumberTable::RenumberTable(const PabxConfig& config, QStringList reference)
    : reference_(std::move(reference)), current_(kRows), proposed_(kRows) {
    for (int c = 0; c < kRows; ++c) {
        current_[c] = config.CodeToNumberText(c, true);
        // The slot of the code, named by its default number ("---" when no extension has it).
        proposed_[c] = config.CodeToNumberText(config.FindExtensionSlot(current_[c]), false);
    }
}

bool RenumberTable::IsAcceptableNumberText(const QString& text, const QStringList& reference) {
    if (text.startsWith(u'-')) return true;
    switch (text.size()) {
    case 0:
        return true;
    case 1:
        return text == u"9" || text == u"2" || text == u"3";
    case 2:
        return text[0] == u'2' || text[0] == u'3';
    case 3:
        return reference.contains(text);
    default:
        return false;
    }
}

void RenumberTable::BeginEdit(int code) {
    if (code >= 0 && code < kRows) editStart_ = proposed_[code];
}

QString RenumberTable::EditText(int code, const QString& text) {
    if (code < 0 || code >= kRows) return {};
    if (!IsAcceptableNumberText(text)) {
        proposed_[code] = editStart_;
        return editStart_;
    }
    editStart_ = text.startsWith(u'-') ? kNoPosition : text;
    proposed_[code] = editStart_;
    // A position belongs to one number only.
    for (int c = 0; c < kRows; ++c)
        if (c != code && proposed_[c] == editStart_) proposed_[c] = kNoPosition;
    return editStart_;
}

void RenumberTable::Restore() {
    for (int c = 0; c < kRows; ++c)
        proposed_[c] = c + 1 < reference_.size() ? reference_[c + 1] : kNoPosition;
}

void RenumberTable::Apply(PabxConfig& config) const {
    struct Destination {
        uint8_t position; // the slot it names before the renumbering
        uint8_t code;     // the number that slot has
    };
    const int groups = config.TrunkGroupCount();
    std::vector<std::array<Destination, kTrunkGroupDestinations>> rings(groups);
    for (int t = 0; t < groups; ++t)
        for (int which = 0; which < kTrunkGroupDestinations; ++which)
            rings[t][which] = {TrunkGroupDestination(config, t, which),
                               TrunkGroupDestinationCode(config, t, which)};

    // Row c belongs to code c whatever its number looks like after the first-digit renumbering.
    for (int c = 0; c < kRows; ++c) MoveExtensionNumber(config, static_cast<uint8_t>(c), 0, proposed_[c]);

    // A trunk group follows the number it rang. When that number has no position any more, the group
    // stays on its position if another number took it (as when one number is moved onto another's
    // position), and rings nothing if the position is left empty.
    for (int t = 0; t < groups; ++t)
        for (int which = 0; which < kTrunkGroupDestinations; ++which) {
            const Destination& d = rings[t][which];
            if (d.code == PabxConfig::kNone) continue;
            const uint8_t slot = config.SlotOfCode(d.code);
            if (slot != PabxConfig::kNone)
                SetTrunkGroupDestination(config, t, which, slot);
            else if (config.ExtensionCode(d.position) == PabxConfig::kNone)
                SetTrunkGroupDestination(config, t, which, PabxConfig::kNone);
        }
}

} // namespace rudavi
