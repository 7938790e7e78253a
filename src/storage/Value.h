#pragma once

#include "engine/core/Bytes.h"
#include "engine/formats/Guid.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "storage/Decimal.h"
#include "storage/EnumType.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace TemplatesDatabase {
class ValuesDictionary;
}

namespace TypeUtilities {

/// A value of any described enumeration.
struct EnumValue {
    const EnumType* type = nullptr;
    int32_t number = 0;

    bool operator==(const EnumValue&) const = default;
};

/// Anything that a values dictionary can hold. A nested dictionary is shared with whoever stored it.
using Value =
    std::variant<bool, uint8_t, char16_t, int16_t, int32_t, int64_t, uint16_t, uint32_t, uint64_t, float, double,
                 Decimal, std::string, Engine::Guid, Engine::Bytes, Engine::Vector2, Engine::Vector3, Engine::Vector4,
                 Engine::Quaternion, EnumValue, std::shared_ptr<TemplatesDatabase::ValuesDictionary>>;

/// Wraps `source` as exactly its own type. Every kind of text becomes a string.
template <typename T>
Value ToValue(T source) {
    if constexpr (std::is_same_v<T, Value>) {
        return source;
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(DescribedEnum<T>, "Store the number instead, or give the enumeration a DescribeEnum");
        return EnumValue{&DescribeEnum(source), static_cast<int32_t>(source)};
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return std::string(std::move(source));
    } else {
        return Value(std::in_place_type<T>, std::move(source));
    }
}

/// The content of `value` if it is of exactly that type. An enumeration and a 32-bit integer count as the same.
template <typename T>
std::optional<T> FromValue(const Value& value) {
    if constexpr (std::is_enum_v<T> || std::is_same_v<T, int32_t>) {
        if (const auto* member = std::get_if<EnumValue>(&value)) {
            return static_cast<T>(member->number);
        }
        const auto* number = std::get_if<int32_t>(&value);
        return number ? std::optional<T>(static_cast<T>(*number)) : std::nullopt;
    } else {
        const T* content = std::get_if<T>(&value);
        return content ? std::optional<T>(*content) : std::nullopt;
    }
}

/// The type of a `Value`.
struct ValueType {
    /// The index of the alternative.
    size_t kind = 0;
    /// Set for enumerations only.
    const EnumType* enumType = nullptr;

    static ValueType Of(const Value& value);

    template <typename T>
    static ValueType Of() {
        return Of(ToValue(T{}));
    }

    /// The text that names the type in files. These never change.
    std::string_view Tag() const;

    bool operator==(const ValueType&) const = default;
};

} // namespace TypeUtilities
