#pragma once

#include "engine/math/Shapes.h"
#include "engine/render/Drawable.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"

namespace Engine {

/// Draws a picture in its node's xy plane, seen from -z. A sprite without a texture is a plain rectangle of `color`.
class SpriteRenderer : public Drawable {
public:
    Sprite sprite;
    Color color{1, 1, 1, 1};
    Vector2 size{1, 1};

    /// The point of the picture that lies on the node: (0, 0) is its bottom left corner, (1, 1) its top right.
    Vector2 pivot{0.5f, 0.5f};

    /// The share of the width that shows, from the left. The picture is cut off, not squeezed.
    float fill = 1;

    /// Starts with a blended, unlit, two-sided material without fog that all sprites share.
    explicit SpriteRenderer(Sprite sprite = {});

    Geometry Prepare(const Viewpoint& viewpoint) override;

private:
    Mesh mQuad;
    Rect mQuadUVs;
};

/// A sprite on the screen layer: its `size` and its node's position are in pixels (see `Drawable::screenAnchor`).
class ScreenImage final : public SpriteRenderer {
public:
    explicit ScreenImage(Sprite sprite = {}, Vector2 anchor = {});

    /// In pixels from the bottom left of the window, ignoring rotation.
    Rect ScreenRect() const;
};

} // namespace Engine
