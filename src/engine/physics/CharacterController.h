#pragma once

#include "engine/core/Node.h"
#include "engine/physics/CapsuleCollider.h"

#include <cstdint>
#include <vector>

namespace Engine {

/// Where a moving character touched something.
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}

constexpr bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
    return (static_cast<uint8_t>(flags) & static_cast<uint8_t>(flag)) != 0;
}

/// An upright capsule with its feet at the node's origin, which walks through the solid colliders of the scene.
/// Characters pass through each other. `SetEnabled` switches its collider.
class CharacterController final : public CapsuleCollider {
public:
    /// The highest ledge that it steps onto, also while falling, in the node's units.
    float stepOffset = 0.55f;
    /// The steepest slope that it walks up, in degrees.
    float slopeLimit = 50.0f;
    LayerMask collisionMask = kAllLayers;

    explicit CharacterController(float radius = 0.3f, float height = 1.8f)
        : CapsuleCollider(radius, height, Vector3::Up() * height * 0.5f) {}

    /// Gets out of whatever it overlaps, then moves by `motion` as far as it can, sliding along obstacles. It applies
    /// no gravity, but while pushed down it follows a slope that falls away. Does nothing while switched off.
    CollisionFlags Move(Vector3 motion);

    /// Of the last `Move`.
    CollisionFlags Collisions() const { return mCollisions; }
    /// The last `Move` ended on something that it can stand on.
    bool IsGrounded() const { return HasFlag(mCollisions, CollisionFlags::Below); }
    /// How far the last `Move` got, per second of its frame.
    Vector3 Velocity() const { return mVelocity; }
    /// How far the last `Move` lifted it onto ledges, so that a camera can ease the jolt.
    float SteppedHeight() const { return mSteppedHeight; }

protected:
    void OnDisable() override;

private:
    /// Fills `mNearby`, relative to the feet as `region` is.
    void CollectNearby(const Bounds& region);

    CollisionFlags mCollisions = CollisionFlags::None;
    Vector3 mVelocity;
    float mSteppedHeight = 0.0f;
    /// Kept between moves for its memory.
    std::vector<Surface> mNearby;
};

} // namespace Engine
