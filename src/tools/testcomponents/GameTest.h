#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace Engine {
class Camera;
class Material;
} // namespace Engine

namespace Brickvale {

class ChunkTerrain;

/// Builds with the left mouse button and digs with the right one where the pointer meets a collider, and builds one
/// chunk by hand outside the terrain's pipeline. Main thread only.
class GameTest final : public Engine::Component {
public:
    /// The block value that a left click places.
    static constexpr uint32_t kBuildValue = 3;
    static constexpr float kPickDistance = 50;

    Engine::Ref<ChunkTerrain> terrain;
    /// The main camera, taken at start.
    Engine::Ref<Engine::Camera> cam;
    std::shared_ptr<Engine::Material> chunkMaterial;
    bool t = false;
    int chX = 0;
    int chZ = 0;
    bool butGenerateChunk = false;

    /// Replaces the node "TestChunk" with a chunk at (`chX`, `chZ`), generated, meshed and lit in one go.
    void GenerateChunk();

protected:
    void OnStart() override;
    void OnUpdate() override;
};

} // namespace Brickvale
