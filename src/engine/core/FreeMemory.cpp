#include "engine/core/FreeMemory.h"

#include <malloc.h>

namespace Engine {

void ReturnLargeBlocksAtOnce() {
    constexpr int kLargeBlockBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}

void ReturnFreeMemory() {
    malloc_trim(0);
}

} // namespace Engine
