#pragma once

#include "engine/formats/Stream.h"

#include <utility>

namespace Engine {

/// A stream over bytes that it owns. It grows as it is written, and can be copied and moved.
class MemoryStream final : public Stream {
public:
    MemoryStream() = default;
    /// Positioned at the start of `bytes`.
    explicit MemoryStream(Bytes bytes) : mBytes(std::move(bytes)) {}
    explicit MemoryStream(ByteSpan bytes) : mBytes(ToBytes(bytes)) {}

    /// A stream whose `CanWrite` is false.
    static MemoryStream ReadOnly(Bytes bytes);

    size_t Read(std::span<uint8_t> target) override;
    void Write(ByteSpan bytes) override;
    size_t Position() const override { return mPosition; }
    void SetPosition(size_t position) override { mPosition = position; }
    size_t Length() const override { return mBytes.size(); }
    bool CanWrite() const override { return mCanWrite; }

    /// Cuts the content short or pads it with zeros. A position beyond the new end moves to the end.
    void SetLength(size_t length);

    /// The whole content, whatever the position.
    const Bytes& Data() const { return mBytes; }
    /// Hands over the whole content and leaves the stream empty.
    Bytes TakeData();

private:
    Bytes mBytes;
    size_t mPosition = 0;
    bool mCanWrite = true;
};

} // namespace Engine
