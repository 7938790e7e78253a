/*
 * Places or removes a fence and updates the fences beside it in the same pass, so that links
 * between two fences are kept on both sides. Solid blocks earn a link but are not changed
 * themselves.
 */
#include "blocks/Fence.h"

#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

bool Fence::SetOrRemoveInner(Chunk3D& ch, const Vector3& pos, const Ray&, const RaycastHit&, const RaycastHit&,
                             bool addToChunk) const {
    ChunkTerrain& t = *ch.terrain;
    uint32_t links = 0;
    for (const Vector3& step : kLevelSteps) {
        const uint32_t cell = t.GetBlockFull(pos + step);
        const BlockBase& neighbour = t.materials->TypeOf(cell);
        const bool isFence = dynamic_cast<const Fence*>(&neighbour) != nullptr;
        if (isFence || neighbour.Solid) {
            links |= kLinks.Of(step);
        }
        if (isFence) {
            // The neighbour sees this cell from the opposite side. For a fence at +x this cell
            // stores 8 and the neighbour 2, which is set on placing and cleared on removal. Its
            // other links and its ink are kept.
            const uint32_t backLink = kLinks.Of(-step);
            const uint32_t variant = addToChunk ? neighbour.mVariant | backLink : neighbour.mVariant & ~backLink;
            t.SetBlock(pos + step,
                       BlockValue::WithInk(BlockValue::Make(neighbour.mBlockID, variant), BlockValue::InkOf(cell)));
        }
    }
    t.SetBlock(pos, addToChunk ? ValueOfVariant(links) : BlockValue::kAir);
    return true;
}

} // namespace Brickvale
