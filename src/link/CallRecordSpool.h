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
// Owned by the command dispatcher. POSIX and QtCore; user-interface thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <vector>

namespace rudavi {

class CallRecordSpool {
public:
    explicit CallRecordSpool(QString path) : path_(std::move(path)) {}

    // Appends a held record and waits until it is on the disk; false (logged) when it could not be.
    bool Append(const QByteArray& payload);
    // Why the last Append failed (errno: ENOSPC for a full disk); 0 when it succeeded.
    int LastAppendError() const { return appendError_; }
    // The records an earlier run left held, oldest first; they are held by this run from now on. A
    // damaged file is first kept aside (DamagedCopy names the copy).
    std::vector<QByteArray> Load();
    // Where the last Load kept a damaged file; empty when the file was sound.
    const QString& DamagedCopy() const { return damagedCopy_; }
    // The oldest held record was taken by call accounting.
    void MarkOldestDone();
    // Nothing is held any more.
    void Clear();

    const QString& Path() const { return path_; }

private:
    bool PutDamagedFileAside(const QByteArray& bytes, const std::vector<QByteArray>& held);

    QString path_;
    std::deque<qint64> heldOffsets_; // where the held lines start, oldest first
    QString damagedCopy_;
    bool keepFile_ = false;
    int appendError_ = 0; // a damaged file that could not be kept aside is never removed
};

} // namespace rudavi
