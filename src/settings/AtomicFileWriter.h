// AtomicFileWriter: writes a file whole or not at all. The bytes go to a temporary file in the same
// folder, are flushed to disk, and only then take the final name (rename). Until Commit() succeeds the
// old file, if any, is untouched; a writer destroyed without Commit() removes its temporary file.
// Every file the program writes whole goes through it: the settings file, the seeding of the program
// folder, the configuration files and their patches, the console network's block files.
// A failure is returned with its reason as a text that names the file.
// Every call on the disk goes through the FileSteps it is given, the real POSIX calls unless a test
// gives steps that fail; the writer keeps a reference to them and uses them on whatever thread takes the
// step (a save that syncs its file on a thread of its own). Usable from any thread, one writer per file
// at a time.
#pragma once

#include "settings/FileSteps.h"

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace rudavi {

class AtomicFileWriter {
public:
    enum class Replace { Allowed, Never };

    // Modes for a file that does not exist yet. Like open(2), the process's umask is taken off them.
    static constexpr mode_t kPrivateFileMode = 0600;  // settings, seeded files: the user's own
    static constexpr mode_t kOrdinaryFileMode = 0666; // configuration images and other shared files

    // newFileMode is the mode of a file that does not exist yet; an existing file keeps its own mode.
    // `steps` outlive the writer.
    explicit AtomicFileWriter(QString path, mode_t newFileMode = kPrivateFileMode,
                              Replace replace = Replace::Allowed, FileSteps& steps = RealFileSteps());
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
    // The system's error number of the failure (errno), 0 when there was none; a box for the user
    // words the failure in the program's language and adds the system's own reason.
    int SystemError() const { return systemError_; }

    // The whole job in one call: true when the file now holds exactly these bytes.
    static bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                           mode_t newFileMode = kPrivateFileMode, int* systemError = nullptr,
                           FileSteps& steps = RealFileSteps());

private:
    void Discard();
    bool Fail(const QString& what, int err);

    FileSteps& steps_;
    QString path_;
    QString tempPath_;
    mode_t newFileMode_;
    Replace replace_;
    int fd_ = -1;
    bool committed_ = false;
    bool alreadyExists_ = false;
    QString error_;
    int systemError_ = 0;
};

} // namespace rudavi
