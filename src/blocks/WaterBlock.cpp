/*
 * Places and removes water, choosing between a full cell and a surface by what lies above.
 */
#include "blocks/WaterBlock.h"

#include "world/chunk/Chunk3D.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

bool WaterBlock::IsPointInside(const Vector3& position) const {
    // The height is compared as it stands, so the position must be relative to the cell: 0.95 is
    // above a surface.
    return mVariant != kSurfaceVariant || position.y <= kSurfaceHeight;
}

bool WaterBlock::SetOrRemoveInner(Chunk3D& ch, const Vector3& pos, const Ray&, const RaycastHit&, const RaycastHit&,
                                  bool addToChunk) const {
    ChunkTerrain& t = *ch.terrain;
    if (!addToChunk) {
        t.SetBlock(pos, BlockValue::kAir);
        return true;
    }
    if (BlockValue::IdOf(t.GetBlock(pos + Vector3::Down())) == mBlockID) {
        // Water below is no longer under air, so it is rewritten without its surface variant.
        t.SetBlock(pos + Vector3::Down(), mBlockID);
    }
    const bool isUnderAir = BlockValue::IdOf(t.GetBlock(pos + Vector3::Up())) == BlockValue::kAir;
    t.SetBlock(pos, ValueOfVariant(isUnderAir ? kSurfaceVariant : 0));
    return true;
}

} // namespace Brickvale
