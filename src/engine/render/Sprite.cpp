/*
 * Works out which part of its texture a sprite covers, in pixels and as fractions of the texture's
 * size.
 */
#include "engine/render/Sprite.h"

#include "engine/render/Texture.h"

namespace Engine {
namespace {

Vector2 SizeOf(const Texture* texture) {
    // One by one without a texture, which keeps the divisions in `UVRect` defined.
    return texture ? ToFloat(Vector2Int(texture->Width(), texture->Height())) : Vector2::One();
}

} // namespace

Rect Sprite::PixelRect() const {
    const Vector2 size = SizeOf(texture.get());
    return rect.width > 0 && rect.height > 0 ? rect : Rect{0, 0, size.x, size.y};
}

Rect Sprite::UVRect() const {
    const Vector2 size = SizeOf(texture.get());
    const Rect pixels = PixelRect();
    // A 32 x 16 rectangle at (64, 0) of a 128 x 64 texture gives (0.5, 0, 0.25, 0.25).
    return {pixels.x / size.x, pixels.y / size.y, pixels.width / size.x, pixels.height / size.y};
}

} // namespace Engine
