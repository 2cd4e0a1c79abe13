#include "settings/ProcessMemory.h"

#include <malloc.h>

namespace rudavi {

void SetUpProcessMemory() {
    // Each one refused leaves the C library's default, which only costs time.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 8 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
}

} // namespace rudavi
