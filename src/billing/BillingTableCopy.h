// BillingTableCopy: the chooser's copy of one month's table into the working copy, run as a
// BackgroundJob so that the window is drawn and answers while a month of a busy year is copied and
// indexed (a quarter of a million calls takes most of a second); the chooser shows its progress and can
// break it off. The job's thread has its own connections to the billing file and to the new copy: the
// capture's components stay the capture's, and it goes on storing records (held in the link's spool
// while the copy reads the file, see CallRecordCapture::HoldBillingFiles). A copy that is not whole is
// removed on the job's thread before the end is told. Made, asked and destroyed on the user-interface
// thread.
#pragma once

#include "billing/BackgroundJob.h"

#include <QString>
#include <memory>

namespace rudavi {

// The one table of a working copy of a month.
inline constexpr char kWorkingTable[] = "TBL";

class BillingTableCopy final : public BackgroundJob {
public:
    // Starts copying table `table` of the billing file `source` into the new database file `copy` (which
    // must not exist) as `kWorkingTable`, with all its fields and their declared types and the index by
    // date its billing file has. Its progress is an estimate while it runs, 1000 once ended well;
    // broken off, it raises the database's error and makes nothing.
    static std::unique_ptr<BillingTableCopy> OfMonth(QString source, QString table, QString copy);
    // Starts `work` on the job's thread: what it raises is the copy's error, and then the file `made`,
    // when named, is removed (a copy that is not whole is no copy). The work looks at Cancelled(). The
    // work is handed the job as a BackgroundJob, and this class keeps no state of its own: the job's
    // thread starts in the base's constructor, before this one has run, so the work's state (the
    // engine's steps counted) lives in the work.
    explicit BillingTableCopy(Work work, QString made = {});
};

} // namespace rudavi
