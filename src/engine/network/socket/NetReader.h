#pragma once

#include "engine/core/Bytes.h"

#include <concepts>
#include <string>

namespace Engine {

/// Reads what NetWriter wrote, from bytes that it does not own. A read past the end throws DataError.
class NetReader {
public:
    explicit NetReader(ByteSpan bytes) : mRest(bytes) {}

    uint8_t ReadByte() { return ReadRaw(1)[0]; }

    template <std::integral T>
    T ReadFixed() {
        const ByteSpan bytes = ReadRaw(sizeof(T));
        uint64_t value = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            value |= uint64_t{bytes[i]} << (8 * i);
        }
        return static_cast<T>(value);
    }

    uint64_t ReadVarUInt();
    int64_t ReadVarInt();
    float ReadFloat();
    double ReadDouble();
    ByteSpan ReadRaw(uint64_t count);
    ByteSpan ReadBlob() { return ReadRaw(ReadVarUInt()); }
    std::string ReadString() { return std::string(AsText(ReadBlob())); }
    ByteSpan ReadRest() { return ReadRaw(mRest.size()); }

    size_t Remaining() const { return mRest.size(); }
    bool IsAtEnd() const { return mRest.empty(); }

private:
    ByteSpan mRest;
};

} // namespace Engine
