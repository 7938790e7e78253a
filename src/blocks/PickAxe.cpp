#include "blocks/PickAxe.h"

#include "world/chunk/Chunk3D.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

bool PickAxe::SetOrRemoveInner(Chunk3D& ch, const Vector3& pos, const Ray& r, const RaycastHit& hit,
                               const RaycastHit& hitSub, bool) const {
    const BlockBase& target = ch.terrain->GetBlockBase(pos);
    // A blueprint or a peer can leave a tool in a cell, and a pickaxe asked to remove itself would never end.
    if (target.IsTool()) {
        return target.SetOrRemove(*ch.terrain, pos, false) != nullptr;
    }
    return target.SetOrRemove(*ch.terrain, pos, r, hit, hitSub, false) != nullptr;
}

} // namespace Brickvale
