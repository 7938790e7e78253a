/*
 * Breaks a box or a sphere down into single segments, all of which go through `Line` to the list
 * that the graphics back end keeps. Without a back end `Line` drops the segment.
 */
#include "engine/render/DebugDraw.h"

#include "engine/render/Renderer.h"
#include "engine/render/gl/GlBackend.h"

namespace Engine::DebugDraw {

void Line(Vector3 from, Vector3 to, Color color, float seconds) {
    if (GlBackend* backend = Renderer::Backend()) {
        backend->GetDebugLines().Add(from, to, color, seconds);
    }
}

void Box(const Bounds& box, Color color, float seconds) {
    // Bit 0 of `bits` picks the far side in x, bit 1 in y and bit 2 in z: 5 is the corner (max x,
    // min y, max z).
    const auto corner = [&box](int bits) {
        return box.min + Scale(box.Size(), ToFloat(Vector3Int(bits & 1, (bits >> 1) & 1, bits >> 2)));
    };
    for (int bits = 0; bits < 8; ++bits) {
        for (const int axisBit : {1, 2, 4}) {
            // Starting only where the bit is clear draws each of the 12 edges once instead of from
            // both ends.
            if ((bits & axisBit) == 0) {
                Line(corner(bits), corner(bits | axisBit), color, seconds);
            }
        }
    }
}

void Sphere(Vector3 centre, float radius, Color color, float seconds) {
    constexpr int kSegments = 24;
    for (int axis = 0; axis < 3; ++axis) {
        // Axis 0 gives a circle in the xy plane, 1 in yz and 2 in zx.
        const auto point = [&](int segment) {
            const float angle = 2 * kPi * static_cast<float>(segment) / kSegments;
            Vector3 offset;
            offset[axis] = std::cos(angle);
            offset[(axis + 1) % 3] = std::sin(angle);
            return centre + offset * radius;
        };
        // The last segment ends at point 24, a full turn, which closes the circle.
        for (int segment = 0; segment < kSegments; ++segment) {
            Line(point(segment), point(segment + 1), color, seconds);
        }
    }
}

} // namespace Engine::DebugDraw
