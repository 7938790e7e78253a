#pragma once

#include "engine/core/Bytes.h"

#include <cstddef>

namespace Engine {

/// Compresses to raw DEFLATE (RFC 1951 blocks without header or trailer). Any thread.
Bytes Deflate(ByteSpan bytes);

/// Expands raw DEFLATE; bytes after the final block are ignored. Any thread.
/// Throws DataError if the data is damaged or cut short, or as soon as it yields more than `maxSize` bytes.
Bytes Inflate(ByteSpan compressed, size_t maxSize);

} // namespace Engine
