/*
 * Defines the paints that the tile painters share and the arithmetic that shades them. A Paint
 * holds one opaque base colour; calling it with a number of steps passes that base through Shaded,
 * which mixes it towards a light or a dark tint. Everything is constexpr, so the palette is built
 * at compile time and keeps no changing state.
 */
#pragma once

#include "engine/math/Color.h"

#include <cstdint>

namespace AtlasGen {

using Engine::Color;

// t is not clamped: 0 gives a, 1 gives b, and anything outside that range runs past them. Alpha is
// mixed like the colour channels.
constexpr Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

constexpr Color WithAlpha(const Color& color, float alpha) {
    return {color.r, color.g, color.b, alpha};
}

/// A colour some steps lighter or, for negative steps, darker. Light leans to cream and shade to plum, which is what
/// makes the tiles look like one family.
constexpr Color Shaded(const Color& color, float steps) {
    const Color cream{1.0f, 0.98f, 0.86f, color.a};
    // Plum is derived from the colour itself, so shadows keep some of its hue. Both targets copy
    // its alpha, which shading therefore leaves alone.
    const Color plum{color.r * 0.26f, color.g * 0.19f, color.b * 0.30f + 0.04f, color.a};
    // A step covers 11% of the way, so kOrange(-5) is 55% plum. Beyond about nine steps the mix
    // overshoots its target.
    return steps > 0 ? Mix(color, cream, steps * 0.11f) : Mix(color, plum, -steps * 0.11f);
}

/// One paint of the palette, with all its shades.
class Paint {
public:
    // Channel masks the low byte, so the shifts need no mask of their own: 0xC0573E gives red 0xC0
    // = 192, or 0.753.
    constexpr explicit Paint(uint32_t rgb) : mBase{Channel(rgb >> 16), Channel(rgb >> 8), Channel(rgb), 1} {}

    constexpr Color operator()(float steps = 0) const { return Shaded(mBase, steps); }

private:
    static constexpr float Channel(uint32_t bits) { return static_cast<float>(bits & 0xFF) / 255; }

    Color mBase;
};

// Alpha 0 is what Overlay and the fringe removal take as an empty pixel.
inline constexpr Color kClear{0, 0, 0, 0};

inline constexpr Paint kGrass{0x6DB843};
inline constexpr Paint kLeaf{0x4A9E3C};
inline constexpr Paint kLime{0x9CC94A};
inline constexpr Paint kFir{0x2F7A55};
inline constexpr Paint kMoss{0x679444};
inline constexpr Paint kSoil{0x96643F};
inline constexpr Paint kSand{0xEBD394};
inline constexpr Paint kStraw{0xDDB454};
inline constexpr Paint kSnow{0xF3F7FC};
inline constexpr Paint kIce{0xA5D6F2};
inline constexpr Paint kSea{0x2F8FD0};
inline constexpr Paint kStone{0xA3A2A0};
inline constexpr Paint kDeepRock{0x74757F};
inline constexpr Paint kSlate{0x566479};
inline constexpr Paint kCoal{0x3A3841};
inline constexpr Paint kChalk{0xF1EEE6};
inline constexpr Paint kCream{0xF2DFB4};
inline constexpr Paint kMortar{0xD5C8B2};
inline constexpr Paint kBrick{0xC0573E};
inline constexpr Paint kTerracotta{0xD67F50};
inline constexpr Paint kOak{0xCB9755};
inline constexpr Paint kBirch{0xE8CF9C};
inline constexpr Paint kWalnut{0x7A5237};
inline constexpr Paint kCherry{0xB2634A};
inline constexpr Paint kIron{0xC2C8CF};
inline constexpr Paint kCopper{0xD47F4E};
inline constexpr Paint kVerdigris{0x5FB5A0};
inline constexpr Paint kGold{0xF2C13D};
inline constexpr Paint kRed{0xDB4140};
inline constexpr Paint kOrange{0xF08C2E};
inline constexpr Paint kYellow{0xF7D648};
inline constexpr Paint kGreen{0x4DB65A};
inline constexpr Paint kMint{0xB4E0BE};
inline constexpr Paint kSky{0xAED2EE};
inline constexpr Paint kBlue{0x4178D6};
inline constexpr Paint kViolet{0x925FCB};
inline constexpr Paint kRose{0xF4AEBD};

} // namespace AtlasGen
