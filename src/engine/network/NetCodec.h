#pragma once

#include "engine/core/Error.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Shapes.h"
#include "engine/network/socket/NetReader.h"
#include "engine/network/socket/NetWriter.h"

#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// How each type travels in a message, a synced variable or a call. Readers throw DataError.
namespace Engine {

/// A struct that travels field by field. It lists them in wire order:
/// `static auto Fields(auto& self) { return std::tie(self.a, self.b); }`
template <class T>
concept NetRecord = requires(T& record) {
    T::Fields(record);
};

void NetWrite(NetWriter& writer, bool value);
void NetWrite(NetWriter& writer, float value);
void NetWrite(NetWriter& writer, double value);
void NetWrite(NetWriter& writer, const std::string& value);
void NetWrite(NetWriter& writer, const Bytes& value);
/// As `Bytes`.
void NetWrite(NetWriter& writer, const SharedBytes& value);
void NetWrite(NetWriter& writer, Vector2 value);
void NetWrite(NetWriter& writer, Vector3 value);
void NetWrite(NetWriter& writer, Quaternion value);
void NetWrite(NetWriter& writer, const Ray& value);

void NetRead(NetReader& reader, bool& value);
void NetRead(NetReader& reader, float& value);
void NetRead(NetReader& reader, double& value);
/// Refuses very long texts, and replaces bytes that are not UTF-8.
void NetRead(NetReader& reader, std::string& value);
void NetRead(NetReader& reader, Bytes& value);
/// Copies nothing when the reader shares its buffer.
void NetRead(NetReader& reader, SharedBytes& value);
void NetRead(NetReader& reader, Vector2& value);
void NetRead(NetReader& reader, Vector3& value);
void NetRead(NetReader& reader, Quaternion& value);
void NetRead(NetReader& reader, Ray& value);

template <std::integral T>
void NetWrite(NetWriter& writer, T value) {
    if constexpr (std::is_signed_v<T>) {
        writer.WriteVarInt(value);
    } else {
        writer.WriteVarUInt(value);
    }
}

template <std::integral T>
void NetRead(NetReader& reader, T& value) {
    const auto wide = [&] {
        if constexpr (std::is_signed_v<T>) {
            return reader.ReadVarInt();
        } else {
            return reader.ReadVarUInt();
        }
    }();
    if (!std::in_range<T>(wide)) {
        throw DataError("A number is out of range");
    }
    value = static_cast<T>(wide);
}

template <class T>
requires std::is_enum_v<T>
void NetWrite(NetWriter& writer, T value) {
    NetWrite(writer, static_cast<std::underlying_type_t<T>>(value));
}

/// The value need not be one of the enumerators.
template <class T>
requires std::is_enum_v<T>
void NetRead(NetReader& reader, T& value) {
    std::underlying_type_t<T> number{};
    NetRead(reader, number);
    value = static_cast<T>(number);
}

template <class T>
void NetWrite(NetWriter& writer, const std::optional<T>& value) {
    NetWrite(writer, value.has_value());
    if (value) {
        NetWrite(writer, *value);
    }
}

template <class T>
void NetRead(NetReader& reader, std::optional<T>& value) {
    value.reset();
    if (reader.ReadByte() != 0) {
        NetRead(reader, value.emplace());
    }
}

template <class T>
void NetWrite(NetWriter& writer, const std::vector<T>& values) {
    writer.WriteVarUInt(values.size());
    for (const T& value : values) {
        NetWrite(writer, value);
    }
}

/// Grows only as elements are really read, whatever the count claims.
template <class T>
void NetRead(NetReader& reader, std::vector<T>& values) {
    values.clear();
    for (uint64_t left = reader.ReadVarUInt(); left > 0; --left) {
        NetRead(reader, values.emplace_back());
    }
}

template <NetRecord T>
void NetWrite(NetWriter& writer, const T& record) {
    std::apply([&](const auto&... fields) { (NetWrite(writer, fields), ...); }, T::Fields(record));
}

template <NetRecord T>
void NetRead(NetReader& reader, T& record) {
    std::apply([&](auto&... fields) { (NetRead(reader, fields), ...); }, T::Fields(record));
}

template <class T>
T NetRead(NetReader& reader) {
    T value{};
    NetRead(reader, value);
    return value;
}

} // namespace Engine
