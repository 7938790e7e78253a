#pragma once

#include "engine/core/Bytes.h"

#include <concepts>
#include <string>

namespace Engine {

/// Reads what NetWriter wrote, from bytes that it does not own or from a buffer that it shares. A read past the end
/// throws DataError.
class NetReader {
public:
    explicit NetReader(ByteSpan bytes) : mRest(bytes) {}
    /// Over the whole buffer, of which `ReadSharedBlob` hands out parts without copying them.
    explicit NetReader(std::shared_ptr<const Bytes> buffer) : mBuffer(std::move(buffer)), mRest(*mBuffer) {}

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
    /// A blob within the shared buffer, or a copy of it when the reader shares none.
    SharedBytes ReadSharedBlob();
    std::string ReadString() { return std::string(AsText(ReadBlob())); }
    ByteSpan ReadRest() { return ReadRaw(mRest.size()); }

    size_t Remaining() const { return mRest.size(); }
    bool IsAtEnd() const { return mRest.empty(); }

private:
    std::shared_ptr<const Bytes> mBuffer;
    ByteSpan mRest;
};

} // namespace Engine
