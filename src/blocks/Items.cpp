/*
 * Draws item icons from a cloned mesh and handles items that are not stored as blocks in cells.
 */
#include "blocks/Items.h"

#include "engine/core/Log.h"
#include "world/chunk/Chunk3D.h"

using namespace Engine;

namespace Brickvale {

void ItemBlock::CreateIconTexture() {
    if (!alternativeIconMesh) {
        Log::Warning("No Animal Icon Mesh assigned . Ignore {}", GetNode().name);
        return;
    }
    Node& model = CloneAlternativeIconMesh();
    // The clone takes the rotation and scale of the type's own node, so these settings shape the
    // icon too.
    model.SetLocalRotation(GetNode().LocalRotation());
    model.SetLocalScale(GetNode().LocalScale());
    RenderIcon(model);
}

bool Animal::SetOrRemoveInner(Chunk3D& ch, const Vector3&, const Ray&, const RaycastHit&, const RaycastHit& hitSub,
                              bool) const {
    // Turns the hit point into a position within the chunk: x = 20.5 in a chunk based at 16 gives
    // 4.5, less the x of the type's own node.
    ch.CreateGameObjectsAt(*this, hitSub.point - ch.chunkBasePos - GetNode().Position());
    return false;
}

Chunk3D* Objects::SetOrRemove(ChunkTerrain&, const Vector3&, const Ray&, const RaycastHit&, const RaycastHit&,
                              bool) const {
    throw std::logic_error("Placing loose objects is not implemented");
}

} // namespace Brickvale
