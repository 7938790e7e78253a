/*
 * Finds the nearest block that a ray hits, in one chunk or over the visible chunks. The chunk
 * search moves the ray's start to where it enters the chunk's box, and the walk then steps from
 * cell to cell across whichever face comes next. Each cell is read from the deferred writes or
 * from the stored blocks, tested as a unit box, and then handed to its block type for the finer
 * shape. The terrain search repeats this for the visible chunks and keeps the closest result.
 */
#include "engine/core/Log.h"
#include "engine/physics/RaycastHit.h"
#include "foundation/KVMathHelper.h"
#include "legacy/BlockTerrain.h"
#include "legacy/Chunk.h"
#include "world/materials/BlockValue.h"
#include "world/materials/Materials.h"

#include <cmath>
#include <limits>

namespace Brickvale {

using namespace Engine;

namespace {

/// How far beyond the chunk's box a ray from outside starts its walk.
constexpr float kEntryMargin = 1e-5f;
/// A cell's corner may lie this much further than the ray's reach.
constexpr float kCornerSlack = 2;
constexpr float kLargest = std::numeric_limits<float>::max();
/// The largest block value that can have a type.
constexpr uint32_t kLargestValue = 0x1FFFFF;

/// The cells of one chunk along a ray, one axis step at a time.
struct Walk {
    // Indices local to the chunk. `tMax` is the ray parameter at which each axis next crosses a
    // cell face, and `tDelta` is what one whole cell adds to it.
    std::array<int, 3> cell{};
    std::array<int, 3> step{};
    std::array<float, 3> tMax{};
    std::array<float, 3> tDelta{};
    static constexpr std::array<int, 3> kSize{Chunk::sChunkDim, Chunk::sChunkHeight, Chunk::sChunkDim};

    // `start` is in world space and `local` is the same point relative to the chunk. The direction
    // need not be normalized, because its length scales all three axes alike and only their order
    // matters.
    Walk(Vector3 start, Vector3 local, Vector3 direction) {
        for (int axis = 0; axis < 3; ++axis) {
            int c = FloorToInt(local[axis]);
            // A start on the far face floors to `kSize`, and rounding can put one just below zero.
            // Both are pulled back into the chunk so that the first read stays in range.
            c = c == kSize[axis] ? kSize[axis] - 1 : (c == -1 ? 0 : c);
            cell[axis] = c;
            const float d = direction[axis];
            step[axis] = d > 0 ? 1 : (d < 0 ? -1 : 0);
            float f = std::fmod(start[axis], 1.0f);
            // `fmod` keeps the sign of its input: -2.25 gives -0.25, which becomes 0.75, the
            // offset from the cell's lower face.
            f = f < 0 ? f + 1 : f;
            if (step[axis] == -1 && f == 0) {
                f = 1;
            }
            // With an offset of 0.25 and a direction of 0.5, the next face is at 0.75 / 0.5 = 1.5
            // and later ones follow every 2. An axis without movement gets the largest float, so
            // it is not chosen while another axis moves.
            tMax[axis] = d == 0 ? kLargest : (step[axis] == 1 ? (1 - f) / std::abs(d) : f / std::abs(d));
            tDelta[axis] = d == 0 ? kLargest : 1 / std::abs(d);
        }
    }

