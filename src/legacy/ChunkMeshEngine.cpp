/*
 * Gives a scene node a renderer with a mesh of its own and switches that renderer and the
 * colliders of the child nodes on and off.
 */
#include "legacy/ChunkMeshEngine.h"

#include "engine/core/Node.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace Brickvale {

using namespace Engine;

void ChunkMeshEngine::Init() {
    visualMesh = std::make_shared<Mesh>();
    // A renderer already on the node is reused, so a repeated call replaces the mesh but adds no
    // second renderer.
    MeshRenderer* renderer = GetNode().GetComponent<MeshRenderer>();
    meshRenderer = renderer ? renderer : &GetNode().AddComponent<MeshRenderer>();
    meshRenderer->mesh = visualMesh;
    meshRenderer->shadowCasting = ShadowCasting::TwoSided;
}

void ChunkMeshEngine::Dispose() {
    if (meshRenderer) {
        meshRenderer->mesh = nullptr;
    }
    visualMesh = nullptr;
}

bool ChunkMeshEngine::RenderComponent() const {
    return meshRenderer && meshRenderer->IsEnabled();
}

void ChunkMeshEngine::SetRenderComponent(bool render) {
    if (meshRenderer) {
        meshRenderer->SetEnabled(render);
    }
}

void ChunkMeshEngine::SetColliderComponent(bool collide) {
    mColliders = collide;
    for (Node* child : GetNode().Children()) {
        if (MeshCollider* collider = child->GetComponent<MeshCollider>()) {
            collider->SetEnabled(collide);
            // The collision mesh is dropped too, so switching on again does not bring it back.
            if (!collide) {
                collider->ClearMesh();
            }
        }
    }
}

} // namespace Brickvale
