// AtomicFileWriter: writes a file whole or not at all. The bytes go to a temporary file in the same
// folder, are flushed to disk, and only then take the final name (rename). Until Commit() succeeds the
// old file, if any, is untouched; a writer destroyed without Commit() removes its temporary file.
// Used by the settings file, the seeding of the program folder and any other file the program writes.
// Plain POSIX underneath; usable from any thread, one writer per file at a time.
#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace rudavi {

class AtomicFileWriter {
public:
    enum class Replace { Allowed, Never };

    // newFileMode is the mode of a file that does not exist yet; an existing file keeps its own mode.
    explicit AtomicFileWriter(QString path, mode_t newFileMode = 0600, Replace replace = Replace::Allowed);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Opens the temporary file. False (with ErrorText) when the folder cannot take it.
    bool Open();
    bool Write(const QByteArray& bytes);
    // Flushes and gives the file its final name. With Replace::Never an existing file wins and
    // Commit() returns false with AlreadyExists() true.
    bool Commit();

    bool AlreadyExists() const { return alreadyExists_; }
    const QString& ErrorText() const { return error_; }

    // The whole job in one call: true when the file now holds exactly these bytes.
    static bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                           mode_t newFileMode = 0600);

private:
    void Discard();
    bool Fail(const QString& what, int err);

    QString path_;
    QString tempPath_;
    mode_t newFileMode_;
    Replace replace_;
    int fd_ = -1;
    bool committed_ = false;
    bool alreadyExists_ = false;
    QString error_;
};

} // namespace rudavi
