#pragma once

#include "engine/core/Bytes.h"

#include <concepts>
#include <string_view>
#include <utility>

namespace Engine {

/// Appends values in the encodings of docs/protocol.md to a growing buffer.
class NetWriter {
public:
    void WriteByte(uint8_t value) { mBytes.push_back(value); }

    /// Little-endian, in the width of the type.
    template <std::integral T>
    void WriteFixed(T value) {
        for (size_t i = 0; i < sizeof(T); ++i) {
            WriteByte(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
        }
    }

    void WriteVarUInt(uint64_t value);
    void WriteVarInt(int64_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    /// The bytes alone.
    void WriteRaw(ByteSpan bytes) { mBytes.insert(mBytes.end(), bytes.begin(), bytes.end()); }
    /// The length, then the bytes.
    void WriteBlob(ByteSpan bytes);
    void WriteString(std::string_view text) { WriteBlob(AsBytes(text)); }

    ByteSpan Written() const { return mBytes; }
    size_t Size() const { return mBytes.size(); }
    void Clear() { mBytes.clear(); }
    Bytes Take() { return std::exchange(mBytes, {}); }

private:
    Bytes mBytes;
};

} // namespace Engine
