#pragma once

#include "engine/text/Fonts.h"

#include <cstdint>
#include <vector>

namespace Engine {

/// A glyph as the distance to its outline, which can be magnified without blurring. Bottom row first.
struct DistanceField {
    static constexpr int kPixelsPerEm = 48;
    /// The distance, in pixels, at which the values reach 0 outside and 255 inside; the outline lies half way.
    static constexpr int kSpread = 6;

    int width = 0;
    int height = 0;
    /// From the pen position to the bottom left corner, in ems.
    Vector2 origin;
    std::vector<uint8_t> pixels;
};

/// Empty for a glyph without ink.
DistanceField MakeDistanceField(const GlyphCoverage& coverage);

} // namespace Engine
