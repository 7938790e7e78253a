#include "engine/formats/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace Engine {

MemoryStream MemoryStream::ReadOnly(Bytes bytes) {
    MemoryStream stream(std::move(bytes));
    stream.mCanWrite = false;
    return stream;
}

size_t MemoryStream::Read(std::span<uint8_t> target) {
    const size_t count = std::min(target.size(), mBytes.size() - std::min(mBytes.size(), mPosition));
    if (count > 0) {
        std::memcpy(target.data(), mBytes.data() + mPosition, count);
        mPosition += count;
    }
    return count;
}

void MemoryStream::Write(ByteSpan bytes) {
    if (!mCanWrite) {
        throw SystemError("The stream is read-only.");
    }
    if (bytes.empty()) {
        return;
    }
    if (mPosition + bytes.size() > mBytes.size()) {
        mBytes.resize(mPosition + bytes.size());
    }
    std::memcpy(mBytes.data() + mPosition, bytes.data(), bytes.size());
    mPosition += bytes.size();
}

void MemoryStream::SetLength(size_t length) {
    mBytes.resize(length);
    mPosition = std::min(mPosition, length);
}

Bytes MemoryStream::TakeData() {
    mPosition = 0;
    return std::exchange(mBytes, {});
}

} // namespace Engine
