/*
 * Converts between UTF-8 and UTF-16 by way of whole characters. `Decode` and `Encode` handle the
 * UTF-8 side, while the code here splits and joins surrogate pairs. A character from U+10000 up
 * becomes a high unit and then a low one, each carrying ten bits of its offset from U+10000.
 */
#include "engine/core/Utf16.h"

#include "engine/core/Text.h"

namespace Engine::Text {
namespace {

constexpr char32_t kFirstPairedCharacter = 0x10000;
constexpr char16_t kHighSurrogates = 0xD800;
constexpr char16_t kLowSurrogates = 0xDC00;
constexpr char16_t kSurrogatesPerHalf = 0x400;

bool IsAmong(char16_t surrogates, char16_t unit) {
    return unit >= surrogates && unit < surrogates + kSurrogatesPerHalf;
}

} // namespace

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string units;
    for (const char32_t character : Decode(utf8)) {
        if (character < kFirstPairedCharacter) {
            units += static_cast<char16_t>(character);
        } else {
            // For U+1F600 the offset is 0xF600: divided by 0x400 it gives 0x3D, so the high unit
            // is 0xD83D, and the remainder 0x200 makes the low unit 0xDE00.
            const char32_t offset = character - kFirstPairedCharacter;
            units += static_cast<char16_t>(kHighSurrogates + offset / kSurrogatesPerHalf);
            units += static_cast<char16_t>(kLowSurrogates + offset % kSurrogatesPerHalf);
        }
    }
    return units;
}

std::string FromUtf16(std::u16string_view units) {
    std::u32string characters;
    for (size_t index = 0; index < units.size(); ++index) {
        const char16_t unit = units[index];
        if (IsAmong(kHighSurrogates, unit) && index + 1 < units.size() && IsAmong(kLowSurrogates, units[index + 1])) {
            // The increment inside the expression consumes the low unit, so the loop does not meet
            // it again as an unpaired one.
            const int offset = (unit - kHighSurrogates) * kSurrogatesPerHalf + (units[++index] - kLowSurrogates);
            characters += kFirstPairedCharacter + static_cast<char32_t>(offset);
        } else {
            // A surrogate without its partner costs one unit only; the unit after it is examined
            // afresh.
            characters +=
                IsAmong(kHighSurrogates, unit) || IsAmong(kLowSurrogates, unit) ? kReplacementCharacter : unit;
        }
    }
    return Encode(characters);
}

} // namespace Engine::Text
