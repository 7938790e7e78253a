#pragma once

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <memory>

namespace Engine {
class Camera;
class Material;
class MeshRenderer;
class RenderTarget;
} // namespace Engine

namespace Brickvale {

class ChunkTerrain;
class VRManager;

/// Makes the game scene a load test of drawing: `benchCam` draws into a large target of 16-bit floats, which the quad
/// "Camera_Display/RTQuad" below this node shows. With `texQuadCount` copies of its child "TexQuad" in front of it
/// the terrain is off and they load the fill rate; without, the terrain streams at `terrainVisibility`. The frame rate
/// is held at 240, the settings are not saved, and the player flies. It measures nothing itself. Set the fields before
/// the node's `OnCreate`. Main thread only.
class Benchmark final : public Engine::Component {
public:
    Engine::Ref<VRManager> vrMan;
    Engine::Ref<ChunkTerrain> terrain;
    Engine::Ref<Engine::Camera> benchCam;
    std::shared_ptr<Engine::Material> benchMaterial;
    Engine::Ref<Engine::MeshRenderer> rtQuad;
    std::shared_ptr<Engine::RenderTarget> rt;
    /// Pixels a side of `rt`.
    int32_t texSize = 8192;
    /// In chunks.
    int32_t terrainVisibility = 12;
    int32_t texQuadCount = 0;
    /// What the child "TexQuad" of `benchCam` was made from, and its copies are.
    Engine::Template texQuadTemplate;

    static constexpr int kFrameRate = 240;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnQuit() override;
    void OnDestroy() override;

private:
    void ShowTarget();
    void AddLoadQuads();
    void ApplyVisibility() const;
    void ReleaseTarget();
};

} // namespace Brickvale
