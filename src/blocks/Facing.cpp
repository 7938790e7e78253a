/*
 * Places blocks that point in a direction and, when stacking is on, keeps the kind of the piece
 * underneath in step. The direction comes from the aim, and together with the kind it makes the
 * variant. Support is tested on the type of that final variant, not on the type in the builder's
 * hand. Placing turns a matching piece below into `baseVariant`, and removing the upper piece
 * turns it back.
 */
#include "blocks/Facing.h"

#include "foundation/KVMathHelper.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

Facing::Direction Facing::DirectionOf(const Ray& r, const RaycastHit& hit) const {
    constexpr std::array kAxes{std::pair{Vector3::Forward(), Direction::Forward},
                               std::pair{Vector3::Right(), Direction::Right},
                               std::pair{Vector3::Left(), Direction::Left}, std::pair{Vector3::Back(), Direction::Back},
                               std::pair{Vector3::Up(), Direction::Up}};
    // The normal points out of the face, so its negative points into the block that was hit.
    // Otherwise the height of the look is dropped, and only a level direction can result.
    const Vector3 aim = supportVertical ? -hit.normal : Vector3(r.direction.x, 0, r.direction.z);
    const auto match =
        std::ranges::find(kAxes, KVCommon::KVMathHelper::GetDominatingAxis(aim), &std::pair<Vector3, Direction>::first);
    // `Down` has no entry in the table and is the fallback: aiming at the top of a block with
    // `supportVertical` gives a downward axis and ends here.
    return facing && match != kAxes.end() ? match->second : Direction::Down;
}

bool Facing::CanStand(const Chunk3D& ch, const Vector3& pos, Direction direction) const {
    // Kind 3 pointing right is 3 + 256 * 2 = 515. A value with no type, or with one of another
    // class, cannot stand.
    const uint32_t value = ValueOfVariant(VariantOf(Kind(), direction));
    const auto* target = dynamic_cast<const Facing*>(ch.terrain->materials->blockTypes.Find(value));
    return target && target->HasRequiredSupport(ch, pos);
}

uint32_t Facing::CellFor(const ChunkTerrain& t, const Vector3& pos, Direction direction) const {
    // A piece put under an existing block must start out as a base.
    const bool isBase = supportStacking && BlockValue::IdOf(t.GetBlock(pos + Vector3::Up())) != BlockValue::kAir;
    return WithDefaultInk(ValueOfVariant(VariantOf(isBase ? baseVariant : Kind(), direction)));
}

bool Facing::IsAttachmentValid(const Chunk3D*, const Vector3&, const RaycastHit&, const RaycastHit&) const {
    // Accepts every spot here; `SetOrRemoveInner` turns down a place without support through
    // `CanStand`.
    return true;
}

uint32_t Facing::GetMaterialVariant(const Chunk3D* ch, const Vector3& pos, const Ray& r, const RaycastHit& hit,
                                    const RaycastHit&) const {
    const Direction direction = DirectionOf(r, hit);
    return ch && CanStand(*ch, pos, direction) ? CellFor(*ch->terrain, pos, direction)
                                               : ValueOfVariant(VariantOf(Kind(), direction));
}

bool Facing::SetOrRemoveInner(Chunk3D& ch, const Vector3& pos, const Ray& r, const RaycastHit& hit, const RaycastHit&,
                              bool addToChunk) const {
    ChunkTerrain& t = *ch.terrain;
    if (!addToChunk) {
        Remove(t, pos);
        return true;
    }

    const Direction direction = DirectionOf(r, hit);
    if (!CanStand(ch, pos, direction)) {
        return false;
    }
    const Vector3 below = pos + Vector3::Down();
    const BlockBase& lower = t.GetBlockBase(below);
    // Only a piece of the same block and the same kind is changed. It also takes the new piece's
    // direction, so the two line up.
    if (supportStacking && lower.mBlockID == mBlockID && lower.mVariant % kKindCount == Kind()) {
        t.SetBlock(below, WithDefaultInk(ValueOfVariant(VariantOf(baseVariant, direction))));
    }
    t.SetBlock(pos, CellFor(t, pos, direction));
    return true;
}

void Facing::Remove(ChunkTerrain& t, const Vector3& pos) const {
    t.SetBlock(pos, BlockValue::kAir);
    const Vector3 below = pos + Vector3::Down();
    if (supportStacking && BlockValue::IdOf(t.GetBlock(below)) == mBlockID) {
        // The piece below gets this piece's variant. With kind 3, base 4 and direction forward, it
        // went from 259 to 260 when covered and is now 259 again.
        t.SetBlock(below, ValueOfVariant(facing ? mVariant : Kind()));
    }
}

} // namespace Brickvale
