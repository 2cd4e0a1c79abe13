// FileSteps: the calls on the disk by which AtomicFileWriter writes a file whole, one function each,
// with the system call's own contract: the result it gives, -1 (or false) with errno set on failure, a
// short write taken as the call takes it. RealFileSteps() makes them on the disk; a test hands a writer
// (and the objects that make writers) steps of its own, so that a full disk or a lost device happens as
// the system would report it, whatever the rights of whoever runs the test (root may write into any
// read-only folder).
//
// The real steps hold no state and may be used from any thread at once; other steps say what they
// allow. An object given steps keeps a reference to them: they outlive it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace rudavi {

class FileSteps {
public:
    virtual ~FileSteps() = default;

    // mkostemp(3) with O_CLOEXEC: a new file of mode 0600 made under `nameTemplate`, whose last six
    // characters ("XXXXXX") take the chosen name in place; the descriptor, open for writing.
    virtual int CreateTemporary(char* nameTemplate) = 0;
    // write(2): the bytes taken, which may be fewer than `size`.
    virtual ssize_t Write(int fd, const char* bytes, size_t size) = 0;
    // fchmod(2).
    virtual int SetMode(int fd, mode_t mode) = 0;
    // fsync(2): the file's bytes on the disk.
    virtual int Flush(int fd) = 0;
    // close(2).
    virtual int Close(int fd) = 0;
    // stat(2).
    virtual int Status(const char* path, struct stat* st) = 0;
    // rename(2): `to` replaced in one step.
    virtual int Rename(const char* from, const char* to) = 0;
    // link(2): fails with EEXIST when `to` exists, which is then left alone.
    virtual int Link(const char* from, const char* to) = 0;
    // unlink(2).
    virtual int Remove(const char* path) = 0;
    // The folder's entries on the disk: the folder opened read-only, fsync(2), closed. 0, or -1 with
    // errno of the first of them that failed.
    virtual int FlushFolder(const char* folder) = 0;
};

// The steps on the disk, by their POSIX calls: one instance for the whole process.
FileSteps& RealFileSteps();

} // namespace rudavi
