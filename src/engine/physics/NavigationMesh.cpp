/*
 * Holds a walkable triangle mesh and answers where the nearest point on it is and how far a
 * straight line runs before an edge stops it. `SetTriangles` checks the indices and links
 * triangles that share a side; `Raycast` starts at the triangle under its origin and follows those
 * links. Side `s` of triangle `t` runs from corner `s` to the next, and its neighbour is kept at
 * `3 * t + s`. Containment and crossing are worked out in x and z, and heights come from the
 * triangles' planes.
 */
#include "engine/physics/NavigationMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace Engine {

namespace {

/// How far outside a triangle's outline a point may lie and still count as on it, against rounding.
constexpr float kOutlineTolerance = 1e-4f;

float Cross2(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

/// Ericson's closest point of a triangle, by the region of the point.
Vector3 ClosestPointOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 ab = b - a;
    const Vector3 ac = c - a;
    const Vector3 ap = p - a;
    const float d1 = Dot(ab, ap);
    const float d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) {
        return a;
    }
    const Vector3 bp = p - b;
    const float d3 = Dot(ab, bp);
    const float d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) {
        return b;
    }
    // `vc`, `vb` and `va` are the unscaled weights of c, b and a; one at or below 0 puts the point
    // on or beyond the opposite side.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        // The share of the way from a to b: with a side 4 long and the point 1 along it, d1 = 4
        // and d3 = -12, so 4 / 16 = 0.25.
        return a + ab * (d1 / (d1 - d3));
    }
    const Vector3 cp = p - c;
    const float d5 = Dot(ab, cp);
    const float d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) {
        return c;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        return a + ac * (d2 / (d2 - d6));
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    const float denominator = 1 / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

using VertexKey = std::tuple<float, float, float>;

} // namespace

// A bad list throws before the present mesh is touched. Empty lists are accepted and leave a mesh
// on which nothing is found.
void NavigationMesh::SetTriangles(std::vector<Vector3> vertices, std::vector<int32_t> indices) {
    if (indices.size() % 3 != 0) {
        throw std::invalid_argument("Navigation mesh indices must come in threes");
    }
    for (const int32_t index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= vertices.size()) {
            throw std::invalid_argument("Navigation mesh index lies outside its vertices");
        }
    }
    mTriangulation = {std::move(vertices), std::move(indices)};
    LinkNeighbours();
}

Vector3 NavigationMesh::Corner(int32_t triangle, int corner) const {
    return mTriangulation.vertices[mTriangulation.indices[3 * triangle + corner]];
}

void NavigationMesh::LinkNeighbours() {
    // Vertices at one place are one vertex here, so that meshes that repeat them per triangle still connect.
    std::map<VertexKey, int32_t> placeIds;
    // A new place gets the count so far as its id, a known one keeps its own. Positions have to be
    // exactly equal: corners a rounding error apart stay apart and leave a wall.
    const auto placeOf = [&](Vector3 position) {
        return placeIds.try_emplace({position.x, position.y, position.z}, static_cast<int32_t>(placeIds.size()))
            .first->second;
    };
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> sidesByEnds;
    const int32_t triangleCount = static_cast<int32_t>(mTriangulation.indices.size() / 3);
    for (int32_t triangle = 0; triangle < triangleCount; ++triangle) {
        for (int side = 0; side < 3; ++side) {
            const int32_t from = placeOf(Corner(triangle, side));
            const int32_t to = placeOf(Corner(triangle, (side + 1) % 3));
            // Ordering the ends lets two triangles meet whichever way each is wound. Side 1 of
            // triangle 2 is stored as 7, and 7 / 3 gives back 2.
            sidesByEnds[std::minmax(from, to)].push_back(3 * triangle + side);
        }
    }
    mNeighbours.assign(mTriangulation.indices.size(), kNoTriangle);
    for (const auto& [ends, sides] : sidesByEnds) {
        // A side of three or more triangles is no clear way on; it stays a wall.
        if (sides.size() == 2) {
            mNeighbours[sides[0]] = sides[1] / 3;
            mNeighbours[sides[1]] = sides[0] / 3;
        }
    }
}

NavigationMesh::Sample NavigationMesh::SamplePosition(Vector3 point, float maxDistance) const {
    Sample best{.position = point, .distance = std::numeric_limits<float>::max()};
    const int32_t triangleCount = static_cast<int32_t>(mTriangulation.indices.size() / 3);
    for (int32_t triangle = 0; triangle < triangleCount; ++triangle) {
        const Vector3 nearest =
            ClosestPointOnTriangle(point, Corner(triangle, 0), Corner(triangle, 1), Corner(triangle, 2));
        const float distance = Distance(point, nearest);
        // `maxDistance` itself still counts, and of equally near triangles the first wins.
        if (distance <= maxDistance && distance < best.distance) {
            best = {.found = true, .position = nearest, .distance = distance};
        }
    }
    if (!best.found) {
        best.distance = 0;
    }
    return best;
}

