#pragma once

#include "engine/physics/CharacterController.h"
#include "engine/physics/Surface.h"

#include <optional>
#include <span>

namespace Engine {

/// One move of a `CharacterController` among fixed surfaces. The feet start at the origin, so that the arithmetic is
/// as exact far out in the world as at its centre.
///
/// The capsule has a skin. It is stopped by what would come within the inner half of the skin, and then rests at the
/// skin's outside. Sliding along a floor or wall therefore never touches the edges between its triangles.
class CapsuleWalk {
public:
    struct Shape {
        float radius;
        float height;
        float stepHeight;
        /// The least y in the normal of a slope that can be walked on.
        float minGroundNormalY;

        /// All that a move can touch.
        Bounds Reach(Vector3 motion) const;
    };

    CapsuleWalk(const Shape& shape, std::span<const Surface> surfaces);

    /// False if the capsule is buried too deep for a push, and has stayed where it was.
    bool LeaveShallowOverlaps();
    /// Goes to the nearest free place within the capsule's height that is not behind a wall, if there is one.
    void Escape();
    void Move(Vector3 motion, bool wasGrounded);

    Vector3 Feet() const { return mFeet; }
    CollisionFlags Collisions() const { return mCollisions; }
    float SteppedHeight() const { return mSteppedHeight; }

private:
    struct Contact {
        /// How far the capsule may go.
        float travel;
        Vector3 point;
        Vector3 normal;
    };

    struct Slide {
        Vector3 feet;
        bool blocked = false;
    };

    Segment AxisAt(Vector3 feet) const;
    std::optional<Contact> Cast(Vector3 feet, Vector3 direction, float distance) const;
    bool IsGround(const Contact& contact) const;

    void MoveSideways(Vector3 motion, bool mayStep);
    Slide SlideSideways(Vector3 feet, Vector3 motion) const;
    std::optional<Slide> StepUp(Vector3 motion, float lift) const;
    void Rise(float distance);
    /// True if it ends on the ground, which it also follows that much further down.
    bool Fall(float distance, float followDistance);

    bool PushOutOfShallowOverlaps();
    bool IsWayOut(Vector3 feet) const;

    Shape mShape;
    float mSkin;
    std::span<const Surface> mSurfaces;
    Vector3 mFeet;
    CollisionFlags mCollisions = CollisionFlags::None;
    float mSteppedHeight = 0.0f;
};

} // namespace Engine
