#pragma once

#include "engine/network/NetCodec.h"

#include <memory>

namespace Engine {

using MessageId = uint8_t;
/// The ids below this one are the engine's.
inline constexpr MessageId kFirstGameMessageId = 32;

inline constexpr size_t kLargestMessageToClient = 256 << 20;
inline constexpr size_t kLargestMessageToServer = 4 << 20;

/// A record with `static constexpr Engine::MessageId kId`.
template <class T>
concept NetMessage = NetRecord<T> && requires {
    { T::kId } -> std::convertible_to<MessageId>;
};

/// A message's id and fields. All connections that send it share the one buffer.
using PackedMessage = std::shared_ptr<const Bytes>;

template <NetMessage T>
PackedMessage PackMessage(const T& message) {
    NetWriter writer;
    writer.WriteByte(T::kId);
    NetWrite(writer, message);
    return std::make_shared<const Bytes>(writer.Take());
}

} // namespace Engine
