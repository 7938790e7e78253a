/*
 * Tunes glibc's allocator at start-up, and later hands its free pages back to the system on
 * request.
 */
#include "engine/core/FreeMemory.h"

#include <malloc.h>

namespace Engine {

void ReturnLargeBlocksAtOnce() {
    constexpr int kLargeBlockBytes = 128 * 1024;
    constexpr int kKeptTopBytes = 8 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
    mallopt(M_TRIM_THRESHOLD, kKeptTopBytes);
}

void ReturnFreeMemory() {
    malloc_trim(0);
}

} // namespace Engine
