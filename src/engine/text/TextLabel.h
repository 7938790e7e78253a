#pragma once

#include "engine/math/Color.h"
#include "engine/render/Drawable.h"
#include "engine/render/Mesh.h"
#include "engine/text/TextStyle.h"

#include <memory>
#include <string>

namespace Engine {

struct TextLayout;

/// Text in its node's xy plane, read from -z, that stays sharp at any size. Set the fields freely: the text is laid out
/// when it is next drawn, and never without a display.
class TextLabel final : public Drawable {
public:
    /// UTF-8, with the tags of `ParseMarkup` if the style allows them.
    std::string text;
    TextStyle style;
    /// A `<color>` tag replaces red, green and blue; the alpha applies to all of the text.
    Color color = Color::White();

    explicit TextLabel(std::string text = {}, const TextStyle& style = {});

    /// Lays the text out as it stands, to measure it.
    TextLayout Layout() const;

    Geometry Prepare(const Viewpoint& viewpoint) override;

private:
    /// Everything that the mesh depends on.
    struct Source {
        std::string text;
        TextStyle style;
        Color32 color;
    };

    void BuildMesh();

    Source mBuilt;
    Mesh mMesh;
    std::shared_ptr<Texture> mGlyphs;
};

} // namespace Engine
