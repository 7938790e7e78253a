#include "engine/physics/Physics.h"

#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Dynamics.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {
namespace {

constexpr int kMaxTouchSteps = 16;
constexpr float kTouchDistance = 1e-3f;
/// More than the margin that a collider's own cast keeps round its bounds.
constexpr float kCastMargin = 1e-2f;
/// A collider's cast may end a little beyond the distance that it was given, from rounding, and the next collider is
/// then given that distance; so those that the cast enters this much further on are asked too. In units, and as a
/// share of the distance.
constexpr float kCastSlack = 1e-2f;
constexpr float kCastSlackShare = 1e-4f;

bool IsSolidIn(const Collider& collider, LayerMask layers) {
    return !collider.IsTrigger() && (MaskOf(collider.GetNode().Layer()) & layers) != 0;
}

bool IsCharacter(const Collider& collider) {
    return dynamic_cast<const CharacterController*>(&collider) != nullptr;
}

bool IsSimulated(const Collider& collider) {
    const RigidBody* body = collider.GetNode().GetComponent<RigidBody>();
    return body && body->IsActiveAndEnabled() && !body->isKinematic;
}

/// Going to and fro between the closest points of two convex shapes ends in a point that they share, if there is one.
bool Touches(const Collider& trigger, const Collider& visitor) {
    Vector3 point = visitor.WorldBounds().Center();
    for (int step = 0; step < kMaxTouchSteps; ++step) {
        const Vector3 onTrigger = trigger.ClosestPoint(point);
        point = visitor.ClosestPoint(onTrigger);
        if (Distance(point, onTrigger) < kTouchDistance) {
            return true;
        }
    }
    return false;
}

bool IsVisiting(const Collider& trigger, const Collider& other) {
    return &other.GetNode() != &trigger.GetNode() && other.WorldBounds().Intersects(trigger.WorldBounds()) &&
           (IsCharacter(other) || other.GetNode().GetComponent<RigidBody>()) && Touches(trigger, other);
}

} // namespace

Physics::Physics() = default;
Physics::~Physics() = default;

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, LayerMask layers) const {
    return SphereCast(ray, 0.0f, maxDistance, layers);
}

std::optional<RaycastHit> Physics::SphereCast(const Ray& ray, float radius, float maxDistance, LayerMask layers) const {
    ListMoved();
    std::vector<Collider*> along;
    const float reach = maxDistance + kCastSlack + std::abs(maxDistance) * kCastSlackShare;
    mGrid.FindAlong(ray, radius + kCastMargin, reach, along);
    // Each is asked in the order in which they came, with the nearest distance so far, which settles ties.
    std::optional<RaycastHit> nearest;
    for (const Collider* collider : along) {
        if (!IsSolidIn(*collider, layers)) {
            continue;
        }
        const auto hit = collider->SphereCast(ray, radius, nearest ? nearest->distance : maxDistance);
        if (hit && hit->distance > 0.0f) {
            nearest = hit;
        }
    }
    return nearest;
}

void Physics::CollectObstacles(const Bounds& region, LayerMask layers, std::vector<Surface>& surfaces) const {
    ListMoved();
    std::vector<Collider*> near;
    mGrid.FindNear(region, near);
    for (const Collider* collider : near) {
        if (IsSolidIn(*collider, layers) && collider->WorldBounds().Intersects(region) && !IsCharacter(*collider)) {
            collider->CollectSurfaces(region, surfaces);
        }
    }
}

void Physics::FixedStep() {
    if (mDynamics) {
        mDynamics->Step(Time::FixedDelta());
    }
    RaiseTriggers();
}

void Physics::Add(Collider& collider) {
    collider.mOrder = mNextOrder++;
    if (collider.IsTrigger()) {
        mTriggers.push_back(&collider);
    }
    Moved(collider);
}

void Physics::Remove(Collider& collider) {
    std::erase(mTriggers, &collider);
    if (std::exchange(collider.mMoved, false)) {
        std::erase(mMoved, &collider);
    }
    if (mGrid.IsListed(collider)) {
        mGrid.Unlist(collider);
    }
    collider.mOrder = 0;
}

void Physics::TriggerChanged(Collider& collider) {
    if (collider.mOrder == 0) {
        return;
    }
    if (collider.IsTrigger()) {
        const auto later = std::ranges::upper_bound(mTriggers, collider.mOrder, {}, &Collider::mOrder);
        mTriggers.insert(later, &collider);
    } else {
        std::erase(mTriggers, &collider);
    }
}

void Physics::Moved(Collider& collider) {
    if (collider.mOrder != 0 && !std::exchange(collider.mMoved, true)) {
        mMoved.push_back(&collider);
    }
}

void Physics::ListMoved() const {
    // Reading the bounds reads the node's transform, after which the collider hears of its next change.
    for (Collider* collider : mMoved) {
        collider->mMoved = false;
        if (mGrid.IsListed(*collider)) {
            mGrid.Unlist(*collider);
        }
        mGrid.List(*collider, collider->WorldBounds(), collider->mOrder);
    }
    mMoved.clear();
}

void Physics::Add(RigidBody& body) {
    if (!mDynamics) {
        mDynamics = std::make_unique<Dynamics>(
            [this](const Bounds& region, std::vector<Surface>& surfaces) { CollectScenery(region, surfaces); });
    }
    mDynamics->Add(body);
}

void Physics::Remove(RigidBody& body) {
    mDynamics->Remove(body);
}

void Physics::CollectScenery(const Bounds& region, std::vector<Surface>& surfaces) const {
    ListMoved();
    std::vector<Collider*> near;
    mGrid.FindNear(region, near);
    for (const Collider* collider : near) {
        if (!collider->IsTrigger() && collider->WorldBounds().Intersects(region) && !IsCharacter(*collider) &&
            !IsSimulated(*collider)) {
            collider->CollectSurfaces(region, surfaces);
        }
    }
}

void Physics::RaiseTriggers() {
    // The handlers run only after the search, since they may add and remove colliders.
    ListMoved();
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> arrivals;
    std::vector<Collider*> near;
    for (Collider* trigger : mTriggers) {
        if (!trigger->TriggerEntered.HasSubscribers()) {
            continue;
        }
        const std::vector<Ref<Collider>> before = std::exchange(trigger->mVisitors, {});
        near.clear();
        mGrid.FindNear(trigger->WorldBounds(), near);
        for (Collider* other : near) {
            if (IsVisiting(*trigger, *other)) {
                trigger->mVisitors.emplace_back(other);
                if (std::ranges::find(before, other, &Ref<Collider>::Get) == before.end()) {
                    arrivals.emplace_back(trigger, other);
                }
            }
        }
    }
    for (const auto& [trigger, visitor] : arrivals) {
        if (trigger && visitor) {
            trigger->TriggerEntered.Raise(*visitor);
        }
    }
}

} // namespace Engine
