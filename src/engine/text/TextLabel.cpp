/*
 * Turns a label's text into a mesh of textured quads and rebuilds it only when something that
 * shapes it has changed. `Prepare` compares the text, style and opaque colour with the copy kept
 * from the last build; on a difference, `BuildMesh` parses the markup, lays the text out, looks
 * each glyph up in the shared atlas and hands it to a `QuadList`, which cuts it to the mask and
 * fills the mesh. Alpha stays out of the comparison and travels as the tint, so fading a label
 * costs no rebuild.
 */
#include "engine/text/TextLabel.h"

#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Markup.h"
#include "engine/text/TextLayout.h"

#include <algorithm>

namespace Engine {
namespace {

// Made on the first call and shared by the labels, so a change to it shows in all of them.
const std::shared_ptr<Material>& TextMaterial() {
    static const std::shared_ptr<Material> material = [] {
        std::shared_ptr<Material> made = Material::Create("Text");
        made->MakeTransparent();
        made->cull = CullMode::None;
        return made;
    }();
    return material;
}

/// The glyph quads of one label, cut to its mask.
class QuadList {
public:
    explicit QuadList(const TextStyle& style) {
        const bool masked = style.overflow == TextOverflow::Masked;
        for (int axis : {0, 1}) {
            // The box is centred on the node, so its limit is half the extent to each side. Masked
            // with a box of (4, 0), x is cut at -2 and 2 while y stays open.
            mLimit[axis] = masked && style.box[axis] > 0.0f ? style.box[axis] / 2.0f : kInfinity;
        }
    }

    void Add(const GlyphAtlas::Entry& entry, Vector2 pen, float size, Color32 color) {
        const Vector2 from = pen + entry.quad.Min() * size;
        const Vector2 to = pen + entry.quad.Max() * size;
        const Vector2 low(std::max(from.x, -mLimit.x), std::max(from.y, -mLimit.y));
        const Vector2 high(std::min(to.x, mLimit.x), std::min(to.y, mLimit.y));
        // Drops glyphs wholly outside the mask and those without area. What passes has `from`
        // below `to` on both axes, so the `InverseLerp` calls below have a range to divide by.
        if (low.x >= high.x || low.y >= high.y) {
            return;
        }

        const auto first = static_cast<uint32_t>(mPositions.size());
        for (Vector2 corner : {low, Vector2(low.x, high.y), high, Vector2(high.x, low.y)}) {
            // A cut corner takes its share of the texture too: a quad from x = 1 to 3 that is cut
            // at 2 ends halfway through its UVs, so the glyph is clipped and not squeezed.
            const Vector2 share(InverseLerp(from.x, to.x, corner.x), InverseLerp(from.y, to.y, corner.y));
            mPositions.emplace_back(corner, 0.0f);
            mUVs.push_back(entry.uv.Min() + Scale(entry.uv.Size(), share));
            mColors.push_back(color);
        }
        mIndices.insert(mIndices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }

    void StoreIn(Mesh& mesh) const {
        mesh.Clear();
        mesh.SetPositions(mPositions);
        mesh.SetUVs(0, mUVs);
        mesh.SetColors(mColors);
        mesh.SetIndices(mIndices);
    }

private:
    Vector2 mLimit;
    std::vector<Vector3> mPositions;
    std::vector<Vector2> mUVs;
    std::vector<Color32> mColors;
    std::vector<uint32_t> mIndices;
};

} // namespace

TextLabel::TextLabel(std::string text, const TextStyle& style) : text(std::move(text)), style(style) {
    SetMaterial(TextMaterial());
}

TextLayout TextLabel::Layout() const {
    return LayOutText(ParseMarkup(text, style.richText).characters, style);
}

Geometry TextLabel::Prepare(const Viewpoint&) {
    const Color32 opaque = ToColor32(color.WithAlpha(1.0f));
    if (text != mBuilt.text || style != mBuilt.style || opaque != mBuilt.color) {
        // Must come before `BuildMesh`, which reads `mBuilt.color`.
        mBuilt = {text, style, opaque};
        BuildMesh();
    }
    return {.mesh = mMesh.VertexCount() > 0 ? &mMesh : nullptr,
            .toWorld = GetNode().LocalToWorld(),
            .tint = Color::White().WithAlpha(color.a),
            .texture = mGlyphs.get()};
}

void TextLabel::BuildMesh() {
    const StyledText styled = ParseMarkup(text, style.richText);
    TextLayout layout = LayOutText(styled.characters, style);
    // Cut after the layout, so revealing more characters does not move those already shown.
    if (style.maxVisibleCharacters > 0) {
        std::erase_if(layout.glyphs, [&](const PlacedGlyph& glyph) {
            return std::cmp_greater_equal(glyph.character, style.maxVisibleCharacters);
        });
    }

    GlyphAtlas& atlas = GlyphAtlas::Shared();
    // Looks for all glyphs before making any quad. Clearing the atlas halfway would leave the
    // earlier quads with UVs of entries that are gone.
    if (!std::ranges::all_of(layout.glyphs, [&](const PlacedGlyph& glyph) { return atlas.Find(glyph.id); })) {
        atlas.Clear();
    }

    QuadList quads(style);
    for (const PlacedGlyph& glyph : layout.glyphs) {
        const GlyphAtlas::Entry* entry = atlas.Find(glyph.id);
        // A glyph still missing now ends the text here; the ones after it are not drawn either.
        if (!entry) {
            break;
        }
        // Uses the size of the layout, since shrinking may have made it smaller than `style.size`.
        quads.Add(*entry, glyph.position, layout.size, styled.colors[glyph.character].value_or(mBuilt.color));
    }
    quads.StoreIn(mMesh);
    mGlyphs = atlas.GetTexture();
}

} // namespace Engine
