/*
 * Scans the call-distribution records from the lowest, treating a record as free when its owner
 * value is not below the model's group count.
 */
#include "config/DacRecords.h"

#include "config/ImageLayout.h"

namespace rudavi {

bool DacRecordFree(const PabxConfig& config, int d) {
    return config.GetDacGroupOwner(d, 0) >= config.GroupCount();
}

int GroupDacRecord(const PabxConfig& config, int x) {
    // Rejecting an out-of-range x here keeps a free record's owner value (255, say) from ever
    // matching.
    if (x < 0 || x >= config.GroupCount()) return -1;
    for (int d = 0; d < layout::kDacRecordMax; ++d)
        if (config.GetDacGroupOwner(d, 0) == x) return d;
    return -1;
}

int FirstFreeDacRecord(const PabxConfig& config) {
    for (int d = 0; d < layout::kDacRecordMax; ++d)
        if (DacRecordFree(config, d)) return d;
    return -1;
}

} // namespace rudavi
