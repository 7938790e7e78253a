#pragma once

#include "engine/math/Vector.h"
#include "engine/text/TextStyle.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// One shape of one font.
struct GlyphId {
    uint32_t font = 0;
    /// Zero is the font's sign for a character that it lacks.
    uint32_t index = 0;

    auto operator<=>(const GlyphId&) const = default;
};

/// Lengths are in ems.
struct ShapedGlyph {
    GlyphId id;
    /// Index of the first character that the glyph stands for.
    uint32_t character = 0;
    Vector2 offset;
    float advance = 0.0f;
};

/// How much of each pixel a glyph covers, bottom row first.
struct GlyphCoverage {
    int width = 0;
    int height = 0;
    /// From the pen position to the bottom left corner, in pixels.
    int left = 0;
    int bottom = 0;
    std::vector<uint8_t> pixels;
};

/// The system's fonts that we set text in, opened on first use. A character comes from the first font that has it.
/// Main thread only.
namespace Fonts {

inline constexpr int kCoveragePixelsPerEm = 144;

/// Whether the first letter with a direction belongs to a right-to-left script.
bool IsRightToLeft(std::u32string_view paragraph);

/// The glyphs of one line, from left to right. Throws `SystemError` when no font is installed.
std::vector<ShapedGlyph> Shape(std::u32string_view line, FontWeight weight, bool rightToLeft);

GlyphCoverage Rasterise(GlyphId glyph);

/// The path of the first regular font.
std::string MainFile();

} // namespace Fonts
} // namespace Engine
