// Whether a yearly billing file can be read, found out without waiting on another program. A billing
// file that is damaged (its header overwritten, a page of other bytes, cut short by a copy or a disk)
// loses no record - the capture writes what it cannot store to "log.txt" - but its calls cannot be read,
// and the operator must be told which file it is and what to do, at start and in the chooser, rather than
// find a year without calls. QtCore and the SQLite layer; user-interface thread.
#pragma once

#include <QString>
#include <QStringList>

namespace rudavi {

enum class BillingFileState {
    Missing,
    Sound,
    // Another program holds it for itself now: whether it is sound is not known.
    Held,
    // An older installation's Access file under a billing file's name: read by the import, not here.
    Foreign,
    Damaged,
};

struct BillingFileCheck {
    BillingFileState state = BillingFileState::Missing;
    // What the engine said of a damaged file (in English), empty when it is no database at all.
    QString engineText;
};

// As long as a check waits for a file another program holds: the capture's own short wait.
inline constexpr int kBillingFileCheckWaitMs = 100;

// The header and the size are checked, then every page is read once (SQLite's quick check), waiting at
// most `busyWaitMs` for another program's lock.
BillingFileCheck CheckBillingFile(const QString& path, int busyWaitMs = kBillingFileCheckWaitMs);

// The yearly billing files of `folder` ("B2000.mdb" to "M2099.mdb", each year's "B" before its "M") that
// are damaged; a file held by another program is not among them (it is not known now).
QStringList DamagedBillingFiles(const QString& folder);

} // namespace rudavi
