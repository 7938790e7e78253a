#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

inline ByteSpan AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteSpan bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes ToBytes(ByteSpan bytes) {
    return {bytes.begin(), bytes.end()};
}

inline Bytes ToBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

/// Read-only bytes that may lie within a larger buffer shared with others, such as a field of a message as it arrived,
/// so that handing them on copies none. The buffer goes with its last holder, on whichever thread that is.
class SharedBytes {
public:
    SharedBytes() = default;
    /// Takes the bytes over without copying them.
    SharedBytes(Bytes bytes) // NOLINT(google-explicit-constructor): stands wherever owned bytes did.
        : mBuffer(std::make_shared<const Bytes>(std::move(bytes))), mView(*mBuffer) {}
    /// `view` lies within `*buffer`.
    SharedBytes(std::shared_ptr<const Bytes> buffer, ByteSpan view) : mBuffer(std::move(buffer)), mView(view) {}

    ByteSpan Span() const { return mView; }
    size_t size() const { return mView.size(); }
    bool empty() const { return mView.empty(); }

private:
    std::shared_ptr<const Bytes> mBuffer;
    ByteSpan mView;
};

} // namespace Engine
