#include "engine/formats/SharedBytesStream.h"

#include <algorithm>
#include <cstring>

namespace Engine {

size_t SharedBytesStream::Read(std::span<uint8_t> target) {
    const ByteSpan bytes = mBytes.Span();
    const size_t count = std::min(target.size(), bytes.size() - std::min(bytes.size(), mPosition));
    if (count > 0) {
        std::memcpy(target.data(), bytes.data() + mPosition, count);
        mPosition += count;
    }
    return count;
}

void SharedBytesStream::Write(ByteSpan /*bytes*/) {
    throw SystemError("The stream is read-only.");
}

} // namespace Engine
