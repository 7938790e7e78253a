#pragma once

#include <cstddef>
#include <functional>

namespace Engine {

/// Calls `body` once for each index below `count`, on the pool's threads and the caller's, and returns when all calls
/// have. After an exception no further index is begun, and the caller receives the first one thrown. `maxThreads`
/// counts the caller; 0 allows one a core. Any thread; loops may nest.
void ParallelFor(size_t count, const std::function<void(size_t index)>& body, size_t maxThreads = 0);

} // namespace Engine
