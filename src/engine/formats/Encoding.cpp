/*
 * Converts bytes to and from Base64 and hexadecimal text. Both Base64 directions push their input
 * through a small bit buffer, in which the lowest `bitCount` bits are still to be used; older bits
 * above them are left in place and cut off when a value is taken out. The decoders return the
 * whole result or throw, never a part of it.
 */
#include "engine/formats/Encoding.h"

#include "engine/core/Error.h"

#include <array>
#include <charconv>

namespace Engine {
namespace {

constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kBitsPerDigit = 6;
constexpr size_t kDigitsPerGroup = 4;
constexpr size_t kMaxPadding = 2;
constexpr int8_t kNoDigit = -1;

// Built at compile time and indexed by the character's byte value. The casts to uint8_t matter,
// since a plain char may be negative.
constexpr std::array<int8_t, 256> kBase64Values = [] {
    std::array<int8_t, 256> values{};
    values.fill(kNoDigit);
    for (size_t digit = 0; digit < kBase64Digits.size(); ++digit) {
        values[static_cast<uint8_t>(kBase64Digits[digit])] = static_cast<int8_t>(digit);
    }
    return values;
}();

bool IsWhiteSpace(char character) {
    return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}

} // namespace

std::string ToBase64(ByteSpan bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * kDigitsPerGroup);
    uint32_t bits = 0;
    int bitCount = 0;
    for (const uint8_t byte : bytes) {
        bits = bits << 8 | byte;
        for (bitCount += 8; bitCount >= kBitsPerDigit; bitCount -= kBitsPerDigit) {
            text += kBase64Digits[(bits >> (bitCount - kBitsPerDigit)) % kBase64Digits.size()];
        }
    }
    // Two or four bits may be left over; they become the top of one last digit, with zeros below.
    // The byte 0x4D first gives "T" for 010011, then its last bits 01 become 010000, which is "Q",
    // and padding completes "TQ==".
    if (bitCount > 0) {
        text += kBase64Digits[(bits << (kBitsPerDigit - bitCount)) % kBase64Digits.size()];
    }
    while (text.size() % kDigitsPerGroup != 0) {
        text += '=';
    }
    return text;
}

Bytes FromBase64(std::string_view text) {
    Bytes bytes;
    bytes.reserve(text.size() / kDigitsPerGroup * 3);
    uint32_t bits = 0;
    int bitCount = 0;
    size_t digitCount = 0;
    size_t padding = 0;
    for (const char character : text) {
        const int8_t value = kBase64Values[static_cast<uint8_t>(character)];
        // A digit that follows padding fails this test and ends in the branch that throws.
        if (value != kNoDigit && padding == 0) {
            ++digitCount;
            bits = bits << kBitsPerDigit | static_cast<uint32_t>(value);
            bitCount += kBitsPerDigit;
            if (bitCount >= 8) {
                bitCount -= 8;
                // The cast drops the bits of earlier bytes that are still above these eight.
                bytes.push_back(static_cast<uint8_t>(bits >> bitCount));
            }
        } else if (character == '=') {
            ++padding;
        } else if (!IsWhiteSpace(character)) {
            throw DataError("The text is not Base64.");
        }
    }
    // Digits and padding together must fill whole groups, as 2 + 2 do in "TQ==". One digit with
    // three signs would fill a group too, but is refused by the padding limit. Empty text passes
    // and gives no bytes.
    if (padding > kMaxPadding || (digitCount + padding) % kDigitsPerGroup != 0) {
        throw DataError("The Base64 text has a wrong length.");
    }
    return bytes;
}

std::string ToHex(ByteSpan bytes) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        text += kDigits[byte / kDigits.size()];
        text += kDigits[byte % kDigits.size()];
    }
    return text;
}

Bytes FromHex(std::string_view text) {
    if (text.size() % 2 != 0) {
        throw DataError("The hexadecimal text has an odd length.");
    }
    Bytes bytes(text.size() / 2);
    for (size_t index = 0; index < bytes.size(); ++index) {
        const char* pair = text.data() + 2 * index;
        // from_chars stops at the first character that is no digit, so comparing the end pointer
        // catches "4g" as well as "g4". Two digits give at most 255, so the value always fits its
        // byte.
        if (std::from_chars(pair, pair + 2, bytes[index], 16).ptr != pair + 2) {
            throw DataError("The text is not hexadecimal.");
        }
    }
    return bytes;
}

} // namespace Engine
