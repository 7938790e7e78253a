/*
 * Chooses how a flat decoration clings to its surroundings, checks that hold, and places or
 * removes it. The variant carries the result: wall bits, or the ceiling flag with a heading. Since
 * each variant is a type of its own, placing first computes the variant and then hands the work to
 * that type, whose own `mVariant` the support test reads.
 */
#include "blocks/Decal.h"

#include "foundation/KVMathHelper.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

uint32_t Decal::GetMaterialVariant(const Chunk3D* ch, const Vector3& pos, const Ray& r, const RaycastHit&,
                                   const RaycastHit& hitSub) const {
    const Vector3 centre = Floor(pos) + Vector3::One() / 2;
    // The vector runs from the hit point to the cell's centre, so `Down` means that the upper side
    // was hit. Looking along +z then gives 16 + 1 = 17.
    if (KVCommon::KVMathHelper::GetDominatingAxis(centre - hitSub.point) == Vector3::Down()) {
        return ValueOfVariant(kOnCeiling + kSides.Of(r.direction));
    }

    // Solid blocks at +z and -x give 1 | 4 = 5. With no such neighbour, or without a chunk, the
    // variant is 0.
    uint32_t walls = 0;
    for (const Vector3& step : kLevelSteps) {
        const BlockBase* neighbour = ch ? &ch->terrain->GetBlockBase(pos + step) : nullptr;
        if (neighbour && (neighbour->Solid || neighbour->SolidSameVariant)) {
            walls |= kSides.Of(step);
        }
    }
    return ValueOfVariant(walls);
}

bool Decal::IsAttachmentValidInner(const Chunk3D& ch, const Vector3& pos) const {
    if (RequiredAttach != AttachmentPoint::None) {
        return HasRequiredSupport(ch, pos);
    }
    // Every wall whose bit is set must still be solid, so variant 5 fails as soon as one of its
    // two walls is gone. Variant 0 passes.
    return std::ranges::all_of(kLevelSteps, [&](const Vector3& step) {
        return (mVariant & kSides.Of(step)) == 0 || ch.terrain->GetBlockBase(pos + step).Solid;
    });
}

bool Decal::IsAttachmentValid(const Chunk3D* ch, const Vector3& pos, const RaycastHit& hit, const RaycastHit&) const {
    // With a real hit the variant is still to be chosen, and that one is tested then.
    return !ch || !IsBlank(hit) || IsAttachmentValidInner(*ch, pos);
}

bool Decal::SetOrRemoveInner(Chunk3D& ch, const Vector3& pos, const Ray& r, const RaycastHit& hit,
                             const RaycastHit& hitSub, bool addToChunk) const {
    ChunkTerrain& t = *ch.terrain;
    if (!addToChunk) {
        SetOrRemove(t, Floor(pos), false);
        return true;
    }
    // The cast gives null when the value belongs to a type that is no decal, and nothing is placed
    // then.
    const auto* variant =
        dynamic_cast<const Decal*>(&t.materials->TypeOf(GetMaterialVariant(&ch, pos, r, hit, hitSub)));
    return variant && variant->SetOrRemove(t, Floor(pos), true);
}

} // namespace Brickvale
