/*
 * Places circuit blocks on the sides of a cell and keeps them there only while those sides have
 * support. The variant's low bits are a mask of sides: placing adds the aimed one, and removing or
 * losing support takes one away. SetElectrics passes the resulting block on to the graph, if the
 * terrain has one.
 */
#include "blocks/circuits/ElectricsBlock.h"

#include "blocks/circuits/ElectricGraph.h"
#include "engine/core/Log.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {
namespace {

using Side = BlockBase::AttachmentPoint;

/// The side of the cell in front of the surface that was hit.
Side AimedSide(const RaycastHit& hitSub) {
    constexpr float kOffSurface = 0.05f;
    // A hit on a floor at height 5.0 is moved up to 5.05, inside the cell above, whose nearest
    // side is then the bottom.
    return BlockBase::GetAttachmentByHitPos(hitSub.point + hitSub.normal * kOffSurface);
}

bool IsSupported(const ChunkTerrain& t, const Vector3& pos, Side side) {
    const BlockBase& support = t.GetBlockBase(pos + BlockBase::AttachOffset(side));
    return side != Side::InBlock && (support.Solid || support.SolidSameID) && support.IsCollider;
}

uint32_t BitOf(Side side) {
    // The enumerators double as bit positions, matching CircuitSides: bottom is 1, left is 16.
    return 1U << static_cast<int>(side);
}

} // namespace

bool ElectricsBlock::IsAttachmentValid(const Chunk3D* ch, const Vector3& pos, const RaycastHit& hit,
                                       const RaycastHit& hitSub) const {
    // Without a chunk or a real hit there is no surface to test, so the answer is yes.
    return !ch || IsBlank(hit) || IsSupported(*ch->terrain, pos, AimedSide(hitSub));
}

uint32_t ElectricsBlock::SidesAfter(const ChunkTerrain& t, const Vector3& pos, const RaycastHit& hitSub,
                                    bool addToChunk) const {
    const uint32_t cell = t.GetBlock(pos);
    // Sides already in the cell survive only for the same block, and only if it can lie on
    // several.
    const uint32_t kept = multiVariant && BlockValue::IdOf(cell) == mBlockID ? BlockValue::VariantOf(cell) : 0;
    const uint32_t aimed = BitOf(AimedSide(hitSub));
    // With bottom (1) in place, adding left (16) gives 17; removing left again gives 1.
    return addToChunk ? kept | aimed : kept & ~aimed;
}

uint32_t ElectricsBlock::GetMaterialVariant(const Chunk3D* ch, const Vector3& pos, const Ray&, const RaycastHit& hit,
                                            const RaycastHit& hitSub) const {
    if (!IsAttachmentValid(ch, pos, hit, hitSub)) {
        return BlockValue::kNoPlacement;
    }
    // A blank hit names no side, so the block's own value is used.
    return ch && !IsBlank(hit) ? ValueOfVariant(SidesAfter(*ch->terrain, pos, hitSub, true)) : mValue;
}

bool ElectricsBlock::SetOrRemoveInner(Chunk3D& ch, const Vector3& pos, const Ray&, const RaycastHit&,
                                      const RaycastHit& hitSub, bool addToChunk) const {
    ChunkTerrain& t = *ch.terrain;
    const uint32_t sides = SidesAfter(t, pos, hitSub, addToChunk);
    // The last side is gone, so the whole block goes. The shorter SetOrRemove is used here because
    // it takes no hit and so does not work out sides again.
    if (sides == 0) {
        SetOrRemove(t, pos, false);
    } else if (const BlockBase* variant = t.materials->blockTypes.Find(ValueOfVariant(sides))) {
        variant->SetOrRemove(t, pos, true);
    } else {
        Log::Error("Electrics Block : Value {} not found with variant : {}", ValueOfVariant(sides), sides);
    }
    return true;
}

void ElectricsBlock::NeighbourChanged(Chunk3D& ch, const Vector3& pos, AttachmentPoint neighbourSide,
                                      const BlockBase&) const {
    ChunkTerrain& t = *ch.terrain;
    // Neighbours on sides that this block does not use cannot affect it.
    if ((mVariant & BitOf(neighbourSide)) == 0 || IsSupported(t, pos, neighbourSide)) {
        return;
    }
    // The bit is known to be set, so subtracting clears it: 17 without its left wall becomes 1. A
    // block limited to one side has nothing left and is removed.
    const uint32_t rest = multiVariant ? mVariant - BitOf(neighbourSide) : 0;
    if (rest != 0) {
        t.materials->TypeOf(ValueOfVariant(rest)).SetOrRemove(t, pos, true);
    } else {
        SetOrRemove(t, pos, false);
    }
}

void ElectricsBlock::SetElectrics(ChunkTerrain& t, const Vector3& pos, uint32_t value, bool addToChunk) const {
    ElectricGraph* graph = ElectricGraph::Of(t);
    if (graph && addToChunk) {
        graph->Register(pos, value, *this);
    } else if (graph) {
        graph->RemoveNode(pos, value);
    }
}

Chunk3D* ElectricsBlock::Signalize(ChunkTerrain&, const Vector3&, int, uint32_t& next) const {
    // Zero and null tell the caller that no block changed.
    next = 0;
    Log::Error("No signal handler implemented, but block is flagged as consumer");
    return nullptr;
}

// Types that act as sources override this; the node's energy is left as it was here.
void ElectricsBlock::UpdateLogic(ChunkTerrain&, ElectricNode&) const {
    Log::Error("No UpdateLogic handler implemented, but block is flagged as logic item");
}

} // namespace Brickvale
