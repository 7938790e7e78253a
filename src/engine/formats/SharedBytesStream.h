#pragma once

#include "engine/formats/Stream.h"

namespace Engine {

/// A read-only stream over shared bytes, which it keeps as long as it lives. Copying it copies no bytes.
class SharedBytesStream final : public Stream {
public:
    /// Positioned at the start of `bytes`.
    explicit SharedBytesStream(SharedBytes bytes) : mBytes(std::move(bytes)) {}

    size_t Read(std::span<uint8_t> target) override;
    /// Throws SystemError.
    void Write(ByteSpan bytes) override;
    size_t Position() const override { return mPosition; }
    void SetPosition(size_t position) override { mPosition = position; }
    size_t Length() const override { return mBytes.size(); }
    bool CanWrite() const override { return false; }

private:
    SharedBytes mBytes;
    size_t mPosition = 0;
};

} // namespace Engine