float NavigationMesh::HeightOn(int32_t triangle, Vector3 point) const {
    const Vector3 a = Corner(triangle, 0);
    const Vector3 normal = Cross(Corner(triangle, 1) - a, Corner(triangle, 2) - a);
    // A triangle that stands upright has no single height at a point, and would divide by about 0.
    if (std::abs(normal.y) <= kMinDirectionLength) {
        return a.y;
    }
    // On the plane: normal . (p - a) = 0, solved for p.y.
    return a.y - (normal.x * (point.x - a.x) + normal.z * (point.z - a.z)) / normal.y;
}

// Where floors lie above one another, the one nearest in height wins, be it above or below the
// point.
int32_t NavigationMesh::TriangleUnder(Vector3 point) const {
    int32_t best = kNoTriangle;
    float bestHeight = std::numeric_limits<float>::max();
    const int32_t triangleCount = static_cast<int32_t>(mTriangulation.indices.size() / 3);
    for (int32_t triangle = 0; triangle < triangleCount; ++triangle) {
        const Vector2 a = Corner(triangle, 0).XZ();
        const Vector2 b = Corner(triangle, 1).XZ();
        const Vector2 c = Corner(triangle, 2).XZ();
        const float area = Cross2(b - a, c - a);
        if (std::abs(area) <= kMinDirectionLength) {
            continue;
        }
        const Vector2 p = point.XZ();
        // Shares of the area opposite each corner, which sum to 1. Dividing by the signed area
        // makes them positive inside for either winding.
        const float u = Cross2(c - b, p - b) / area;
        const float v = Cross2(a - c, p - c) / area;
        const float w = Cross2(b - a, p - a) / area;
        if (u < -kOutlineTolerance || v < -kOutlineTolerance || w < -kOutlineTolerance) {
            continue;
        }
        const float height = std::abs(HeightOn(triangle, point) - point.y);
        if (height < bestHeight) {
            best = triangle;
            bestHeight = height;
        }
    }
    return best;
}

// `exit` is a share of the whole line, not of the part within this triangle. The answer is -1 when
// no side is approached, as with a line of no length.
int NavigationMesh::ExitSide(int32_t triangle, Vector2 start, Vector2 along, float& exit) const {
    const Vector2 a = Corner(triangle, 0).XZ();
    const float winding = Cross2(Corner(triangle, 1).XZ() - a, Corner(triangle, 2).XZ() - a) > 0 ? 1.0f : -1.0f;
    exit = std::numeric_limits<float>::max();
    int exitSide = -1;
    for (int side = 0; side < 3; ++side) {
        const Vector2 p = Corner(triangle, side).XZ();
        const Vector2 q = Corner(triangle, (side + 1) % 3).XZ();
        // Positive towards the outside of this side.
        const Vector2 outward = Vector2(q.y - p.y, p.x - q.x) * winding;
        const float speed = Dot(outward, along);
        if (speed <= 0) {
            continue;
        }
        // `outward` is not of unit length, but that cancels out. For a side at x = 4, a start at x
        // = 1 and `along` 6 in x, t = 3 / 6 = 0.5.
        const float t = Dot(outward, p - start) / speed;
        if (t < exit) {
            exit = t;
            exitSide = side;
        }
    }
    return exitSide;
}

NavigationMesh::RayResult NavigationMesh::Raycast(Vector3 from, Vector3 to) const {
    int32_t triangle = TriangleUnder(from);
    if (triangle == kNoTriangle) {
        return {.blocked = true, .position = from, .distance = 0};
    }
    const Vector2 start = from.XZ();
    const Vector2 along = to.XZ() - start;
    const auto pointAt = [&](float t, int32_t on) {
        Vector3 point(start.x + along.x * t, 0, start.y + along.y * t);
        point.y = HeightOn(on, point);
        return point;
    };

    // Each triangle is left through the side at which the line first passes outside it; a side without a
    // neighbour stops it. A line cannot cross more triangles than there are, barring rounding at a corner.
    const int32_t triangleCount = static_cast<int32_t>(mTriangulation.indices.size() / 3);
    for (int32_t crossed = 0; crossed <= triangleCount; ++crossed) {
        float exit = 0;
        const int exitSide = ExitSide(triangle, start, along, exit);
        if (exitSide < 0 || exit >= 1) {
            const Vector3 end = pointAt(1, triangle);
            return {.blocked = false, .position = end, .distance = Distance(from, end)};
        }
        const int32_t next = mNeighbours[3 * triangle + exitSide];
        if (next == kNoTriangle) {
            // The start may lie outside the outline by the tolerance, which can make `exit`
            // negative; the wall then stands at the start.
            const Vector3 wall = pointAt(std::max(exit, 0.0f), triangle);
            return {.blocked = true, .position = wall, .distance = Distance(from, wall)};
        }
        triangle = next;
    }
    // Reached when rounding sends the walk round in circles; it counts as blocked without having
    // moved.
    return {.blocked = true, .position = from, .distance = 0};
}

} // namespace Engine
