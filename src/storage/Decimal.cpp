/*
 * Converts between decimal text and a 96-bit integer with a power-of-ten scale. Parsing gathers
 * the digits of both parts in one string, then tries scales from the finest down until the rounded
 * number fits 96 bits; printing joins the words again and inserts the point.
 */
#include "storage/Decimal.h"

#include "engine/core/Error.h"
#include "engine/core/Text.h"

#include <fmt/format.h>

#include <algorithm>

namespace TypeUtilities {
namespace {

using Wide = __uint128_t;

constexpr int kWordBits = 32;
constexpr Wide kLargestMagnitude = (Wide{1} << 3 * kWordBits) - 1;
constexpr size_t kLargestScale = 28;
// The largest magnitude, 79228162514264337593543950335, has 29 digits. A 29-digit number still
// fits Wide, so the range can be checked after the arithmetic.
constexpr size_t kLargestDigitCount = 29;

bool IsDigit(char character) {
    return character >= '0' && character <= '9';
}

/// The number that the first `count` digits make, rounded by the next one.
Wide RoundedPrefix(std::string_view digits, size_t count) {
    Wide number = 0;
    for (const char digit : digits.substr(0, count)) {
        number = number * 10 + static_cast<Wide>(digit - '0');
    }
    return count < digits.size() && digits[count] >= '5' ? number + 1 : number;
}

} // namespace

Decimal Decimal::Parse(std::string_view text) {
    text = Engine::Text::Trim(text);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }

    const size_t point = std::min(text.find('.'), text.size());
    const std::string_view fraction = text.substr(std::min(point + 1, text.size()));
    std::string digits(text.substr(0, point));
    std::erase(digits, ',');
    if (text.starts_with(',') || (digits.empty() && fraction.empty()) || !std::ranges::all_of(digits, IsDigit) ||
        !std::ranges::all_of(fraction, IsDigit)) {
        throw Engine::DataError("The text is not a decimal number.");
    }
    // Leading zeros would count against the digit limit; "0.5" keeps no whole digits.
    digits.erase(0, digits.find_first_not_of('0'));
    const size_t wholeCount = digits.size();
    digits += fraction;

    // "1.50" gives the digits 150 and fits at once with scale 2. Each try rounds the original
    // digits, so nothing is rounded twice.
    for (size_t scale = std::min(fraction.size(), kLargestScale) + 1; scale-- > 0;) {
        if (wholeCount + scale > kLargestDigitCount) {
            continue;
        }
        if (const Wide number = RoundedPrefix(digits, wholeCount + scale); number <= kLargestMagnitude) {
            // A zero drops its sign, so "-0.00" equals "0.00".
            return {{static_cast<uint32_t>(number), static_cast<uint32_t>(number >> kWordBits),
                     static_cast<uint32_t>(number >> 2 * kWordBits)},
                    static_cast<uint8_t>(scale),
                    negative && number != 0};
        }
    }
    throw Engine::DataError("The number is too large for a decimal.");
}

std::string Decimal::ToString() const {
    const Wide number = Wide{magnitude[2]} << 2 * kWordBits | Wide{magnitude[1]} << kWordBits | magnitude[0];
    // At least scale + 1 digits leave one before the point: magnitude 5 with scale 2 becomes 005,
    // then 0.05.
    std::string text = fmt::format("{:0{}}", number, scale + 1);
    if (scale > 0) {
        text.insert(text.size() - scale, 1, '.');
    }
    return negative ? '-' + text : text;
}

} // namespace TypeUtilities
