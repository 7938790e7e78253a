#pragma once

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

#include <memory>
#include <span>

namespace Engine {
class Material;
class Mesh;
struct Color32;
} // namespace Engine

namespace Brickvale {

/// Turns a picture into a thing one unit thick: each pixel that is more opaque than not becomes a unit block of its
/// colour, without the faces that neighbouring blocks share. Pixel (x, y) fills x to x + 1, y - 1 to y and z 0 to 1.
/// Its operations are called by whoever needs such a thing. Main thread only.
class SpriteTo3D final : public Engine::Component {
public:
    /// Its texture must be readable.
    Engine::Sprite sp;
    std::shared_ptr<Engine::Material> mat;

    /// The last mesh generated.
    std::shared_ptr<Engine::Mesh> m;

    /// Builds the mesh of a grid of `width` x `height` pixels, row by row from the bottom.
    static std::shared_ptr<Engine::Mesh> BuildMesh(std::span<const Engine::Color32> pixels, int width, int height);

    /// Builds the mesh of `sp` and a new node at the scene's root, named after the sprite, that draws it with `mat`.
    Engine::Node& Generate();
    Engine::Node& GenerateOld() { return Generate(); }
};

} // namespace Brickvale
