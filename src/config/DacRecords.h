// DacRecords: which hunt group each of the 15 call-distribution records serves. Byte +24 of a record
// names the hunt group whose calls it distributes; the exchange reaches a record only through that
// group, so a record whose byte names no hunt group of the model (255 as the editors write it, or any
// value not below the group count left by an older image) serves nobody and is free. Every editor that
// looks for a group's record or for a free one asks here, and so does the configuration report for the
// settings it prints under a hunt group, so that the hunt-group page, the call-distribution dialog and
// the report never disagree on which record is a group's. QtCore only.
#pragma once

#include "config/PabxConfig.h"

namespace rudavi {

// Whether record d serves no hunt group of the model.
bool DacRecordFree(const PabxConfig& config, int d);
// The lowest record that serves hunt group x; -1 when none does.
int GroupDacRecord(const PabxConfig& config, int x);
// The lowest free record; -1 when every record serves a group.
int FirstFreeDacRecord(const PabxConfig& config);

} // namespace rudavi
