/*
 * Picks the shape of a stair or slope from the builder's view and the blocks around the cell.
 * GetVariant tries a wedge first for slopes, then a corner with a neighbour, then a straight
 * piece, and turns only the last two upside down. SetOrRemoveInner writes that choice, or air on
 * removal.
 */
#include "blocks/Stair.h"

#include "world/chunk/Chunk3D.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr HeadingCodes kHeadings = Stair::kHeadings;

Vector3 StepOf(uint32_t heading) {
    // Indexed by the codes in kHeadings, so both must keep the same order.
    constexpr std::array kSteps{Vector3::Forward(), Vector3::Right(), Vector3::Left(), Vector3::Back()};
    return kSteps[heading];
}

/// The low bits of the corner that lies towards two headings at right angles.
uint32_t CornerOf(uint32_t first, uint32_t second) {
    const Vector3 diagonal = StepOf(first) + StepOf(second);
    // A diagonal of (-1, 0, -1) gives 1 + 2 = 3, and (1, 0, -1) gives 1.
    return (diagonal.z < 0 ? 1 : 0) + (diagonal.x < 0 ? 2 : 0);
}

bool IsUpsideDown(const Ray& r, const RaycastHit& hitSub) {
    constexpr float kLevel = 0.01f;
    // On a side face, whose normal is about level, the view decides: looking up turns the piece
    // over.
    return hitSub.normal.y < -kLevel || (r.direction.y > 0 && std::abs(hitSub.normal.y) <= kLevel);
}

/// Only in mid-air, in a corner between two walls that the builder looks at.
std::optional<uint32_t> FindWedge(const ChunkTerrain& t, const Vector3& pos, uint32_t heading) {
    const auto isSolid = [&](const Vector3& step) { return t.GetBlockBase(pos + step).Solid; };
    if (isSolid(Vector3::Down()) || isSolid(Vector3::Up())) {
        return std::nullopt;
    }
    for (const uint32_t alongZ : {kHeadings.forward, kHeadings.back}) {
        for (const uint32_t alongX : {kHeadings.right, kHeadings.left}) {
            // The builder must face one of the two walls. With three walls, the first pair in loop
            // order wins.
            if ((heading == alongZ || heading == alongX) && isSolid(StepOf(alongZ)) && isSolid(StepOf(alongX))) {
                return Stair::kWedge + CornerOf(alongZ, alongX);
            }
        }
    }
    return std::nullopt;
}

} // namespace

uint32_t Stair::JoinNeighbours(const ChunkTerrain& t, const Vector3& pos, uint32_t heading) const {
    const Vector3 uphill = StepOf(heading);
    for (const Vector3& step : kLevelSteps) {
        const BlockBase& neighbour = t.GetBlockBase(pos + step);
        const uint32_t theirs = neighbour.mVariant & kHeadingMask;
        const bool isInLine = Dot(step, uphill) != 0;
        const bool runsAcross = Dot(StepOf(theirs), uphill) == 0;
        // A neighbour with the same or the opposite heading has a non-zero dot product and leaves
        // this piece straight.
        if (neighbour.mBlockID == mBlockID && isInLine && runsAcross) {
            // With a crossing neighbour uphill and the corner towards -x and +z, this is 8 + 2 =
            // 10.
            return (step == uphill ? kOuterCorner : kInnerCorner) + CornerOf(heading, theirs);
        }
    }
    return heading;
}

uint32_t Stair::GetVariant(const Chunk3D* ch, const Vector3& pos, const Ray& r, const RaycastHit&,
                           const RaycastHit& hitSub) const {
    const uint32_t heading = kHeadings.Of(r.direction);
    if (ch && category == Category::Slope) {
        if (const std::optional<uint32_t> wedge = FindWedge(*ch->terrain, pos, heading)) {
            return *wedge;
        }
    }
    // The parts use separate bits, so adding combines them: corner 10 upside down is 14. Without a
    // chunk no neighbour can be read, and the piece stays straight.
    return (ch ? JoinNeighbours(*ch->terrain, pos, heading) : heading) + (IsUpsideDown(r, hitSub) ? kUpsideDown : 0);
}

uint32_t Stair::GetMaterialVariant(const Chunk3D* ch, const Vector3& pos, const Ray& r, const RaycastHit& hit,
                                   const RaycastHit& hitSub) const {
    return ValueOfVariant(GetVariant(ch, pos, r, hit, hitSub));
}

bool Stair::SetOrRemoveInner(Chunk3D& ch, const Vector3& pos, const Ray& r, const RaycastHit& hit,
                             const RaycastHit& hitSub, bool addToChunk) const {
    ch.terrain->SetBlock(pos,
                         addToChunk ? WithDefaultInk(GetMaterialVariant(&ch, pos, r, hit, hitSub)) : BlockValue::kAir);
    return true;
}

} // namespace Brickvale
