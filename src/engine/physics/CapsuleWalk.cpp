/*
 * Moves an upright capsule among a fixed list of surfaces, with positions relative to where its
 * feet began. Overlaps are to be cleared first, with LeaveShallowOverlaps and, if that fails,
 * Escape; then Move cuts the motion into pieces and takes each one sideways before up or down.
 * Sweeps go through Cast, which stops the capsule short of what it meets, and IsGround decides
 * whether a contact carries it. The feet, the collision flags and the stepped height gather the
 * outcome.
 */
#include "engine/physics/CapsuleWalk.h"

#include <algorithm>

namespace Engine {
namespace {

/// As a share of the radius.
constexpr float kSkin = 0.04f;
/// As shares of the skin, beyond the radius: how far out an overlap pushes the capsule, how near a surface must come
/// to overlap it, and how near a floor must be to a contact to carry it.
constexpr float kPushedOutSkin = 0.75f;
// Less than the pushed-out share, so that a capsule just pushed out no longer counts as
// overlapping, and less than the half skin with which Cast sweeps.
constexpr float kOverlapSkin = 0.45f;
constexpr float kFloorAtContactSkin = 0.1f;
constexpr int kMaxSlides = 4;
constexpr int kMaxPieces = 32;
constexpr int kMaxPushes = 6;
// Also the least divisor where a length or a dot product could come out as zero.
constexpr float kMinMotion = 1e-6f;
/// A slope is taken a little more steeply than it rises, so that rounding cannot turn the capsule back into it.
constexpr float kExtraClimb = 0.01f;
/// A ledge that touches the capsule any nearer to its equator carries nothing.
constexpr float kMinLedgeNormalY = 0.02f;
/// A step is tried at this many heights, for a low ceiling may leave room for only a part of the lift.
constexpr int kLiftCount = 4;
/// A buried capsule looks for room this many times in each direction, out to its own height.
constexpr int kEscapeTries = 36;
// The order settles ties: at equal distance up is preferred and down comes last.
constexpr Vector3 kEscapeDirections[] = {Vector3::Up(),      Vector3::Left(), Vector3::Right(),
                                         Vector3::Forward(), Vector3::Back(), Vector3::Down()};

Vector3 Flat(Vector3 vector) {
    return {vector.x, 0.0f, vector.z};
}

} // namespace

Bounds CapsuleWalk::Shape::Reach(Vector3 motion) const {
    Bounds reach = Segment{{}, motion}.GetBounds();
    reach.max.y += height;
    // The slant length along the steepest walkable slope, which is always a little more than the
    // rise. With a least normal y of 0.5, a flat motion of 1 rises by 1.73 and 2 is allowed for.
    const float climb = Length(Flat(motion)) / minGroundNormalY;
    return reach.Grown(2.0f * radius + stepHeight + climb);
}

CapsuleWalk::CapsuleWalk(const Shape& shape, std::span<const Surface> surfaces)
    : mShape(shape), mSkin(shape.radius * kSkin), mSurfaces(surfaces) {}

void CapsuleWalk::Move(Vector3 motion, bool wasGrounded) {
    // In pieces no wider than the capsule, stairs are climbed alike at every frame rate.
    const int pieceCount = Clamp(CeilToInt(Length(Flat(motion)) / mShape.radius), 1, kMaxPieces);
    // At radius 0.3 a flat motion of 1 gives 4 pieces of 0.25. Beyond 32 radii the pieces grow
    // wider instead of more numerous.
    const Vector3 piece = motion / static_cast<float>(pieceCount);
    const float slopeDrop = Length(Flat(piece)) / mShape.minGroundNormalY;

    bool grounded = wasGrounded;
    for (int i = 0; i < pieceCount; ++i) {
        MoveSideways(Flat(piece), piece.y <= 0.0f);
        if (piece.y > 0.0f) {
            Rise(piece.y);
            grounded = false;
        } else {
            // A slope is followed down only from the ground and under a downward push. With
            // piece.y at 0 the ground is still looked for, but the feet stay where they are.
            grounded = Fall(-piece.y, grounded && piece.y < 0.0f ? slopeDrop : 0.0f);
        }
    }
    // Only the state after the last piece counts for Below, whereas Sides and Above are kept from
    // any piece.
    if (grounded) {
        mCollisions = mCollisions | CollisionFlags::Below;
    }
}

Segment CapsuleWalk::AxisAt(Vector3 feet) const {
    return {feet + Vector3::Up() * mShape.radius, feet + Vector3::Up() * (mShape.height - mShape.radius)};
}

// The capsule is swept with half its skin, and each hit shortens the distance for the surfaces
// after it, so that the nearest one remains. The travel is then cut back until a whole skin lies
// between.
std::optional<CapsuleWalk::Contact> CapsuleWalk::Cast(Vector3 feet, Vector3 direction, float distance) const {
    const Segment axis = AxisAt(feet);
    const Surface* nearest = nullptr;
    for (const Surface& surface : mSurfaces) {
        Bounds swept = axis.GetBounds();
        swept.Include((axis + direction * distance).GetBounds());
        if (!surface.GetBounds().Intersects(swept.Grown(mShape.radius + mSkin))) {
            continue;
        }
        if (const auto travel = surface.Sweep(axis, mShape.radius + mSkin * 0.5f, direction, distance)) {
            nearest = &surface;
            distance = *travel;
        }
    }
    if (!nearest) {
        return std::nullopt;
    }

    const Gap gap = nearest->GapTo(axis + direction * distance);
    // What is missing to a whole skin is divided by how squarely the motion meets the surface:
    // 0.01 missing at a dot product of 0.5 takes 0.02 of the way back. The cap of one skin keeps a
    // grazing hit from throwing the capsule far back.
    const float backOff = (mShape.radius + mSkin - gap.distance) / std::max(-Dot(gap.normal, direction), kMinMotion);
    return Contact{std::max(distance - std::min(backOff, mSkin), 0.0f), gap.point, gap.normal};
}

bool CapsuleWalk::IsGround(const Contact& contact) const {
    if (contact.normal.y >= mShape.minGroundNormalY) {
        return true;
    }
    // The round cap meets the rim of a floor with a slanted normal, though the floor itself is
    // level. So the contact also counts as ground if a walkable face passes through its point,
    // measured with a segment of no length.
    const auto isFloorAtContact = [&](const Surface& surface) {
        return surface.FaceNormal().y >= mShape.minGroundNormalY &&
               surface.GapTo({contact.point, contact.point}).distance < mSkin * kFloorAtContactSkin;
    };
    return contact.normal.y > kMinLedgeNormalY && std::ranges::any_of(mSurfaces, isFloorAtContact);
}

void CapsuleWalk::MoveSideways(Vector3 motion, bool mayStep) {
    // The share of the motion achieved, measured along it: 0.5 out of 2 gives 0.25. A zero motion
    // is never reported as blocked, so this is not reached with a zero divisor.
    const auto progress = [&](const Slide& slide) { return Dot(slide.feet - mFeet, motion) / LengthSquared(motion); };
    constexpr float kWorthAStep = 0.01f;

    Slide slide = SlideSideways(mFeet, motion);
    // Lifts of 1, 0.75, 0.5 and 0.25 of the step height are tried in turn. The first that gets
    // more than 0.01 of the motion further than the plain slide wins.
    for (int i = kLiftCount; i > 0 && slide.blocked && mayStep; --i) {
        const std::optional<Slide> step = StepUp(motion, mShape.stepHeight * static_cast<float>(i) / kLiftCount);
        if (step && progress(*step) > progress(slide) + kWorthAStep) {
            mSteppedHeight += std::max(step->feet.y - mFeet.y, 0.0f);
            slide = *step;
            break;
        }
    }
    mFeet = slide.feet;
    if (slide.blocked) {
        mCollisions = mCollisions | CollisionFlags::Sides;
    }
}

CapsuleWalk::Slide CapsuleWalk::SlideSideways(Vector3 feet, Vector3 motion) const {
    Slide slide{feet};
    Vector3 remaining = motion;
    // Ends as soon as the remainder no longer leads along the wanted motion, so a corner cannot
    // turn the capsule round.
    for (int i = 0; i < kMaxSlides && Dot(remaining, motion) > kMinMotion * kMinMotion; ++i) {
        const float distance = Length(remaining);
        const Vector3 direction = remaining / distance;
        const std::optional<Contact> contact = Cast(slide.feet, direction, distance);
        if (!contact) {
            slide.feet += remaining;
            break;
        }

        slide.feet += direction * contact->travel;
        // Any climb from an earlier contact is dropped here, for this contact decides it anew.
        remaining = Flat(direction) * (distance - contact->travel);
        if (contact->normal.y >= mShape.minGroundNormalY) {
            // Tilts the remainder into the slope: (1, 0, 0) against a normal of (-0.6, 0.8, 0)
            // gets y = 0.6 / 0.8 = 0.75. Downward tilt is held at 0, since following a slope down
            // is left to Fall.
            remaining.y = std::max(-Dot(remaining, contact->normal) / contact->normal.y, 0.0f);
            remaining.y += Length(remaining) * kExtraClimb;
        } else {
            slide.blocked = true;
            // With its normal flattened, a steep slope acts as an upright wall and cannot lift the
            // capsule.
            remaining = ProjectOnPlane(remaining, Normalized(Flat(contact->normal)));
        }
    }
    return slide;
}

// Tries lift, slide and landing without touching mFeet, so that the caller can drop the result.
std::optional<CapsuleWalk::Slide> CapsuleWalk::StepUp(Vector3 motion, float lift) const {
    if (const std::optional<Contact> ceiling = Cast(mFeet, Vector3::Up(), lift)) {
        lift = ceiling->travel;
    }
    Slide slide = SlideSideways(mFeet + Vector3::Up() * lift, motion);
    // Looks down only as far as the lift and a skin. If no floor is found by then, the step is
    // given up and the drop is left to Fall.
    const std::optional<Contact> landing = Cast(slide.feet, Vector3::Down(), lift + mSkin);
    // The slide may have climbed a slope on its way, so the landing is measured against the
    // starting feet and not against the lift.
    if (!landing || landing->point.y - mFeet.y > mShape.stepHeight || !IsGround(*landing)) {
        return std::nullopt;
    }
    slide.feet.y -= landing->travel;
    return slide;
}

void CapsuleWalk::Rise(float distance) {
    Vector3 remaining = Vector3::Up() * distance;
    for (int i = 0; i < kMaxSlides && remaining.y > kMinMotion; ++i) {
        const Vector3 direction = remaining / Length(remaining);
        const std::optional<Contact> contact = Cast(mFeet, direction, Length(remaining));
        if (!contact) {
            mFeet += remaining;
            return;
        }
        mFeet += direction * contact->travel;
        // Only a ceiling as level as a walkable floor ends the rise; a steeper one deflects it
        // sideways.
        if (contact->normal.y <= -mShape.minGroundNormalY) {
            mCollisions = mCollisions | CollisionFlags::Above;
            return;
        }
        remaining = ProjectOnPlane(remaining - direction * contact->travel, contact->normal);
    }
}

bool CapsuleWalk::Fall(float distance, float followDistance) {
    // Looking past the skin finds the ground under the slightest push, even at the very rim of a ledge.
    const std::optional<Contact> below = Cast(mFeet, Vector3::Down(), distance + followDistance + 2.0f * mSkin);
    if (below && IsGround(*below)) {
        // The feet may go down further than the distance asked for, which keeps them on a slope
        // that falls away.
        mFeet.y -= distance > 0.0f ? below->travel : 0.0f;
        return true;
    }

    Vector3 remaining = Vector3::Down() * distance;
    for (int i = 0; i < kMaxSlides && remaining.y < -kMinMotion; ++i) {
        const Vector3 direction = remaining / Length(remaining);
        const std::optional<Contact> contact = Cast(mFeet, direction, Length(remaining));
        if (!contact) {
            mFeet += remaining;
            return false;
        }
        mFeet += direction * contact->travel;
        if (IsGround(*contact)) {
            return true;
        }
        mCollisions = mCollisions | CollisionFlags::Sides;
        // Sliding is held to the capsule's width, for surfaces are known only around the straight way down.
        remaining = ProjectOnPlane(remaining - direction * contact->travel, contact->normal);
        // Each of the 4 slides gets at most a quarter of the radius sideways. At radius 0.4 a flat
        // remainder of 0.2 is halved, and its downward part with it.
        remaining *= std::min(1.0f, mShape.radius / kMaxSlides / std::max(Length(Flat(remaining)), kMinMotion));
    }
    // Wedged between slopes too steep to stand on, it stands all the same, or it could never jump out.
    return remaining.y < -kMinMotion && below && below->travel == 0.0f;
}

bool CapsuleWalk::PushOutOfShallowOverlaps() {
    const float wanted = mShape.radius + mSkin * kPushedOutSkin;
    for (int i = 0; i < kMaxPushes; ++i) {
        const Segment axis = AxisAt(mFeet);
        const Bounds around = axis.GetBounds().Grown(wanted);
        // Starting at the overlap limit lets only nearer surfaces count, and the nearest of them
        // is kept.
        Gap deepest{.point = {}, .normal = {}, .distance = mShape.radius + mSkin * kOverlapSkin};
        bool overlaps = false;
        for (const Surface& surface : mSurfaces) {
            if (!surface.GetBounds().Intersects(around)) {
                continue;
            }
            if (const Gap gap = surface.GapTo(axis); gap.distance < deepest.distance) {
                // A surface seen from behind is passed over, unless the axis itself is within a
                // skin of it.
                if (gap.distance < mSkin || Dot(gap.normal, surface.FaceNormal()) > -kMinLedgeNormalY) {
                    deepest = gap;
                    overlaps = true;
                }
            }
        }
        if (!overlaps) {
            return true;
        }
        // With the axis almost on the surface, the normal is no guide to the way out. The caller
        // has to look for room instead.
        if (deepest.distance < mSkin) {
            return false;
        }
        // At radius 0.5 and skin 0.02 a gap of 0.49 is pushed by 0.025 to 0.515. A push may cause
        // the next overlap, so each round searches again.
        mFeet += deepest.normal * (wanted - deepest.distance);
    }
    return false;
}

bool CapsuleWalk::IsWayOut(Vector3 feet) const {
    const Segment from = AxisAt({});
    const Segment to = AxisAt(feet);
    const Bounds around = to.GetBounds().Grown(mShape.radius);
    return std::ranges::none_of(mSurfaces, [&](const Surface& surface) {
        // A cap centre that crosses a face against its normal has gone in behind it. Both paths
        // begin at the origin, where the move started, and not at mFeet.
        const bool entered = Dot(feet, surface.FaceNormal()) < 0.0f &&
                             (surface.Crossing(from.from, to.from) || surface.Crossing(from.to, to.to));
        return entered ||
               (surface.GetBounds().Intersects(around) && surface.GapTo(to).distance < mShape.radius - mSkin);
    });
}

bool CapsuleWalk::LeaveShallowOverlaps() {
    if (PushOutOfShallowOverlaps()) {
        return true;
    }
    // Undoes the pushes that did not suffice. The start will still do if no surface comes nearer
    // to its axis than the radius less a skin.
    mFeet = {};
    return IsWayOut(mFeet);
}

void CapsuleWalk::Escape() {
    // Every direction is tried at one distance before the next, so the first hit is the nearest:
    // at height 1.8 the distances rise by 0.05. If none is free, the feet stay.
    for (int i = 1; i <= kEscapeTries; ++i) {
        for (const Vector3 direction : kEscapeDirections) {
            const Vector3 feet = direction * (mShape.height * static_cast<float>(i) / kEscapeTries);
            if (IsWayOut(feet)) {
                mFeet = feet;
                PushOutOfShallowOverlaps();
                return;
            }
        }
    }
}

} // namespace Engine
