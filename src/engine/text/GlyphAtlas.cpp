/*
 * Fills a texture with glyph distance fields on demand and remembers where each one went. Find()
 * answers from its map or renders the glyph, places it at the cursor and moves the cursor on, row
 * by row. Entries refer to the current texture, so Clear() replaces both together and ends the
 * life of the pointers that Find() gave out.
 */
#include "engine/text/GlyphAtlas.h"

#include "engine/render/Texture.h"
#include "engine/text/DistanceField.h"

#include <algorithm>

namespace Engine {

GlyphAtlas::GlyphAtlas(int pixelsPerSide) : mSide(pixelsPerSide) {
    Clear();
}

GlyphAtlas& GlyphAtlas::Shared() {
    constexpr int kPixelsPerSide = 2048;
    static GlyphAtlas atlas(kPixelsPerSide);
    return atlas;
}

const GlyphAtlas::Entry* GlyphAtlas::Find(GlyphId glyph) {
    if (const auto known = mEntries.find(glyph); known != mEntries.end()) {
        return &known->second;
    }

    const DistanceField field = MakeDistanceField(Fonts::Rasterise(glyph));
    if (field.pixels.empty()) {
        // The empty entry is kept, so that a space is not rasterised again each time.
        return &mEntries[glyph];
    }
    // The next row starts above the tallest field of this one. With a side of 2048, a field 26
    // wide no longer fits at 2030.
    if (mCursor.x + field.width > mSide) {
        mCursor = {0, mCursor.y + mRowHeight};
        mRowHeight = 0;
    }
    if (field.width > mSide || mCursor.y + field.height > mSide) {
        return nullptr;
    }

    mTexture->SetRegion(mCursor.x, mCursor.y, field.width, field.height, field.pixels);
    const Vector2 pixels = ToFloat(Vector2Int(field.width, field.height));
    const Vector2 ems = pixels / DistanceField::kPixelsPerEm;
    const Vector2 uvOrigin = ToFloat(mCursor) / static_cast<float>(mSide);
    const Vector2 uvSize = pixels / static_cast<float>(mSide);
    mCursor.x += field.width;
    mRowHeight = std::max(mRowHeight, field.height);
    // Nodes of a std::map do not move, so the pointer outlives later insertions.
    return &(mEntries[glyph] = {.quad = {field.origin.x, field.origin.y, ems.x, ems.y},
                                .uv = {uvOrigin.x, uvOrigin.y, uvSize.x, uvSize.y}});
}

void GlyphAtlas::Clear() {
    // Glyphs are only ever added, so the pixels live on the GPU alone.
    mTexture = Texture::WriteOnly(mSide, mSide, TextureSettings{.format = TextureFormat::R8});
    mEntries.clear();
    mCursor = {};
    mRowHeight = 0;
}

} // namespace Engine
