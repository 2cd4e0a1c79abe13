// EditSession: the touched flags and the single/range mode of an editor that applies options to one
// record or to a multi-selection of records.
//
// Showing a record loads every option into its control (which marks the options touched through the
// controls' handlers), then clears the touched flags: only what the installer then changes is touched.
// Range mode starts when the multi-selection dialog returns OK: the page is blanked and a save writes
// the touched options to every selected record, in ascending order. It ends when the options are
// applied, when the installer releases it or cancels, changes page, or the record is shown again.
// QtCore only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace rudavi {

class EditSession {
public:
    static constexpr int kRecords = 201;
    enum class End { Apply, Release, Cancel, PageChange, Reshow };

    explicit EditSession(int optionCount) : touched_(optionCount, false) {}

    void Touch(int option) {
        if (option >= 0 && option < static_cast<int>(touched_.size())) touched_[option] = true;
    }
    bool Touched(int option) const {
        return option >= 0 && option < static_cast<int>(touched_.size()) && touched_[option];
    }
    bool AnyTouched() const;
    void ClearTouched();

    // Enters range mode over the selected records (1 = selected); an empty selection leaves it as it
    // is. The touched flags start clear, since the page is blanked.
    bool EnterRange(const std::array<uint8_t, kRecords>& selection);
    void EndRange(End why);
    bool InRange() const { return inRange_; }

    // The records a save writes: the selected ones in ascending order in range mode, else `current`
    // alone (nothing when current is out of range).
    std::vector<int> Targets(int current) const;

private:
    std::vector<bool> touched_;
    std::vector<int> selected_;
    bool inRange_ = false;
};

} // namespace rudavi
