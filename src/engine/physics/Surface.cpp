/*
 * Measures how near a segment is to a triangle or capsule, and how far it can travel before it
 * arrives. Both shapes share the same three corners, and a radius above zero selects the capsule's
 * path. `Sweep` advances the segment by what `GapTo` reports at each step, except for a bare ray,
 * which it settles with one `Crossing`. `GapTo` and `Crossing` rely on `Covers` to tell whether a
 * point lies over the face.
 */
#include "engine/physics/Surface.h"

namespace Engine {
namespace {

/// A sweep has arrived when it is this near.
constexpr float kArrivalTolerance = 1e-4f;
/// A direction that closes in more slowly than this runs along the surface.
constexpr float kMinClosingRate = 1e-4f;
constexpr int kMaxSweepSteps = 24;
/// Triangles overlap their neighbours by this share, so that nothing slips through a shared edge.
constexpr float kEdgeOverlap = 1e-5f;

/// Unlike `Normalized`, this keeps the direction of the tiny cross products that tiny triangles have.
Vector3 DirectionOf(Vector3 vector) {
    const float length = Length(vector);
    return length > 0.0f ? vector / length : Vector3::Zero();
}

Gap GapBetween(Vector3 surfacePoint, Vector3 other) {
    return {surfacePoint, DirectionOf(other - surfacePoint), Distance(surfacePoint, other)};
}

Gap GapBetween(const Segment& edge, const Segment& other) {
    const Vector3 along = edge.to - edge.from;
    const Vector3 otherAlong = other.to - other.from;
    const Vector3 across = Cross(along, otherAlong);
    const float skew = LengthSquared(across);
    // Start from where the two lines come closest; for parallel ones any point will do.
    const float share = skew > 0.0f ? Dot(Cross(other.from - edge.from, otherAlong), across) / skew : 0.0f;
    // Clamping, then projecting onto the other segment and back, keeps both points within their
    // ends when the lines come closest beyond them.
    const Vector3 onOther = other.ClosestPoint(edge.from + along * Clamp01(share));
    return GapBetween(edge.ClosestPoint(onOther), onOther);
}

} // namespace

Vector3 Segment::ClosestPoint(Vector3 point) const {
    const Vector3 along = to - from;
    const float lengthSquared = LengthSquared(along);
    return lengthSquared > 0.0f ? from + along * Clamp01(Dot(point - from, along) / lengthSquared) : from;
}

Surface Surface::Triangle(Vector3 p0, Vector3 p1, Vector3 p2) {
    Surface triangle;
    triangle.mCorners[0] = p0;
    triangle.mCorners[1] = p1;
    triangle.mCorners[2] = p2;
    triangle.mNormal = DirectionOf(Cross(p1 - p0, p2 - p0));
    return triangle;
}

Surface Surface::Capsule(Segment axis, float radius) {
    // Repeating the first corner makes the cross product, and so the face normal, zero.
    Surface capsule = Triangle(axis.from, axis.to, axis.from);
    capsule.mRadius = radius;
    return capsule;
}

Bounds Surface::GetBounds() const {
    Bounds bounds = Segment{mCorners[0], mCorners[1]}.GetBounds();
    bounds.Include(mCorners[2]);
    return bounds.Grown(mRadius);
}

void Surface::Translate(Vector3 offset) {
    for (Vector3& corner : mCorners) {
        corner += offset;
    }
}

Gap Surface::GapTo(const Segment& segment) const {
    Gap nearest = GapBetween({mCorners[0], mCorners[1]}, segment);
    if (IsRound()) {
        // The gap was measured from the axis, so the point moves out to the skin; the distance is
        // negative when the segment is inside.
        return {nearest.point + nearest.normal * mRadius, nearest.normal, nearest.distance - mRadius};
    }
    if (const std::optional<float> share = Crossing(segment.from, segment.to)) {
        return {.point = LerpUnclamped(segment.from, segment.to, *share), .normal = {}};
    }

    // On equal distances the later candidate wins, so a face is preferred to its edges.
    const auto consider = [&](const Gap& gap) { nearest = gap.distance <= nearest.distance ? gap : nearest; };
    consider(GapBetween({mCorners[1], mCorners[2]}, segment));
    consider(GapBetween({mCorners[2], mCorners[0]}, segment));
    for (const Vector3 end : {segment.from, segment.to}) {
        if (Covers(end)) {
            const float height = Dot(end - mCorners[0], mNormal);
            consider({end - mNormal * height, mNormal * Sign(height), std::abs(height)});
        }
    }
    return nearest;
}

std::optional<float> Surface::Sweep(const Segment& segment, float clearance, Vector3 direction, float reach) const {
    // A capsule's zero normal would fail this test for every direction, hence the check for
    // roundness.
    if (!IsRound() && Dot(direction, mNormal) > -kMinClosingRate) {
        return std::nullopt;
    }
    if (!IsRound() && clearance == 0.0f && segment.from == segment.to) {
        const std::optional<float> share = Crossing(segment.from, segment.from + direction * reach);
        return share ? std::optional(*share * reach) : std::nullopt;
    }

    // The distance between two convex shapes is a convex function of the travel, so Newton's method never overshoots.
    float travel = 0.0f;
    for (int step = 0; step < kMaxSweepSteps; ++step) {
        const Gap gap = GapTo(segment + direction * travel);
        const float closingRate = -Dot(gap.normal, direction);
        const float excess = gap.distance - clearance;
        if (excess <= kArrivalTolerance) {
            // A segment that starts within the clearance hits at 0 only if it is closing in and
            // not inside a capsule.
            const bool leavesFromInside = step == 0 && (closingRate < kMinClosingRate || gap.distance < 0.0f);
            return leavesFromInside ? std::nullopt : std::optional(travel);
        }
        // By convexity the closing rate can only fall from here, so what is out of reach at this
        // rate stays out of reach.
        if (closingRate < kMinClosingRate || excess > (reach - travel) * closingRate) {
            return std::nullopt;
        }
        // With a gap of 5, a clearance of 0.5 and a closing rate of 0.5, this travels 4.5 / 0.5 =
        // 9.
        travel += excess / closingRate;
    }
    return travel;
}

std::optional<float> Surface::Crossing(Vector3 from, Vector3 to) const {
    const float fromHeight = Dot(from - mCorners[0], mNormal);
    const float toHeight = Dot(to - mCorners[0], mNormal);
    // Equal heights would divide by zero below; an end that lies on the plane still counts as
    // crossing.
    if (fromHeight == toHeight || fromHeight * toHeight > 0.0f) {
        return std::nullopt;
    }
    // Heights of 3 and -1 give 3 / (3 + 1) = 0.75.
    const float share = fromHeight / (fromHeight - toHeight);
    return Covers(LerpUnclamped(from, to, share)) ? std::optional(share) : std::nullopt;
}

// Height above the plane drops out of the products with the normal, so the point need not lie in
// the plane. A triangle without area covers nothing.
bool Surface::Covers(Vector3 point) const {
    const float doubleArea = Dot(Cross(mCorners[1] - mCorners[0], mCorners[2] - mCorners[0]), mNormal);
    for (int i = 0; i < 3; ++i) {
        const Vector3 edge = mCorners[(i + 1) % 3] - mCorners[i];
        if (Dot(Cross(edge, point - mCorners[i]), mNormal) < -kEdgeOverlap * doubleArea) {
            return false;
        }
    }
    return doubleArea > 0.0f;
}

} // namespace Engine
