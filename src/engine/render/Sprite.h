#pragma once

#include "engine/math/Shapes.h"

#include <memory>
#include <string>

namespace Engine {

class Texture;

/// A named part of a texture.
struct Sprite {
    std::shared_ptr<Texture> texture;

    /// In pixels from the bottom left. Without a size it stands for the whole texture.
    Rect rect;

    std::string name;

    /// `rect` with the whole texture filled in for an empty one.
    Rect PixelRect() const;

    /// The same in texture coordinates.
    Rect UVRect() const;
};

} // namespace Engine
