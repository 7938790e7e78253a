// Stand-ins for the terrain's pipeline steps until they are defined; the real ones take their place.
#include "legacy/BlockTerrain.h"
#include "legacy/Chunk.h"

namespace Brickvale {

[[gnu::weak]] void BlockTerrain::StopThreads() {}
[[gnu::weak]] void BlockTerrain::PerFrameStep() {}
[[gnu::weak]] bool BlockTerrain::Raycast(const Engine::Ray&, Engine::RaycastHit&, Engine::RaycastHit&, float,
                                         bool) const {
    return false;
}
[[gnu::weak]] void Chunk::FreeGeometryBuffer() {}
[[gnu::weak]] void Chunk::SetRenderComponent(bool) {}
[[gnu::weak]] void Chunk::SetColliderComponent(bool) {}

} // namespace Brickvale
