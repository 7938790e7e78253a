/*
 * Answers ray and sphere casts against one collider, caches its world bounds and keeps Physics
 * informed of it. A cast enters at the bounds and goes along the ray in stretches, asking the
 * derived class for the surfaces round each; the first stretch with a hit ends it. The cached
 * bounds hold until the node's transform version changes or ForgetBounds drops the version.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <utility>

namespace Engine {
namespace {

/// A long cast is taken in stretches of this length at least, each with only the surfaces around it.
constexpr float kMinStretch = 4.0f;
constexpr float kMaxStretchCount = 64.0f;
/// Keeps a flat collider's bounds from being missed by rounding.
constexpr float kBoundsMargin = 1e-3f;

// Each weight is the signed area that the point spans with the other two corners, as a share of
// the total. Halfway between corners 0 and 1 this gives 0.5, 0.5 and 0; a triangle without area
// gives zeros.
Vector3 CornerWeights(const Surface& triangle, Vector3 point) {
    Vector3 weights;
    for (int i = 0; i < 3; ++i) {
        const Vector3 area = Cross(triangle.Corner((i + 1) % 3) - point, triangle.Corner((i + 2) % 3) - point);
        weights[i] = Dot(area, triangle.FaceNormal());
    }
    const float total = weights.x + weights.y + weights.z;
    return total > 0.0f ? weights / total : Vector3::Zero();
}

/// For a sphere that starts at the origin.
std::optional<RaycastHit> NearestHit(const std::vector<Surface>& surfaces, float radius, Vector3 direction,
                                     float reach) {
    const Surface* nearest = nullptr;
    for (const Surface& surface : surfaces) {
        if (const std::optional<float> travel = surface.Sweep({}, radius, direction, reach)) {
            nearest = &surface;
            reach = *travel;
        }
    }
    if (!nearest) {
        return std::nullopt;
    }
    // A plain ray ends on the surface itself, where the gap is too small to give a direction. On a
    // flat surface the face normal is therefore used below.
    const Gap gap = nearest->GapTo(Segment{} + direction * reach);
    return RaycastHit{.point = gap.point,
                      .normal = radius > 0.0f || nearest->IsRound() ? gap.normal : nearest->FaceNormal(),
                      .distance = reach,
                      .barycentricCoordinate = CornerWeights(*nearest, gap.point)};
}

} // namespace

Bounds Collider::WorldBounds() const {
    if (const uint32_t version = GetNode().TransformVersion(); mBoundsVersion != version) {
        mWorldBounds = ComputeWorldBounds();
        mBoundsVersion = version;
    }
    return mWorldBounds;
}

std::optional<RaycastHit> Collider::Raycast(const Ray& ray, float maxDistance) const {
    return SphereCast(ray, 0.0f, maxDistance);
}

std::optional<RaycastHit> Collider::SphereCast(const Ray& ray, float radius, float maxDistance) const {
    const Bounds reachable = WorldBounds().Grown(radius + kBoundsMargin);
    const std::optional<float> entry = reachable.Raycast(ray);
    if (!IsActiveAndEnabled() || !entry || *entry > maxDistance) {
        return std::nullopt;
    }

    const float first = std::max(*entry, 0.0f);
    // No way through the bounds is longer than their diagonal, which also cuts an unlimited
    // distance down.
    const float length = std::min(maxDistance - first, Length(reachable.Size()));
    // A length of 10 gives 3 stretches and 1000 gives 64 of about 15.6. A length of 0 still gets
    // one.
    const int stretchCount = std::max(CeilToInt(std::min(length / kMinStretch, kMaxStretchCount)), 1);
    const float stretch = length / static_cast<float>(stretchCount);
    std::vector<Surface> surfaces;
    for (int i = 0; i < stretchCount; ++i) {
        const float start = first + stretch * static_cast<float>(i);
        const Segment way{ray.PointAt(start), ray.PointAt(start + stretch)};
        surfaces.clear();
        CollectSurfaces(way.GetBounds().Grown(radius + kBoundsMargin), surfaces);
        for (Surface& surface : surfaces) {
            // NearestHit sweeps from the origin, so the start of the stretch is moved there and
            // added back to the hit.
            surface.Translate(-way.from);
        }

        // A hit right on the seam of two stretches could be missed by both without this overlap.
        // The last stretch gets none, so that maxDistance holds.
        const float overlap = i + 1 < stretchCount ? kBoundsMargin : 0.0f;
        if (std::optional<RaycastHit> hit = NearestHit(surfaces, radius, ray.direction, stretch + overlap)) {
            hit->point += way.from;
            hit->distance += start;
            hit->collider = const_cast<Collider*>(this);
            return hit;
        }
    }
    return std::nullopt;
}

void Collider::SetTrigger(bool isTrigger) {
    // The flag is already changed when Physics hears of it, and setting the same value again tells
    // it nothing.
    if (std::exchange(mIsTrigger, isTrigger) != isTrigger && mPhysics) {
        mPhysics->TriggerChanged(*this);
    }
}

void Collider::ForgetBounds() {
    // The shape can change while the transform does not, so the version alone would keep the old
    // bounds.
    mBoundsVersion.reset();
    if (mPhysics) {
        mPhysics->Moved(*this);
    }
}

void Collider::OnEnable() {
    mPhysics = FindDevice<Physics>();
    if (mPhysics) {
        GetNode().AddTransformWatcher(*this);
        mPhysics->Add(*this);
    }
}

void Collider::OnDisable() {
    mVisitors.clear();
    GetNode().RemoveTransformWatcher(*this);
    if (mPhysics) {
        mPhysics->Remove(*this);
    }
}

void Collider::OnTransformStale(Node&) {
    if (mPhysics) {
        mPhysics->Moved(*this);
    }
}

} // namespace Engine
