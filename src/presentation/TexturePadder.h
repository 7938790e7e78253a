#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <memory>
#include <span>
#include <vector>

namespace Engine {
class Texture;
}

/// Tools for texture atlases. Their textures must be readable.
namespace Brickvale::TexturePadder {

inline constexpr int kMirrorLeftRight = 1;
inline constexpr int kMirrorTopBottom = 2;

/// An atlas of twice the size, in which each tile has a mirrored border. `mipLimit` counts levels; -1 is all.
std::shared_ptr<Engine::Texture> Pad(const Engine::Texture& source, int tilesX, int tilesY, int mipLimit);

/// Slopes from brightness: along x in red, along y in green and alpha. `strength` is held to 0..10.
std::shared_ptr<Engine::Texture> NormalMap(const Engine::Texture& source, float strength);

/// Any direction but the two above gives transparent black.
std::vector<Engine::Color32> GetMirrored(std::span<const Engine::Color32> colors, int direction, int width, int height);

/// Moves the coordinates' lowest corner to a tile; `adjust` also shrinks them into the body of a padded one.
void ChangeTextureCoordinates(std::span<Engine::Vector2> uvs, Engine::Vector2 tileSize, Engine::Vector2 tileStart,
                              bool adjust);

} // namespace Brickvale::TexturePadder
