/*
 * Maps each FileSteps step to its POSIX call with no other work. RealFileSteps returns one
 * function-local static instance, made on first use.
 */
#include "settings/FileSteps.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace rudavi {

namespace {

// Each step is its system call and nothing more: no state, so one instance serves every thread.
class PosixFileSteps final : public FileSteps {
public:
    // O_CLOEXEC keeps the temporary descriptor from staying open in a program started by exec.
    int CreateTemporary(char* nameTemplate) override { return ::mkostemp(nameTemplate, O_CLOEXEC); }
    ssize_t Write(int fd, const char* bytes, size_t size) override { return ::write(fd, bytes, size); }
    int SetMode(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
    int Flush(int fd) override { return ::fsync(fd); }
    int Close(int fd) override { return ::close(fd); }
    int Status(const char* path, struct stat* st) override { return ::stat(path, st); }
    int Rename(const char* from, const char* to) override { return ::rename(from, to); }
    int Link(const char* from, const char* to) override { return ::link(from, to); }
    int Remove(const char* path) override { return ::unlink(path); }
    int FlushFolder(const char* folder) override {
        const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // errno is left as open set it.
        if (fd < 0) return -1;
        const int synced = ::fsync(fd);
        // Saved before close, which may overwrite errno, so the caller sees the fsync error.
        const int err = errno;
        ::close(fd);
        // The folder is closed on both paths; only the fsync result decides the return.
        if (synced == 0) return 0;
        errno = err;
        return -1;
    }
};

} // namespace

FileSteps& RealFileSteps() {
    static PosixFileSteps steps;
    return steps;
}

} // namespace rudavi
