#include "world/terrain/TerrainHorizon.h"

#include "engine/core/Node.h"
#include "world/chunk/Chunk3D.h"
#include "world/terrain/ChunkTerrain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace Brickvale {

using namespace Engine;

namespace {

/// How much lower than the skyline a box must lie, so that rounding never hides one that shows.
constexpr float kSlopeMargin = 1e-3f;
/// Nearer than this the eye cannot tell the directions across a box well.
constexpr float kLeastDistance = 1;

/// A ground plan as the eye sees it: the directions across it, in units of the skyline's directions and unwrapped so
/// that `from` <= `to`, and the distances to its nearest and farthest point.
struct Plan {
    float from = 0;
    float to = 0;
    float nearest = 0;
    float farthest = 0;
};

/// Empty where the eye stands over the plan, or too close to it.
std::optional<Plan> PlanOf(Vector2 min, Vector2 max, Vector2 eye, int directions) {
    const float nearest =
        std::hypot(std::max({min.x - eye.x, 0.0f, eye.x - max.x}), std::max({min.y - eye.y, 0.0f, eye.y - max.y}));
    if (!std::isfinite(nearest) || nearest < kLeastDistance) {
        return std::nullopt;
    }
    const Vector2 center = (min + max) * 0.5f;
    const float middle = std::atan2(center.y - eye.y, center.x - eye.x);
    Plan plan{
        .from = std::numeric_limits<float>::max(), .to = std::numeric_limits<float>::lowest(), .nearest = nearest};
    for (const Vector2 corner : {min, max, Vector2(min.x, max.y), Vector2(max.x, min.y)}) {
        const float direction =
            std::remainder(std::atan2(corner.y - eye.y, corner.x - eye.x) - middle, 2 * std::numbers::pi_v<float>);
        plan.from = std::min(plan.from, direction);
        plan.to = std::max(plan.to, direction);
        plan.farthest = std::max(plan.farthest, std::hypot(corner.x - eye.x, corner.y - eye.y));
    }
    const float scale = static_cast<float>(directions) / (2 * std::numbers::pi_v<float>);
    plan.from = (middle + plan.from) * scale;
    plan.to = (middle + plan.to) * scale;
    return plan;
}

int Wrap(int direction, int count) {
    return (direction % count + count) % count;
}

} // namespace

void TerrainHorizon::LookFrom(Vector3 eye) {
    mEye = eye;
    // Land that is not shown hides nothing.
    mLooking = terrain && terrain->GetNode().IsActiveInTree();
    if (!mLooking) {
        return;
    }
    struct Box {
        Plan plan;
        float slope;
    };
    std::vector<Box> boxes;
    boxes.reserve(terrain->chunkHashMap.Count());
    const Vector2 eyePlan(eye.x, eye.z);
    for (const auto& [index, chunk] : terrain->chunkHashMap) {
        if (chunk->fullBelow <= 0 || !chunk->hasMesh || !chunk->GetNode().IsActiveInTree()) {
            continue;
        }
        const Vector3 base = chunk->chunkBasePos;
        const std::optional<Plan> plan =
            PlanOf({base.x, base.z}, {base.x + ChunkCells::xdimS, base.z + ChunkCells::zdimS}, eyePlan, kDirections);
        if (plan) {
            // The least slope at which the box rises, wherever a line of sight crosses it.
            const float height = static_cast<float>(chunk->fullBelow) - eye.y;
            boxes.push_back({*plan, height / (height >= 0 ? plan->farthest : plan->nearest)});
        }
    }
    std::ranges::sort(boxes, {}, [](const Box& box) { return box.plan.farthest; });

    Skyline skyline;
    skyline.fill(std::numeric_limits<float>::lowest());
    size_t next = 0;
    for (int ring = 0; ring < kRings; ++ring) {
        const float limit = kRingWidth * static_cast<float>(ring + 1);
        for (; next < boxes.size() && boxes[next].plan.farthest <= limit; ++next) {
            const Box& box = boxes[next];
            // Only the directions that lie wholly across it.
            const auto last = static_cast<int>(std::floor(box.plan.to)) - 1;
            for (auto direction = static_cast<int>(std::ceil(box.plan.from)); direction <= last; ++direction) {
                float& slope = skyline[Wrap(direction, kDirections)];
                slope = std::max(slope, box.slope);
            }
        }
        mRings[ring] = skyline;
    }
}

bool TerrainHorizon::Hides(const Bounds& bounds) const {
    if (!mLooking) {
        return false;
    }
    const std::optional<Plan> plan =
        PlanOf({bounds.min.x, bounds.min.z}, {bounds.max.x, bounds.max.z}, {mEye.x, mEye.z}, kDirections);
    if (!plan) {
        return false;
    }
    // The skyline of what ends before the box begins.
    const int ring = std::min(static_cast<int>(plan->nearest / kRingWidth) - 1, kRings - 1);
    if (ring < 0) {
        return false;
    }
    // The greatest slope at which any of it rises.
    const float height = bounds.max.y - mEye.y;
    const float slope = height / (height >= 0 ? plan->nearest : plan->farthest);
    const Skyline& skyline = mRings[ring];
    const auto first = static_cast<int>(std::floor(plan->from));
    const int last = std::max(static_cast<int>(std::ceil(plan->to)) - 1, first);
    for (int direction = first; direction <= last; ++direction) {
        if (!(slope + kSlopeMargin < skyline[Wrap(direction, kDirections)])) {
            return false;
        }
    }
    return true;
}

} // namespace Brickvale
