#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// A 128-bit identifier. The default one is the empty GUID, all zeros.
struct Guid {
    /// The binary layout: the first three groups of the text are little-endian, the other two stand in text order.
    std::array<uint8_t, 16> bytes{};

    /// A new version 4 GUID from the secure random source.
    static Guid Random();

    /// Reads 32 digits in either letter case: bare, or in hyphenated groups that may stand in braces or parentheses.
    static std::optional<Guid> Parse(std::string_view text);

    /// Lower-case digits in groups of 8-4-4-4-12.
    std::string ToString() const;

    bool IsEmpty() const { return *this == Guid{}; }

    auto operator<=>(const Guid&) const = default;
};

} // namespace Engine
