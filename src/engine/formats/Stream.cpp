#include "engine/formats/Stream.h"

#include <algorithm>

namespace Engine {

size_t Stream::Remaining() const {
    const size_t length = Length();
    return length - std::min(length, Position());
}

int Stream::ReadByte() {
    uint8_t byte = 0;
    return Read({&byte, 1}) == 1 ? byte : -1;
}

void Stream::ReadExactly(std::span<uint8_t> target) {
    if (Read(target) != target.size()) {
        throw EndOfStreamError();
    }
}

Bytes Stream::ReadBytes(size_t count) {
    if (count > Remaining()) {
        throw EndOfStreamError();
    }
    Bytes bytes(count);
    ReadExactly(bytes);
    return bytes;
}

} // namespace Engine
