#pragma once

#include "engine/math/Vector.h"
#include "engine/text/Fonts.h"
#include "engine/text/TextStyle.h"

#include <string_view>
#include <vector>

namespace Engine {

struct PlacedGlyph {
    GlyphId id;
    /// Index of the first character that the glyph stands for.
    uint32_t character = 0;
    /// The pen position on the baseline, in local units.
    Vector2 position;
};

/// A text set in its box.
struct TextLayout {
    /// Line by line, each from left to right.
    std::vector<PlacedGlyph> glyphs;
    /// The size that the text was set in, after any shrinking.
    float size = 0.0f;
    int lineCount = 0;
    /// Width of the longest line and height of all lines.
    Vector2 extent;
    /// False if the text leaves its box, was shortened, or had to be broken inside a word.
    bool fits = true;
};

TextLayout LayOutText(std::u32string_view text, const TextStyle& style);

} // namespace Engine
