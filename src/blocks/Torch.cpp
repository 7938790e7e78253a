/*
 * Turns the point that was hit into the variant that leans on that surface. GetMaterialVariant
 * then lets that variant judge its support, while SetOrRemove hands the placing over to the
 * variant's own block type.
 */
#include "blocks/Torch.h"

#include "foundation/KVMathHelper.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

uint32_t Torch::GetVariant(const Chunk3D*, const Vector3& pos, const Ray&, const RaycastHit& hit,
                           const RaycastHit&) const {
    const Vector3 centre = Floor(pos) + Vector3::One() / 2;
    // In a cell centred on (3.5, 5.5, 3.5), a hit at (3.4, 5.0, 3.6) differs mostly in +y;
    // negated, that points down to Bottom, variant 0.
    const Vector3 towardsSupport = -KVCommon::KVMathHelper::GetDominatingAxis(centre - hit.point);
    // Aimed at a ceiling, it tries the last of the walls.
    const auto support = std::ranges::find(kSupports.begin(), kSupports.end() - 1, towardsSupport, AttachOffset);
    return static_cast<uint32_t>(support - kSupports.begin());
}

bool Torch::IsAttachmentValid(const Chunk3D* ch, const Vector3& pos, const RaycastHit&, const RaycastHit&) const {
    return !ch || RequiredAttach == AttachmentPoint::None ||
           ch->terrain->GetBlockBase(pos + AttachOffset(RequiredAttach)).IsCollider;
}

uint32_t Torch::GetMaterialVariant(const Chunk3D* ch, const Vector3& pos, const Ray& r, const RaycastHit& hit,
                                   const RaycastHit& hitSub) const {
    const uint32_t value = ValueOfVariant(GetVariant(ch, pos, r, hit, hitSub));
    // RequiredAttach is read from the object that is asked, so the question goes to the new
    // variant and not to this one.
    return Database().TypeOf(value).IsAttachmentValid(ch, pos, hit, hitSub) ? value : BlockValue::kNoPlacement;
}

Chunk3D* Torch::SetOrRemove(ChunkTerrain& t, const Vector3& pos, const Ray& r, const RaycastHit& hit,
                            const RaycastHit& hitSub, bool addToChunk) const {
    if (!addToChunk) {
        return SetOrRemove(t, pos, false);
    }
    // The null chunk makes the attachment test pass, so support is not examined on this path.
    return t.materials->TypeOf(GetMaterialVariant(nullptr, pos, r, hit, hitSub)).SetOrRemove(t, pos, true);
}

} // namespace Brickvale
