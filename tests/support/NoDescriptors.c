/* A process that has run out of descriptors, for the tests of the program itself. Loaded into the
 * program (LD_PRELOAD), it makes every open of a file fail with EMFILE - as a full descriptor table does -
 * while the file that RUDAVI_NO_DESCRIPTORS names exists; the test makes and removes that file to start
 * and end the shortage. Pipes and sockets are not refused, so that the sanitizers' own checks, which need
 * a pipe, go on. Built without the sanitizers: it is loaded before their runtime.
 *
 * With RUDAVI_NO_DESCRIPTORS_FILL set, the table is also filled for real at the first open of the
 * shortage (copies of the error output's descriptor, up to the process's limit, which the test keeps
 * small) and emptied at the first open after it: what the program cannot open itself, a library it calls
 * cannot either - the display's connection, which receives a descriptor from the X server for every new
 * window's pixels, included. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <unistd.h>

static int Short(void) {
    const char* flag = getenv("RUDAVI_NO_DESCRIPTORS");
    /* access() looks without opening. */
    return flag && *flag && access(flag, F_OK) == 0;
}

static int* filled;
static int filledCount;

/* The table filled, once per shortage; emptied when it is over. */
static void Fill(int shortNow) {
    if (!getenv("RUDAVI_NO_DESCRIPTORS_FILL")) return;
    if (shortNow && !filled) {
        filled = malloc(sizeof(int) * 1048576);
        if (!filled) return;
        for (int fd; filledCount < 1048576 && (fd = dup(2)) >= 0;) filled[filledCount++] = fd;
    } else if (!shortNow && filled) {
        for (int i = 0; i < filledCount; ++i) close(filled[i]);
        free(filled);
        filled = 0;
        filledCount = 0;
    }
}

static mode_t ModeOf(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE ? va_arg(args, mode_t) : 0;
}

typedef int (*OpenAtFn)(int, const char*, int, ...);

/* Every open passes here: refused during the shortage, else handed to the C library's own. */
#define OPENAT(name)                                                                                        \
    int name(int dir, const char* path, int flags, ...) {                                                  \
        va_list args;                                                                                       \
        va_start(args, flags);                                                                              \
        const mode_t mode = ModeOf(flags, args);                                                            \
        va_end(args);                                                                                       \
        const int shortNow = Short();                                                                       \
        Fill(shortNow);                                                                                     \
        if (shortNow) {                                                                                     \
            errno = EMFILE;                                                                                 \
            return -1;                                                                                      \
        }                                                                                                   \
        static OpenAtFn next;                                                                               \
        if (!next) next = (OpenAtFn)dlsym(RTLD_NEXT, #name);                                                \
        return next(dir, path, flags, mode);                                                                \
    }

OPENAT(openat)
OPENAT(openat64)

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return openat(AT_FDCWD, path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return openat64(AT_FDCWD, path, flags, mode);
}

/* The fortified forms a caller compiled with _FORTIFY_SOURCE reaches when it passes no mode. */
int __open_2(const char* path, int flags) {
    return openat(AT_FDCWD, path, flags);
}
int __open64_2(const char* path, int flags) {
    return openat64(AT_FDCWD, path, flags);
}
int __openat_2(int dir, const char* path, int flags) {
    return openat(dir, path, flags);
}
int __openat64_2(int dir, const char* path, int flags) {
    return openat64(dir, path, flags);
}
