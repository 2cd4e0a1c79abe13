// ProgramFolderLock: one running program per program folder. The program keeps the working image
// "pabx.e2p", the databases and the settings in its folder and removes or rewrites them as it runs; a
// second program on the same folder would delete the first one's working image at its start and write
// over its settings. The first program therefore holds the lock file "rudavi.lock" in the folder for its
// whole run; a second start finds it held, says by which process, and ends without touching anything.
// A lock left behind by a program that ended without removing it (a crash, a power cut) belongs to a
// process that no longer runs and is taken over.
//
// Owned by main() from before the folder is seeded until the program ends. QtCore only.
#pragma once

#include "settings/ProgramFolder.h"

#include <QLockFile>
#include <QString>
#include <memory>

namespace rudavi {

class ProgramFolderLock {
public:
    // The lock file's name in the program folder.
    static constexpr const char* kLockFileName = "rudavi.lock";

    enum class Outcome {
        Locked,     // this program holds the folder
        InUse,      // another running program holds it: holderPid, holderHost
        CannotLock, // the lock file cannot be made (no folder, no permission to write in it)
    };

    explicit ProgramFolderLock(const ProgramFolder& folder);
    ~ProgramFolderLock();
    ProgramFolderLock(const ProgramFolderLock&) = delete;
    ProgramFolderLock& operator=(const ProgramFolderLock&) = delete;

    // Takes the lock without waiting. The folder must exist.
    Outcome Acquire();

    QString FileName() const { return fileName_; }
    // The program holding the folder, after Acquire gave InUse (0 and empty when the lock file could
    // not be read).
    qint64 HolderPid() const { return holderPid_; }
    QString HolderHost() const { return holderHost_; }

private:
    QString fileName_;
    std::unique_ptr<QLockFile> lock_;
    qint64 holderPid_ = 0;
    QString holderHost_;
};

} // namespace rudavi
