// CallRecordSpool: the call records held while call capture is off (before the configuration read that
// follows every link start), kept on the disk as well as in `PendingBilhetes`. The exchange forgets a
// record once it is acknowledged, and a held record is acknowledged when it arrives: a crash or a quit
// before the replay must not lose it.
//
// The file "bilhetes.pend" in the program folder holds one line per record, "H" and the bytes in hex
// ("H 4A 0C FF ...\n"); a record is acknowledged only once its line is on the disk. When call accounting
// has taken a record, its "H" becomes "D" on the disk; when nothing is held any more the file goes. A
// start after a crash holds again every "H" line in order; a whole record on a last line that lost its
// line end is held. Lines ending in CR LF (a spool copied through a Windows share) are read as any other.
//
// Any other line that cannot be read (a damaged disk, a file edited or cut by hand, a last line cut
// short) may be a record the
// exchange was told is stored, so the file is never dropped for it: it is kept aside whole, under
// "bilhetes.pend.damaged-<yyyy-MM-dd>" (a name already taken gets "-2", "-3", ...; nothing is ever
// overwritten), the lines that can be read are held as usual, and the caller tells the operator. The
// copy aside is a file of its own (never a hard link), so marking lines done never changes it.
//
// A spool this run cannot open for writing (another user's, as a run under sudo leaves it, or made
// read-only) holds records the exchange was told are stored: it is read as it can be and its records
// held, and it is kept as it is - never removed, cut or marked - until a line must be written to it. Then
// it is replaced by a spool of this program's own that holds the same records still held (written whole
// and synced first, then renamed over it), which needs only the folder to be writable; where the folder
// is not, the file stays as it is, a record taken from it cannot be marked done (the next start holds
// it again, and the year file, which stored the record with its line, knows it as stored) and a new
// record cannot be held (the link refuses it, and the exchange keeps it). A spool that cannot even be
// read is never touched. The caller tells the operator, with the file's owner and mode.
//
// Owned by the command dispatcher. POSIX and QtCore; user-interface thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <vector>

namespace rudavi {

// Which file `path` is: device, inode and birth; empty when there is none.
QString SpoolFileIdentity(const QString& path);
// Marks done the lines starting at `offsets` of the spool at `path`, as long as it is still the file
// `identity` names and each of them is a held or done line, and syncs the file once; false when one
// could not be marked (nothing is promised of the others then). Any thread: it only writes the file.
bool MarkSpoolLinesDone(const QString& path, const QString& identity, const std::vector<qint64>& offsets);

class CallRecordSpool {
public:
    explicit CallRecordSpool(QString path) : path_(std::move(path)) {}

    // Appends a held record and waits until it is on the disk; false (logged) when it could not be.
    bool Append(const QByteArray& payload);
    // Why the last Append failed (errno: ENOSPC for a full disk, EACCES for a file or folder this user
    // may not write, EMFILE when the process has no descriptor left); 0 when it succeeded.
    int LastAppendError() const { return appendError_; }
    // The records an earlier run left held, oldest first; they are held by this run from now on. A
    // damaged file is first kept aside (DamagedCopy names the copy).
    std::vector<QByteArray> Load();
    // Where the last Load kept a damaged file; empty when the file was sound.
    const QString& DamagedCopy() const { return damagedCopy_; }
    // The last Load read the file but cannot write it: kept as it is until a line must be written.
    bool ReadOnly() const { return readOnly_; }
    // The last Load could not read the file at all: it stays, untouched, and holds nothing here.
    bool Unreadable() const { return unreadable_; }
    // Why the last Load could not open the file for writing (errno); 0 when it could.
    int OpenError() const { return openError_; }
    // The oldest held record was taken by call accounting.
    void MarkOldestDone();
    // Where the lines of the `count` oldest held records start (fewer when fewer are held).
    std::vector<qint64> OldestOffsets(size_t count) const;
    // The `count` oldest held records were taken and their lines marked done on the disk by whoever
    // stored them (or, where the file cannot be written, remembered as stored in the year file): they
    // are no longer held here, and nothing is written.
    void ForgetOldest(size_t count);
    // Which file the spool is now: device, inode and birth; empty when there is none. A spool removed and
    // made again, or replaced by the program's own, is another file.
    QString Identity() const;
    // Nothing is held any more.
    void Clear();

    const QString& Path() const { return path_; }

private:
    bool PutDamagedFileAside(const QByteArray& bytes, const std::vector<QByteArray>& held);
    // The read-only spool replaced by one of the program's own holding its lines still held and then
    // `more`; false (errno set) when it cannot be.
    bool ReplaceReadOnlySpool(const QByteArray& more = {});

    QString path_;
    std::deque<qint64> heldOffsets_; // where the held lines start, oldest first
    QString damagedCopy_;
    bool keepFile_ = false; // a damaged file that could not be kept aside, or one never read, stays
    bool readOnly_ = false;
    bool unreadable_ = false;
    int openError_ = 0;
    int appendError_ = 0;
};

} // namespace rudavi
