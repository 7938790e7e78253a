/*
 * Encodes numbers and blobs so that small values take few bytes.
 */
#include "engine/network/socket/NetWriter.h"

#include <bit>

namespace Engine {

void NetWriter::WriteVarUInt(uint64_t value) {
    constexpr uint8_t kMore = 0x80;
    // Seven bits a byte, lowest first: 300 becomes 0xAC 0x02.
    for (; value >= kMore; value >>= 7) {
        WriteByte(static_cast<uint8_t>(value | kMore));
    }
    WriteByte(static_cast<uint8_t>(value));
}

void NetWriter::WriteVarInt(int64_t value) {
    // Folds the sign into the lowest bit, so -2 becomes 3 and stays short.
    WriteVarUInt((static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63));
}

void NetWriter::WriteFloat(float value) {
    WriteFixed(std::bit_cast<uint32_t>(value));
}

void NetWriter::WriteDouble(double value) {
    WriteFixed(std::bit_cast<uint64_t>(value));
}

void NetWriter::WriteBlob(ByteSpan bytes) {
    WriteVarUInt(bytes.size());
    WriteRaw(bytes);
}

} // namespace Engine
