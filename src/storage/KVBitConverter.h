#pragma once

#include "engine/core/Bytes.h"

#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

/// Numbers to and from their little-endian bytes. Nothing is allocated or shared, so any thread may call it.
namespace KVCommon::KVBitConverter {

static_assert(std::endian::native == std::endian::little, "The binary encoding copies numbers as they lie in memory");

template <typename T>
concept Number = std::is_arithmetic_v<T>;

template <Number T>
constexpr std::array<uint8_t, sizeof(T)> GetBytes(T value) {
    return std::bit_cast<std::array<uint8_t, sizeof(T)>>(value);
}

/// The number at `startIndex`, aligned or not. Throws std::out_of_range if it does not fit inside `bytes`.
template <Number T>
T To(Engine::ByteSpan bytes, size_t startIndex = 0) {
    if (startIndex > bytes.size() || bytes.size() - startIndex < sizeof(T)) {
        throw std::out_of_range("The value does not fit between the start index and the end of the array.");
    }
    if constexpr (std::is_same_v<T, bool>) {
        return bytes[startIndex] != 0;
    } else {
        T value;
        std::memcpy(&value, bytes.data() + startIndex, sizeof(T));
        return value;
    }
}

inline constexpr auto ToBoolean = To<bool>;
inline constexpr auto ToChar = To<char16_t>;
inline constexpr auto ToInt16 = To<int16_t>;
inline constexpr auto ToUInt16 = To<uint16_t>;
inline constexpr auto ToInt32 = To<int32_t>;
inline constexpr auto ToUInt32 = To<uint32_t>;
inline constexpr auto ToInt64 = To<int64_t>;
inline constexpr auto ToUInt64 = To<uint64_t>;
inline constexpr auto ToSingle = To<float>;
inline constexpr auto ToDouble = To<double>;

constexpr int64_t DoubleToInt64Bits(double value) {
    return std::bit_cast<int64_t>(value);
}

constexpr double Int64BitsToDouble(int64_t value) {
    return std::bit_cast<double>(value);
}

/// The upper-case hexadecimal digit of 0 to 15.
constexpr char GetHexValue(int digit) {
    return static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
}

/// Bytes in the form "0A-FF". Throws std::out_of_range if the range does not lie inside `bytes`.
std::string ToString(Engine::ByteSpan bytes, size_t startIndex = 0);
std::string ToString(Engine::ByteSpan bytes, size_t startIndex, size_t length);

} // namespace KVCommon::KVBitConverter
