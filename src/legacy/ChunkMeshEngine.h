#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>

namespace Engine {
class Mesh;
class MeshRenderer;
} // namespace Engine

namespace Brickvale {

/// One pooled sub-mesh of a first-generation chunk: a renderer with its own mesh. Its colliders are children that the
/// collider manager makes. Main thread only.
class ChunkMeshEngine final : public Engine::Component {
public:
    Engine::Ref<Engine::MeshRenderer> meshRenderer;
    std::shared_ptr<Engine::Mesh> visualMesh;

    void Init();
    void Dispose();
    bool RenderComponent() const;
    void SetRenderComponent(bool render);
    /// Whether its child colliders are on; switching them off destroys them.
    bool ColliderComponent() const { return mColliders; }
    void SetColliderComponent(bool collide);

private:
    bool mColliders = false;
};

} // namespace Brickvale
