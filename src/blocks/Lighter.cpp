/*
 * Lights TNT by swapping its block for the lit one; aimed at anything else, it changes nothing.
 */
#include "blocks/Lighter.h"

#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

bool Lighter::SetOrRemoveInner(Chunk3D& ch, const Vector3& pos, const Ray& r, const RaycastHit& hit,
                               const RaycastHit& hitSub, bool addToChunk) const {
    if (!addToChunk) {
        return BlockAction::SetOrRemoveInner(ch, pos, r, hit, hitSub, false);
    }
    ChunkTerrain& t = *ch.terrain;
    if (t.GetBlock(pos) == BlockValue::kTnt) {
        t.SetBlock(pos, BlockValue::kLitTnt);
        // `SetBlock` is followed by the lit type's own follow-up step, called by hand because this
        // placement reports false.
        t.materials->TypeOf(BlockValue::kLitTnt).PostSetOrRemove(ch, pos, true);
    }
    // The lighter's own templates must never appear at the cell.
    return false;
}

} // namespace Brickvale
