/*
 * Breaks boxes, spheres and triangles down into calls of Line, the one drawing step that an
 * implementation has to supply.
 */
#include "foundation/Gizmos.h"

#include <array>
#include <cmath>

namespace KVCommon {

using namespace Engine;

void Gizmos::WireCube(Vector3 min, Vector3 max, Color color) {
    const std::array<Vector2, 4> outline = {{{min.x, min.z}, {max.x, min.z}, {max.x, max.z}, {min.x, max.z}}};
    // The outline holds x and z, so its y is the corner's z. The index wraps: corner 4 is corner 0
    // again, which closes the ring.
    const auto corner = [&](size_t index, float y) { return Vector3{outline[index % 4].x, y, outline[index % 4].y}; };
    for (size_t index = 0; index < outline.size(); ++index) {
        Line(corner(index, min.y), corner(index + 1, min.y), color);
        Line(corner(index, min.y), corner(index, max.y), color);
        Line(corner(index, max.y), corner(index + 1, max.y), color);
    }
}

void Gizmos::WireSphere(Vector3 center, float radius, Color color) {
    constexpr int kSegments = 16;
    const auto onCircle = [&](int step) {
        const float angle = 2 * kPi * static_cast<float>(step) / kSegments;
        return Vector2{std::cos(angle), std::sin(angle)} * radius;
    };
    for (int step = 0; step < kSegments; ++step) {
        const Vector2 from = onCircle(step);
        const Vector2 to = onCircle(step + 1);
        // One segment in each of the three coordinate planes, which makes 48 lines for a sphere.
        Line(center + Vector3{from.x, from.y, 0}, center + Vector3{to.x, to.y, 0}, color);
        Line(center + Vector3{from.x, 0, from.y}, center + Vector3{to.x, 0, to.y}, color);
        Line(center + Vector3{0, from.x, from.y}, center + Vector3{0, to.x, to.y}, color);
    }
}

void Gizmos::WireTriangle(Vector3 a, Vector3 b, Vector3 c, Color color) {
    Line(a, b, color);
    Line(b, c, color);
    Line(c, a, color);
}

} // namespace KVCommon