    /// False when the ray leaves the chunk.
    bool Advance() {
        // Ties go to the later axis: {1, 1, 2} steps y and {1, 1, 1} steps z.
        const int axis = tMax[0] < tMax[1] && tMax[0] < tMax[2] ? 0 : (tMax[1] <= tMax[0] && tMax[1] < tMax[2] ? 1 : 2);
        cell[axis] += step[axis];
        tMax[axis] += tDelta[axis];
        // The other two axes did not move, so only this one can have left the chunk.
        return cell[axis] >= 0 && cell[axis] < kSize[axis];
    }
};

} // namespace

// `hitInfo` describes the hit on the cell's unit box, `hitInfoSub` the hit on the block type's own
// shape inside it. Both are cleared first, so a miss leaves no old values.
bool Chunk::Raycast(const Ray& ray, RaycastHit& hitInfo, RaycastHit& hitInfoSub, float maxDistance,
                    bool ignoreNonWalkable) const {
    hitInfo = {};
    hitInfoSub = {};
    const Vector3 base = GetNode().Position();
    const std::optional<float> entry = mBoundingBox.Raycast(ray);
    if (!entry && !mBoundingBox.Contains(ray.origin)) {
        return false;
    }
    const float t0 = entry.value_or(0);
    if (maxDistance < t0) {
        return false;
    }
    // The small extra distance puts the start inside the box rather than on its face, where
    // rounding could floor it to a neighbouring cell.
    const Vector3 start = t0 > 0 ? ray.origin + ray.direction * (t0 + kEntryMargin) : ray.origin;
    const float reach = t0 > 0 ? maxDistance - t0 : maxDistance;
    const Vector3 direction = Length(ray.direction) > 1e-5f ? Normalized(ray.direction) : Vector3();
    if (direction == Vector3()) {
        return false;
    }
    Walk walk(start, start - base, ray.direction);
    const std::map<std::tuple<float, float, float>, uint32_t>* pending = nullptr;
    // Held for the whole walk, because `pending` points into the map that it guards.
    // `mBlockDataLock` is taken inside it, so code that needs both must keep this order.
    std::unique_lock deferred(terrain->DeferredLock());
    if (const auto found = terrain->deferredSetBlock.find(mChunkIndex); found != terrain->deferredSetBlock.end()) {
        pending = &found->second;
    }
    // A cell's corner is at most about 1.73 from a point in the cell, so the slack keeps cells
    // that the reach still touches. A reach of 5 admits corners up to 7 away.
    const float limit = reach + kCornerSlack;
    do {
        const Vector3 corner = base + ToFloat(Vector3Int(walk.cell[0], walk.cell[1], walk.cell[2]));
        if (Distance(start, corner) > limit) {
            return false;
        }
        uint32_t cell = 0;
        const auto deferredCell = pending ? pending->find({corner.x, corner.y, corner.z}) : decltype(pending->end()){};
        // A deferred write wins over the stored block, except for the unloaded marker, which falls
        // back to the stored one. Deferred cells are keyed by world position, not by local index.
        if (pending && deferredCell != pending->end() && deferredCell->second != BlockTerrain::kUnloadedCell) {
            cell = deferredCell->second;
        } else {
            const std::scoped_lock lock(mBlockDataLock);
            // The stored index is shifted by one in x and z but not in y: local (0, 5, 0) reads
            // (1, 5, 1).
            cell = mBlockData[get1DIndex(walk.cell[0] + 1, walk.cell[1], walk.cell[2] + 1)];
        }
        if ((cell & BlockValue::kMask) > kLargestValue) {
            return false;
        }
        const BlockBase& type = materials->TypeOf(cell & BlockValue::kMask);
        if (!type.IgnoreRayCast && !(ignoreNonWalkable && !type.IsCollider)) {
            const Bounds box = Bounds::FromCenterSize(corner + Vector3(0.5f, 0.5f, 0.5f), Vector3::One());
            const std::optional<float> t1 = box.Raycast(Ray(start, direction));
            if (!t1 || reach < *t1) {
                return false;
            }
            const Vector3 point = start + direction * *t1;
            RaycastHit own;
            // The type works in coordinates relative to the cell's corner and gets only the reach
            // that is left: 5 with the box hit at 3 leaves 2. If it reports no hit, the walk goes
            // on to the next cell.
            if (type.Raycast(Ray(point - corner, direction), own, reach - *t1)) {
                hitInfo.point = point;
                // Measured from the original origin, not from the moved start, so that results of
                // different chunks can be compared.
                hitInfo.distance = Distance(point, ray.origin);
                hitInfo.normal = KVCommon::KVMathHelper::GetDominatingAxis(point - box.Center());
                hitInfoSub = own;
                hitInfoSub.point = corner + own.point;
                hitInfoSub.distance = hitInfo.distance;
                return true;
            }
        }
    } while (walk.Advance());
    return false;
}

bool BlockTerrain::Raycast(const Ray& ray, RaycastHit& hitInfo, RaycastHit& hitInfoSub, float distance,
                           bool ignoreNonWalkable) const {
    hitInfo = {};
    hitInfoSub = {};
    if (LengthSquared(ray.direction) < 1e-10f) {
        return false;
    }
    bool found = false;
    // Visible chunks come in no order of distance that this loop relies on, so a hit does not end
    // it. On equal distances the earlier chunk's hit stays.
    for (const ChunkKey key : visibleChunkIndeces) {
        const Chunk* chunk = FindChunk(key);
        RaycastHit hit;
        RaycastHit sub;
        if (chunk && chunk->Raycast(ray, hit, sub, distance, ignoreNonWalkable) &&
            (!found || sub.distance < hitInfo.distance)) {
            hitInfo = hit;
            hitInfoSub = sub;
            found = true;
        }
    }
    return found;
}

} // namespace Brickvale
