/*
 * Parses arbitrary bytes as marked-up text, lays out the characters and asserts that each placed
 * glyph refers to a character that has a colour.
 */
#include "engine/core/Bytes.h"
#include "engine/core/Error.h"
#include "engine/text/Markup.h"
#include "engine/text/TextLayout.h"

using namespace Engine;

/// Player and world names from other machines end up in labels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const StyledText text = ParseMarkup(AsText({data, size}));
    // Wrapping depends on the input's length, so both layouts are reached.
    const TextStyle style{
        .minSize = 0.7f, .box = {8.0f, 4.0f}, .wrap = size % 2 == 0, .overflow = TextOverflow::Ellipsis};
    for (const PlacedGlyph& glyph : LayOutText(text.characters, style).glyphs) {
        BV_ASSERT(glyph.character < text.colors.size());
    }
    return 0;
}
