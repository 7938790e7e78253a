#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

/// The surface on which characters may walk, as triangles in world space. Sides that two triangles share (by vertex
/// index, or by equal positions) can be crossed; every other side is a wall. Whoever builds the scene gives it its
/// triangles. Main thread only.
class NavigationMesh final : public Component {
public:
    struct Triangulation {
        std::vector<Vector3> vertices;
        /// Three a triangle, each below the vertex count.
        std::vector<int32_t> indices;
    };

    struct Sample {
        bool found = false;
        /// The nearest point of the surface; the point asked about when none lies within reach.
        Vector3 position;
        float distance = 0;
    };

    struct RayResult {
        /// The way leaves the surface through a wall before it reaches its end, or starts off the surface.
        bool blocked = false;
        /// Where the way ends: at the wall, or at the end.
        Vector3 position;
        /// From the start to `position`.
        float distance = 0;
    };

    /// Throws `std::invalid_argument` when the indices do not make whole triangles of the given vertices.
    void SetTriangles(std::vector<Vector3> vertices, std::vector<int32_t> indices);

    const Triangulation& Triangulate() const { return mTriangulation; }

    /// The nearest point of the surface within `maxDistance` of `point`.
    Sample SamplePosition(Vector3 point, float maxDistance) const;

    /// Follows the straight line from `from` to `to`, seen from above, over the surface from the triangle under
    /// `from`, and reports the first wall that it meets.
    RayResult Raycast(Vector3 from, Vector3 to) const;

private:
    static constexpr int32_t kNoTriangle = -1;

    Vector3 Corner(int32_t triangle, int corner) const;
    /// The triangle whose outline, seen from above, holds the point; of several, the one nearest in height.
    int32_t TriangleUnder(Vector3 point) const;
    /// The height of the triangle's plane above the point, seen from above.
    float HeightOn(int32_t triangle, Vector3 point) const;
    void LinkNeighbours();
    /// The side through which the line from `start` along `along`, seen from above, leaves the triangle, at
    /// `start` + `exit` `along`; -1 if it leaves through none.
    int ExitSide(int32_t triangle, Vector2 start, Vector2 along, float& exit) const;

    Triangulation mTriangulation;
    /// For each side of each triangle (3 t + s, side s running from corner s to corner s + 1), the triangle on its
    /// other side, or `kNoTriangle`.
    std::vector<int32_t> mNeighbours;
};

} // namespace Engine
