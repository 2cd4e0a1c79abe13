// Why a file of call accounting (a year's billing file, its folder, the spool of held records) could not
// be written. Each cause has its own remedy, so the operator is told each in its own words - in the
// status bar, in a box and in the log - never one for another: a full disk is freed, a file without
// permission is given back to the program's user, descriptors run out when the program holds too many
// files and connections, another program holding a file lets go of it, and a damaged file is restored or
// moved out. QtCore and POSIX; any thread.
#pragma once

#include <QString>

namespace rudavi {

enum class StorageFault {
    None,
    DiskFull,      // no room on the disk (ENOSPC, EDQUOT; the engine's SQLITE_FULL)
    NoPermission,  // the file or its folder may not be written by this user (EACCES, EPERM, EROFS)
    TooManyFiles,  // the process or the system has no descriptor left (EMFILE, ENFILE)
    HeldByAnother, // another program holds the file (the engine's busy and locked results, EBUSY)
    HeldByImport,  // the older billing's import holds the billing files while it writes a table
    Damaged,       // the file is damaged, is no database of this program, or the program called it damaged
    Other,         // anything else (an error of the disk itself): said in the system's own words
};

// The cause an error number of the system (errno) stands for; Other for one that is none of them.
StorageFault StorageFaultOfErrno(int error);

// Why `path` (a file, missing or not, whose folder must take its journal beside it) cannot be written,
// found out from the system: descriptors, permission of the file and of its folder, room on the disk.
// Other when none of these is at fault. `where` gets the file or folder at fault (`path` or its folder).
StorageFault DiagnoseStorage(const QString& path, QString* where = nullptr);

// Another program holds the database file `path` for itself now (it writes it): a read of it is refused
// at once. False for a file that is missing or that the engine refuses for another reason.
bool HeldByAnotherProgram(const QString& path);

// The cause in English, for the log.
const char* StorageFaultName(StorageFault fault);

// The owner and the permission bits of `path` as "owner", "0644"; of its folder when it does not exist.
struct FileAccess {
    QString path; // the file, or its folder
    QString owner;
    QString mode;
};
FileAccess AccessOf(const QString& path);
// The name of the user this program runs as.
QString ProgramUserName();
// The command that lets this program's user write `path` (a file, or the folder a new one is made in),
// for a box to suggest: what blocks it, the file before its folder - another owner (chown), the owner's
// own write bit cleared (chmod u+w), an immutable mark (chattr -i). The owner's change of the file when
// nothing of these is seen.
QString WriteAccessCommand(const QString& path);

} // namespace rudavi
