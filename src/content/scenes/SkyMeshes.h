#pragma once

#include <memory>

namespace Engine {
class Mesh;
}

/// The shapes that the shaders in `assets/shaders/sky` paint. Each reaches about one unit from the origin.
namespace Brickvale::SkyMeshes {

std::shared_ptr<Engine::Mesh> Stars();
std::shared_ptr<Engine::Mesh> Clouds();
std::shared_ptr<Engine::Mesh> Aurora();
std::shared_ptr<Engine::Mesh> PlanetRing();

/// Flat, opaque in the middle and clear at the rim.
std::shared_ptr<Engine::Mesh> FadingDisc();

} // namespace Brickvale::SkyMeshes
