/*
 * Decodes numbers and blobs from the front of the remaining bytes. Each read ends up in `ReadRaw`,
 * the one place that checks the length and moves forward.
 */
#include "engine/network/socket/NetReader.h"

#include "engine/core/Error.h"

#include <bit>

namespace Engine {

uint64_t NetReader::ReadVarUInt() {
    constexpr uint8_t kMore = 0x80;
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const uint8_t byte = ReadByte();
        const uint64_t group = byte & ~kMore;
        // Shifting back reveals lost high bits: the tenth group, at shift 63, may only be 0 or 1.
        if ((group << shift) >> shift != group) {
            break;
        }
        value |= group << shift;
        if ((byte & kMore) == 0) {
            return value;
        }
    }
    throw DataError("A number has more than 64 bits");
}

SharedBytes NetReader::ReadSharedBlob() {
    const ByteSpan blob = ReadBlob();
    return mBuffer ? SharedBytes(mBuffer, blob) : SharedBytes(ToBytes(blob));
}

int64_t NetReader::ReadVarInt() {
    const uint64_t folded = ReadVarUInt();
    // Undoes the sign folding, in which 0, 1, 2, 3 stand for 0, -1, 1, -2.
    return static_cast<int64_t>(folded >> 1) ^ -static_cast<int64_t>(folded & 1);
}

float NetReader::ReadFloat() {
    return std::bit_cast<float>(ReadFixed<uint32_t>());
}

double NetReader::ReadDouble() {
    return std::bit_cast<double>(ReadFixed<uint64_t>());
}

ByteSpan NetReader::ReadRaw(uint64_t count) {
    // The count stays 64 bits wide, so a huge blob length is refused, not cut short.
    if (count > mRest.size()) {
        throw DataError("The data ends too early");
    }
    const ByteSpan result = mRest.first(count);
    mRest = mRest.subspan(count);
    return result;
}

} // namespace Engine
