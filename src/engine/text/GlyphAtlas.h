#pragma once

#include "engine/math/Shapes.h"
#include "engine/math/Vector.h"
#include "engine/text/Fonts.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Engine {

class Texture;

/// The distance fields of the glyphs in use, packed into rows of one texture as they are asked for. Main thread only.
class GlyphAtlas {
public:
    struct Entry {
        /// Relative to the pen position, in ems. Without a size for a glyph that has no ink.
        Rect quad;
        Rect uv;
    };

    explicit GlyphAtlas(int pixelsPerSide);

    /// The one that all labels share.
    static GlyphAtlas& Shared();

    /// Null when the atlas has no room left for the glyph.
    const Entry* Find(GlyphId glyph);

    /// Goes on with an empty texture. Whoever holds the old one can still draw the glyphs that it found there.
    void Clear();

    const std::shared_ptr<Texture>& GetTexture() const { return mTexture; }

private:
    int mSide;
    std::shared_ptr<Texture> mTexture;
    std::map<GlyphId, Entry> mEntries;
    Vector2Int mCursor;
    int mRowHeight = 0;
};

} // namespace Engine
