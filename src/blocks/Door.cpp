/*
 * Keeps the two cells of a door in step while it is placed, used, removed or disturbed. Both
 * halves hold the same heading, open and paired bits and differ only in `kUpper`, which is how
 * either half finds the other. Whatever writes one half must therefore write its partner too, or
 * `NeighbourChanged` will find the door broken and remove what is left.
 */
#include "blocks/Door.h"

#include "world/chunk/Chunk3D.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

Vector3 Door::OtherHalf(const Vector3& pos) const {
    return pos + ((mVariant & kUpper) != 0 ? Vector3::Down() : Vector3::Up());
}

uint32_t Door::GetMaterialVariant(const Chunk3D* ch, const Vector3& pos, const Ray& r, const RaycastHit& hit,
                                  const RaycastHit& hitSub) const {
    const bool holds = IsAttachmentValid(ch, pos, hit, hitSub);
    return holds ? ValueOfVariant(GetVariant(ch, pos, r, hit, hitSub)) : BlockValue::kNoPlacement;
}

uint32_t Door::GetVariant(const Chunk3D* ch, const Vector3& pos, const Ray& r, const RaycastHit&,
                          const RaycastHit&) const {
    // Indexed by the codes of `kHeadings`, so the order must follow them: code 3 looks along +z
    // and has -x on its left.
    constexpr std::array kBuildersLeft{Vector3::Right(), Vector3::Back(), Vector3::Forward(), Vector3::Left()};
    const uint32_t heading = kHeadings.Of(r.direction);
    const bool isPaired = ch && BlockValue::IdOf(ch->terrain->GetBlock(pos + kBuildersLeft[heading])) == mBlockID;
    return isPaired ? heading | kPaired : heading;
}

bool Door::SetOrRemoveInner(Chunk3D& ch, const Vector3& pos, const Ray& r, const RaycastHit& hit,
                            const RaycastHit& hitSub, bool addToChunk) const {
    ChunkTerrain& t = *ch.terrain;
    if (!addToChunk) {
        t.SetBlock(OtherHalf(pos), BlockValue::kAir);
        t.SetBlock(pos, BlockValue::kAir);
        return true;
    }
    const Vector3 above = pos + Vector3::Up();
    // Tested before the first write, so a door whose top would not fit leaves both cells as they
    // were.
    if (!Chunk3D::IsInsideHeight(above.y)) {
        return false;
    }
    const uint32_t variant = GetVariant(&ch, pos, r, hit, hitSub);
    // Looking along +z beside a door of the same kind gives 3 | 32 = 35 below and 35 | 16 = 51
    // above.
    t.SetBlock(above, ValueOfVariant(variant | kUpper));
    t.SetBlock(pos, ValueOfVariant(variant));
    return true;
}

Chunk3D* Door::Trigger(ChunkTerrain& t, const Vector3& pos) const {
    // Each half keeps its own ink, which is read from its cell just before that cell is
    // overwritten.
    const auto swing = [&](const Vector3& half, uint32_t variant) {
        return t.SetBlock(half, BlockValue::WithInk(ValueOfVariant(variant), BlockValue::InkOf(t.GetBlockFull(half))));
    };
    // Flips only the open bit: a lower half of 35 becomes 39, and its upper half gets 39 ^ 16 =
    // 55. Used again, they return to 35 and 51.
    const uint32_t swung = (mVariant & (kHeadingMask | kOpen | kUpper | kPaired)) ^ kOpen;
    swing(OtherHalf(pos), swung ^ kUpper);
    return swing(pos, swung);
}

void Door::NeighbourChanged(Chunk3D& ch, const Vector3& pos, AttachmentPoint, const BlockBase&) const {
    ChunkTerrain& t = *ch.terrain;
    const bool isWhole = BlockValue::IdOf(t.GetBlock(OtherHalf(pos))) == mBlockID;
    // Only the lower half needs support from outside; the upper one depends on its partner alone.
    const bool isSupported = (mVariant & kUpper) != 0 || HasRequiredSupport(ch, pos);
    if (!isWhole || !isSupported) {
        // The other half hears of this in turn, and follows.
        SetOrRemove(t, pos, false);
    }
}

} // namespace Brickvale
