#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace TypeUtilities {

/// The names of an enumeration, in a static table.
struct EnumType {
    struct Member {
        std::string_view name;
        int32_t value;
    };

    /// The enumeration's own name, under which files know it.
    std::string_view tag;
    std::span<const Member> members;
};

/// An enumeration with a function `DescribeEnum` beside it that returns its table.
template <typename T>
concept DescribedEnum = std::is_enum_v<T> && requires(T value) {
    { DescribeEnum(value) } -> std::same_as<const EnumType&>;
};

} // namespace TypeUtilities
