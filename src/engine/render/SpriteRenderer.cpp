/*
 * Turns a sprite into a textured quad for drawing, and works out where a screen image lies in the
 * window. The quad is a unit square that is rebuilt when its texture coordinates change; size,
 * pivot and fill act through the matrix.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Window.h"

namespace Engine {
namespace {

std::shared_ptr<Material> MakeSpriteMaterial() {
    auto material = Material::Particle();
    material->name = "Sprite";
    material->SetKeyword("NO_FOG", true);
    return material;
}

} // namespace

SpriteRenderer::SpriteRenderer(Sprite sprite) : sprite(std::move(sprite)) {
    // One object for all sprites, so a change to it shows on each that has not been given its own.
    static const std::shared_ptr<Material> shared = MakeSpriteMaterial();
    SetMaterial(shared);
}

Geometry SpriteRenderer::Prepare(const Viewpoint&) {
    const float shown = Clamp01(fill);
    Rect uvs = sprite.UVRect();
    uvs.width *= shown;
    if (uvs != mQuadUVs) {
        mQuadUVs = uvs;
        mQuad = *MeshBuilder().AddQuad({0.5f, 0.5f, 0}, Vector3::Right() / 2, Vector3::Up() / 2, uvs).Build();
    }
    // The pivot uses the full size, so the left edge stays put: at width 2 and fill 0.5 the quad
    // is 1 wide and shows the left half.
    const Matrix4 placement = Matrix4::Compose({-Scale(pivot, size), 0}, {}, {size.x * shown, size.y, 1});
    return {&mQuad, GetNode().LocalToWorld() * placement, color, sprite.texture.get()};
}

ScreenImage::ScreenImage(Sprite sprite, Vector2 anchor) : SpriteRenderer(std::move(sprite)) {
    screenAnchor = anchor;
    size = this->sprite.PixelRect().Size();
}

Rect ScreenImage::ScreenRect() const {
    const Vector2 pixels = Scale(size, GetNode().WorldScale().XY());
    const Vector2 origin = Scale(screenAnchor.value_or(Vector2()), Screen::Size()) + GetNode().Position().XY();
    // With an 800 x 600 window, anchor (0.5, 0), a node at the origin, a centred pivot and 100 x
    // 50 pixels, the corner is (350, -25).
    const Vector2 corner = origin - Scale(pivot, pixels);
    return {corner.x, corner.y, pixels.x, pixels.y};
}

} // namespace Engine
