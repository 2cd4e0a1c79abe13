/*
 * Keeps per-option touched flags and the range-mode selection. EnterRange and EndRange both clear
 * the flags, and Targets turns the current mode into the list of records a save writes.
 */
#include "editors/EditSession.h"

#include <algorithm>
#include <utility>

namespace rudavi {

bool EditSession::AnyTouched() const {
    return std::find(touched_.begin(), touched_.end(), true) != touched_.end();
}

void EditSession::ClearTouched() {
    std::fill(touched_.begin(), touched_.end(), false);
}

bool EditSession::EnterRange(const std::array<uint8_t, kRecords>& selection) {
    std::vector<int> selected;
    for (int i = 0; i < kRecords; ++i)
        if (selection[i]) selected.push_back(i);
    // An empty selection returns before any member changes, so an earlier range and its touched
    // flags survive.
    if (selected.empty()) return false;
    selected_ = std::move(selected);
    inRange_ = true;
    ClearTouched();
    return true;
}

void EditSession::EndRange(End /*why*/) {
    inRange_ = false;
    selected_.clear();
    ClearTouched();
}

std::vector<int> EditSession::Targets(int current) const {
    if (inRange_) return selected_;
    if (current < 0 || current >= kRecords) return {};
    return {current};
}

} // namespace rudavi
