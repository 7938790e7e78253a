#include "engine/physics/RaycastHit.h"
#include "foundation/KVMathHelper.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"

#include <algorithm>

namespace Brickvale {

using namespace Engine;

namespace {

/// How far beyond the chunk's box a ray from outside starts its walk.
constexpr float kEntryMargin = 1e-5f;

/// A cell's corner can be this much further away than the point at which a ray enters the cell.
constexpr float kCornerSlack = 2;

constexpr Vector3Int kSize(ChunkCells::xdimS, ChunkCells::ydimS, ChunkCells::zdimS);

/// The local cells of one chunk that a ray passes, in order.
class CellWalk {
public:
    /// `start` is local, and lies in the chunk or on its surface.
    CellWalk(Vector3 start, Vector3 direction) {
        for (int axis = 0; axis < 3; ++axis) {
            const float speed = direction[axis];
            mCell[axis] = std::clamp(FloorToInt(start[axis]), 0, kSize[axis] - 1);
            mStep[axis] = speed > 0 ? 1 : -1;
            const auto boundary = static_cast<float>(mCell[axis] + (speed > 0 ? 1 : 0));
            mNextCrossing[axis] = speed == 0 ? kInfinity : (boundary - start[axis]) / speed;
            mInterval[axis] = speed == 0 ? kInfinity : 1 / std::abs(speed);
        }
    }

    Vector3Int Cell() const { return mCell; }

    /// False once the ray has left the chunk. Of equal crossings it takes z first, then y.
    bool Advance() {
        const Vector3& next = mNextCrossing;
        const int axis = next.x < next.y && next.x < next.z ? 0 : (next.y < next.z ? 1 : 2);
        mCell[axis] += mStep[axis];
        mNextCrossing[axis] += mInterval[axis];
        return mCell[axis] >= 0 && mCell[axis] < kSize[axis];
    }

private:
    Vector3Int mCell;
    Vector3Int mStep;
    Vector3 mNextCrossing;
    Vector3 mInterval;
};

} // namespace

bool Chunk3D::Raycast(const Ray& ray, RaycastHit& hit, RaycastHit& hitSub, float maxDistance,
                      bool ignoreNonWalkable) const {
    hit = {};
    hitSub = {};
    const std::optional<float> entry = boundingBox.Raycast(ray);
    if (!entry || *entry > maxDistance || ray.direction == Vector3::Zero()) {
        return false;
    }
    const Ray inside(*entry > 0 ? ray.PointAt(*entry + kEntryMargin) : ray.origin, ray.direction);
    const float reach = maxDistance - std::max(*entry, 0.0f);

    CellWalk walk(inside.origin - chunkBasePos, inside.direction);
    do {
        const Vector3 corner = chunkBasePos + ToFloat(walk.Cell());
        const uint32_t value = BlockValue::WithoutInk(CellAt(LocalIndex(walk.Cell())));
        if (Distance(inside.origin, corner) > reach + kCornerSlack || value >= Materials::MAXMATERIALS) {
            return false;
        }
        const BlockBase& type = materials->TypeOf(value);
        if (type.IgnoreRayCast || (ignoreNonWalkable && !type.IsCollider)) {
            continue;
        }
        const Bounds box{corner, corner + Vector3::One()};
        const std::optional<float> toBox = box.Raycast(inside);
        if (!toBox) {
            continue;
        }
        if (*toBox > reach) {
            return false;
        }

        const Vector3 point = inside.PointAt(*toBox);
        RaycastHit onShape;
        if (type.Raycast(Ray(point - corner, inside.direction), onShape, reach - *toBox)) {
            hit.point = point;
            hit.distance = Distance(ray.origin, point);
            hit.normal = KVCommon::KVMathHelper::GetDominatingAxis(point - box.Center());
            hitSub = onShape;
            hitSub.point += corner;
            hitSub.distance = hit.distance;
            return true;
        }
    } while (walk.Advance());
    return false;
}

} // namespace Brickvale
