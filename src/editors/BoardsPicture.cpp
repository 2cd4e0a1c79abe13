#include "editors/BoardsPicture.h"

#include <algorithm>

// lang-texts: PrgCfgPl 1..16, 23

namespace rudavi {

namespace {
constexpr uint8_t kNotYetReported = 255;
// Model 72: the exchange names two fixed positions through what it reports elsewhere - type 14 in
// position 11 gives position 3 the name of text 23, and type 13 in position 10 with nothing in 9 says
// position 9 holds the 6-trunk ports.
constexpr int kModel72Position3Text = 23;
constexpr int kSixTrunksText = 14;
} // namespace

int BoardsPicture::RowsForHeight(int windowHeight) {
    // The window's minimum height keeps this at one row or more; a smaller height still draws one.
    return std::max(1, (windowHeight - kFrameHeight) / kRowHeight);
}

bool BoardsPicture::Relayout(int windowHeight) {
    const int rows = RowsForHeight(windowHeight);
    if (rows == rows_) return false;
    rows_ = rows;
    return true;
}

int BoardsPicture::DrawnSlots(const PabxConfig& config) {
    return IsModel72(config.Model()) ? kModel72Positions : std::min(config.BoardSlotCount(), kSlots);
}

int BoardsPicture::SlotX(int slot) const {
    return kColumnWidth * (slot / std::max(rows_, 1)) + 4;
}
int BoardsPicture::SlotY(int slot) const {
    return kRowHeight * (slot % std::max(rows_, 1)) + 4;
}

bool BoardsPicture::Compare(EditorContext& context) {
    const EditorLinkView link = context.Link();
    if (!link.present) return true;
    const auto& reported = link.boardTypes;
    if (reported[0] == kNotYetReported) return false;

    const PabxConfig& config = context.Config();
    const auto name = [&](int key) { return context.GetLangText(key, LangSection::PrgCfgPl); };
    const auto typeName = [&](uint8_t type) { return name(type + 1); };

    if (IsModel72(config.Model())) {
        entries_[0] = {typeName(reported[0]), reported[0] == config.BoardType(0) ? kAgrees : kDiffers};
        for (int s = 1; s < kSlots; ++s) entries_[s] = {typeName(reported[s]), kAgrees};
        // Positions 1 and 2 hold the exchange's own ports: nothing reported there is a fault.
        if (reported[1] == 0) entries_[1].state = kDiffers;
        if (reported[2] == 0) entries_[2].state = kDiffers;
        if (reported[11] == 14) entries_[3].text = name(kModel72Position3Text);
        if (reported[9] == 0 && reported[10] == 13) entries_[9].text = name(kSixTrunksText);
    } else {
        for (int s = 0; s < DrawnSlots(config); ++s)
            entries_[s] = {typeName(reported[s]), reported[s] == config.BoardType(s) ? kAgrees : kDiffers};
    }
    return true;
}

} // namespace rudavi
