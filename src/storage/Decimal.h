#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace TypeUtilities {

/// A 128-bit decimal number: a 96-bit integer, divided by ten to the power of `scale`. It is stored, not computed with.
struct Decimal {
    /// Least significant word first.
    std::array<uint32_t, 3> magnitude{};
    /// 0 to 28. Trailing zeros count, so 1.50 and 1.5 differ.
    uint8_t scale = 0;
    bool negative = false;

    /// Reads an optional sign, digits with "," between groups, and a "." fraction, of which digits that do not fit are
    /// rounded away. Throws Engine::DataError for other text or a whole part that is too large.
    static Decimal Parse(std::string_view text);

    /// Always with "." as the decimal point.
    std::string ToString() const;

    bool operator==(const Decimal&) const = default;
};

} // namespace TypeUtilities
