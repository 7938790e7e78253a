/*
 * Prints byte ranges as dash-separated hexadecimal; the shorter overload passes the rest of the
 * array to the other, which checks the range.
 */
#include "storage/KVBitConverter.h"

#include <algorithm>

namespace KVCommon::KVBitConverter {

std::string ToString(Engine::ByteSpan bytes, size_t startIndex) {
    // The minimum keeps the subtraction from wrapping; a start past the end is then refused by the
    // other overload.
    return ToString(bytes, startIndex, bytes.size() - std::min(startIndex, bytes.size()));
}

std::string ToString(Engine::ByteSpan bytes, size_t startIndex, size_t length) {
    // Index 0 is accepted for an empty array, which gives empty text.
    const bool startsInside = startIndex < bytes.size() || startIndex == 0;
    if (!startsInside || length > bytes.size() - startIndex) {
        throw std::out_of_range("The range does not lie inside the array.");
    }
    std::string text;
    for (const uint8_t byte : bytes.subspan(startIndex, length)) {
        if (!text.empty()) {
            text += '-';
        }
        text += GetHexValue(byte / 16);
        text += GetHexValue(byte % 16);
    }
    return text;
}

} // namespace KVCommon::KVBitConverter
