/*
 * Draws smooth-edged shapes on a picture by distance. Stroke, Ring and Polygon hand Fill a
 * function that tells how far a point is from the edge; Fill turns this into coverage for the
 * pixels near the shape, and Blend mixes each one in. Disc is a stroke without length. Shade goes
 * straight to Blend.
 */
#include "assetgen/controls/Canvas.h"

#include <algorithm>

namespace Controls {

using namespace Engine;

namespace {

Vector2 CenterOfPixel(int x, int y) {
    return ToFloat(Vector2Int(x, y)) + Vector2(0.5f, 0.5f);
}

float DistanceToSegment(Vector2 point, Vector2 from, Vector2 to) {
    // Equal ends would divide by zero; 0 leaves the distance to the single point, which Disc
    // relies on.
    const float along = from == to ? 0 : Dot(point - from, to - from) / LengthSquared(to - from);
    return Distance(point, Lerp(from, to, along));
}

} // namespace

Canvas::Canvas(int width, int height, Color background) : mPicture(width, height, ToColor32(background)) {}

template <typename Distance>
void Canvas::Fill(const std::vector<Vector2>& points, float margin, Color color, Distance distanceTo) {
    // `points` must not be empty, as minmax has no result for an empty range.
    const auto [left, right] = std::ranges::minmax(points, {}, &Vector2::x);
    const auto [bottom, top] = std::ranges::minmax(points, {}, &Vector2::y);
    const int lastX = std::min(CeilToInt(right.x + margin), mPicture.Width() - 1);
    const int lastY = std::min(CeilToInt(top.y + margin), mPicture.Height() - 1);
    for (int y = std::max(FloorToInt(bottom.y - margin - 1), 0); y <= lastY; ++y) {
        for (int x = std::max(FloorToInt(left.x - margin - 1), 0); x <= lastX; ++x) {
            // Coverage falls from 1 at half a pixel inside the edge, through 0.5 on it, to 0 at
            // half a pixel outside.
            Blend(x, y, color.WithAlpha(color.a * Clamp01(0.5f - distanceTo(CenterOfPixel(x, y)))));
        }
    }
}

void Canvas::Stroke(Vector2 from, Vector2 to, float width, Color color) {
    Fill({from, to}, width / 2, color, [&](Vector2 point) { return DistanceToSegment(point, from, to) - width / 2; });
}

void Canvas::Disc(Vector2 center, float radius, Color color) {
    Stroke(center, center, 2 * radius, color);
}

void Canvas::Ring(Vector2 center, float radius, float width, Color color) {
    Fill({center}, radius + width / 2, color,
         [&](Vector2 point) { return std::abs(Distance(point, center) - radius) - width / 2; });
}

void Canvas::Polygon(const std::vector<Vector2>& corners, Color color) {
    // Grown a little, so that no seam shows between polygons that share an edge.
    constexpr float kOverlap = 0.4f;
    Vector2 middle;
    for (const Vector2 corner : corners) {
        middle += corner / static_cast<float>(corners.size());
    }
    std::vector<Vector2> outwards;
    for (size_t index = 0; index < corners.size(); ++index) {
        const Vector2 edge = Normalized(corners[(index + 1) % corners.size()] - corners[index]);
        const Vector2 normal(edge.y, -edge.x);
        // The mean of the corners lies inside a convex shape, so the sign turns each normal
        // outwards for either winding.
        outwards.push_back(normal * Sign(Dot(normal, corners[index] - middle)));
    }
    Fill(corners, kOverlap, color, [&](Vector2 point) {
        float distance = -kInfinity;
        for (size_t index = 0; index < corners.size(); ++index) {
            distance = std::max(distance, Dot(outwards[index], point - corners[index]));
        }
        // On a shared edge the coverage is 0.5 + 0.4 = 0.9, so two opaque neighbours leave 1% of
        // the ground visible. Without the overlap they would leave 25%.
        return distance - kOverlap;
    });
}

void Canvas::Shade(const std::function<Color(Vector2)>& colorAt) {
    for (int y = 0; y < mPicture.Height(); ++y) {
        for (int x = 0; x < mPicture.Width(); ++x) {
            Blend(x, y, colorAt(CenterOfPixel(x, y)));
        }
    }
}

void Canvas::Blend(int x, int y, Color color) {
    if (color.a >= 1) {
        mPicture.At(x, y) = ToColor32(color);
    } else if (color.a > 0) {
        const Color below = ToColor(mPicture.At(x, y));
        const float alpha = color.a + below.a * (1 - color.a);
        // Paint of alpha 0.5 over a clear pixel gives a share of 0.5 / 0.5 = 1, so the hidden
        // colour below does not bleed in. The branch keeps `alpha` above 0.
        mPicture.At(x, y) = ToColor32(Lerp(below, color, color.a / alpha).WithAlpha(alpha));
    }
}

} // namespace Controls
