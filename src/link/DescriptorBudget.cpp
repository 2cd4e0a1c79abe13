/*
 * Keeps a few /dev/null descriptors in a mutex-guarded list so they can be freed just before a box
 * is made and taken again after, and reads or raises the soft open-file limit to tell whether a
 * descriptor falls in the reserved top of the table.
 */
#include "link/DescriptorBudget.h"

#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace rudavi {

namespace {

std::mutex boxMutex;
std::vector<int>& BoxDescriptors() {
    static std::vector<int> held;
    return held;
}

} // namespace

int KeepDescriptorsForABox() {
    const std::lock_guard lock(boxMutex);
    std::vector<int>& held = BoxDescriptors();
    // Tops the list up to kBoxDescriptors and stops early when open fails, so a later call fills
    // what is still missing.
    while (held.size() < static_cast<size_t>(kBoxDescriptors)) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) break;
        held.push_back(fd);
    }
    return static_cast<int>(held.size());
}

int LetDescriptorsGoForABox() {
    const std::lock_guard lock(boxMutex);
    std::vector<int>& held = BoxDescriptors();
    const int count = static_cast<int>(held.size());
    for (const int fd : held) ::close(fd);
    // After clearing, a second call returns 0 until descriptors are kept again.
    held.clear();
    return count;
}

long RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    // An unlimited soft limit is reported as -1, the same as a failed query.
    return limit.rlim_cur == RLIM_INFINITY ? -1 : static_cast<long>(limit.rlim_cur);
}

long DescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
    return static_cast<long>(limit.rlim_cur);
}

bool InDescriptorReserve(std::intptr_t descriptor) {
    const long limit = DescriptorLimit();
    // With a limit of 1024, descriptors 960 and above are in the reserve; an unknown limit (-1)
    // never is.
    return limit > 0 && descriptor >= limit - kDescriptorReserve;
}

} // namespace rudavi
