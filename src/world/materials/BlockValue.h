#pragma once

#include <cstdint>

/// The layout of a cell: bits 0-9 the block id, bits 10-23 the variant, bits 24-31 the ink colour index.
/// Id and variant together are the block value.
namespace Brickvale::BlockValue {

inline constexpr uint32_t kIdCount = 1024;
inline constexpr uint32_t kMask = 0xFFFFFF;
inline constexpr int kInkShift = 24;

inline constexpr uint32_t kAir = 0;
/// Stands in for every value that has no type of its own.
inline constexpr uint32_t kFallback = 255;
inline constexpr uint32_t kTnt = 46;
inline constexpr uint32_t kLitTnt = kTnt + kIdCount;
inline constexpr uint32_t kLauncher = 768;
inline constexpr uint32_t kWire = 896;

/// What `BlockBase::GetMaterialVariant` answers where the type cannot be placed.
inline constexpr uint32_t kNoPlacement = 0xFFFFFFFF;

constexpr uint32_t Make(uint32_t id, uint32_t variant) {
    return id + variant * kIdCount;
}

constexpr uint32_t WithoutInk(uint32_t cell) {
    return cell & kMask;
}

constexpr uint32_t WithInk(uint32_t cell, uint32_t ink) {
    return WithoutInk(cell) | (ink << kInkShift);
}

constexpr uint32_t IdOf(uint32_t cell) {
    return cell % kIdCount;
}

constexpr uint32_t VariantOf(uint32_t cell) {
    return WithoutInk(cell) / kIdCount;
}

constexpr uint32_t InkOf(uint32_t cell) {
    return cell >> kInkShift;
}

} // namespace Brickvale::BlockValue
