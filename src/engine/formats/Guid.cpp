#include "engine/formats/Guid.h"

#include "engine/formats/Crypto.h"
#include "engine/formats/Encoding.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr size_t kDigitCount = 32;
constexpr std::array<size_t, 4> kHyphenPositions = {8, 13, 18, 23};

/// Turns the binary layout into the order of the text, and back.
void SwapLeadingGroups(std::array<uint8_t, 16>& bytes) {
    std::reverse(bytes.begin(), bytes.begin() + 4);
    std::swap(bytes[4], bytes[5]);
    std::swap(bytes[6], bytes[7]);
}

bool IsEnclosed(std::string_view text, char open, char close) {
    return text.size() > kDigitCount + 2 && text.front() == open && text.back() == close;
}

} // namespace

Guid Guid::Random() {
    constexpr size_t kVersionByte = 7;
    constexpr size_t kVariantByte = 8;
    Guid guid;
    FillSecureRandom(guid.bytes);
    guid.bytes[kVersionByte] = (guid.bytes[kVersionByte] & 0x0F) | 0x40;
    guid.bytes[kVariantByte] = (guid.bytes[kVariantByte] & 0x3F) | 0x80;
    return guid;
}

std::optional<Guid> Guid::Parse(std::string_view text) {
    if (IsEnclosed(text, '{', '}') || IsEnclosed(text, '(', ')')) {
        text = text.substr(1, text.size() - 2);
    }
    std::string digits(text);
    if (text.size() == kDigitCount + kHyphenPositions.size() &&
        std::ranges::all_of(kHyphenPositions, [&](size_t position) { return text[position] == '-'; })) {
        std::erase(digits, '-');
    }
    if (digits.size() != kDigitCount || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return std::nullopt;
    }

    Guid guid;
    std::ranges::copy(FromHex(digits), guid.bytes.begin());
    SwapLeadingGroups(guid.bytes);
    return guid;
}

std::string Guid::ToString() const {
    std::array<uint8_t, 16> ordered = bytes;
    SwapLeadingGroups(ordered);
    std::string text = ToHex(ordered);
    for (const size_t position : kHyphenPositions) {
        text.insert(position, 1, '-');
    }
    return text;
}

} // namespace Engine
