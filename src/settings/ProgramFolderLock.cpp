#include "settings/ProgramFolderLock.h"

#include <chrono>

namespace rudavi {

ProgramFolderLock::ProgramFolderLock(const ProgramFolder& folder)
    : fileName_(folder.FilePath(QString::fromLatin1(kLockFileName))),
      lock_(std::make_unique<QLockFile>(fileName_)) {
    // The lock is held for a whole run, however long: only a lock whose process has gone is stale,
    // never one that is merely old.
    lock_->setStaleLockTime(std::chrono::milliseconds::zero());
}

ProgramFolderLock::~ProgramFolderLock() = default;

ProgramFolderLock::Outcome ProgramFolderLock::Acquire() {
    if (lock_->isLocked()) return Outcome::Locked;
    // A stale lock (its process has gone) is removed and taken by tryLock itself.
    if (lock_->tryLock(std::chrono::milliseconds::zero())) return Outcome::Locked;
    if (lock_->error() != QLockFile::LockFailedError) return Outcome::CannotLock;
    QString application;
    if (!lock_->getLockInfo(&holderPid_, &holderHost_, &application)) {
        holderPid_ = 0;
        holderHost_.clear();
    }
    return Outcome::InUse;
}

} // namespace rudavi
