/*
 * Finds where a sphere overlaps the triangles of the blocks around it and works out one push that
 * frees it. `Set` clears the last result, gathers the cells near the sphere, and tests the
 * triangles of each collider block there. Touching points go into a short list sorted by squared
 * distance, from which `PushOut` adds up the push and the direction bits. Testing happens relative
 * to a cell's corner, while stored contacts are in world coordinates.
 */
#include "session/BlockSphereCollider.h"

#include "engine/physics/Surface.h"
#include "foundation/Gizmos.h"
#include "world/materials/BlockBase.h"
#include "world/terrain/ChunkTerrain.h"

#include <cmath>
#include <limits>

using namespace Engine;
using Brickvale::BlockBase;

namespace KVZorozOrodur {
namespace {

constexpr int32_t kCapacity = 5;
constexpr Vector3 kCellCenter{0.5f, 0.5f, 0.5f};
/// Directions shorter than this count as none.
constexpr float kMinLength = 1e-5f;
/// A contact whose direction from the centre is this close to perpendicular to its normal only grazes.
constexpr float kGrazingCosine = 0.2f;
/// A contact this far below or above the centre, in radii, is ground or ceiling.
constexpr float kVerticalShare = 0.25f;
constexpr float kMarkerRadius = 0.01f;

// Vectors too short to divide by give zero, which keeps huge or undefined values out of the dot
// products.
Vector3 NormalizedOrZero(Vector3 v) {
    const float length = Length(v);
    return length > kMinLength ? v / length : Vector3::Zero();
}

// The dot product of unit vectors is a cosine, so more than about 78 degrees off the normal
// grazes, on either side of the triangle. A zero vector gives 0 and grazes too.
bool IsGrazing(Vector3 towards, Vector3 normal) {
    return std::abs(Dot(NormalizedOrZero(towards), NormalizedOrZero(normal))) < kGrazingCosine;
}

// Counts the cells that a stretch touches, both ends included: from 0.9 with length 0.8 it ends at
// 1.7, which makes 2 cells.
int CellSpan(float from, float length) {
    return static_cast<int>(std::floor(from + length) - std::floor(from)) + 1;
}

} // namespace

// No real radius equals this start value, so the first `Set` sizes the cell table.
BlockSphereCollider::BlockSphereCollider(Brickvale::ChunkTerrain& terrain)
    : sortedIntersections(kCapacity), terrain(terrain), oldRadius(std::numeric_limits<float>::lowest()) {}

// `origin` and `radius` must be set before the cells are tested, since `TestSlot` reads them. The
// push is zeroed first, so an answer of 0 leaves no old push behind.
int32_t BlockSphereCollider::Set(Vector3 center, float sphereRadius) {
    testPoints.clear();
    sortedIntersections.Clear();
    origin = center;
    radius = sphereRadius;
    repulseVec = Vector3::Zero();
    CollectCells(center, sphereRadius);
    if (terrainBlockPositionsLength == 0 || !terrain) {
        return 0;
    }
    int touchedCells = 0;
    for (int32_t index = 0; index < terrainBlockPositionsLength; ++index) {
        const Vector3 corner = terrainBlockPositions[static_cast<size_t>(index)];
        // Looked up at the cell's middle, where rounding cannot slip into a neighbouring cell.
        const BlockBase& type = terrain->GetBlockBase(corner + kCellCenter);
        testPoints.push_back(corner);
        if (type.IsCollider && TestBlock(type, corner)) {
            ++touchedCells;
        }
    }
    return touchedCells == 0 ? 0 : PushOut();
}

/// The cells of a box that reaches from the sphere's lowest corner 2 r across and 4 r up.
void BlockSphereCollider::CollectCells(Vector3 center, float sphereRadius) {
    if (sphereRadius != oldRadius) {
        oldRadius = sphereRadius;
        const float across = std::floor(2 * sphereRadius) + 2;
        // The second figure is the most cells the box can cover, and the larger one wins: radius
        // 0.4 gives 18 against 12, radius 1 gives 81 against 96.
        const auto size = static_cast<size_t>(std::max(std::ceil(std::pow(2 * sphereRadius + 1, 3.0f) * 3),
                                                       across * across * (std::floor(4 * sphereRadius) + 2)));
        terrainBlockPositions.assign(size, Vector3::Zero());
        testPoints.reserve(size);
    }
    const Vector3 base = center - Vector3::One() * sphereRadius;
    const int spanX = CellSpan(base.x, 2 * sphereRadius);
    const int spanZ = CellSpan(base.z, 2 * sphereRadius);
    const int spanY = CellSpan(base.y, 4 * sphereRadius);
    const Vector3 first = Floor(base);
    size_t count = 0;
    for (int x = 0; x < spanX; ++x) {
        for (int z = 0; z < spanZ; ++z) {
            for (int y = 0; y < spanY && count < terrainBlockPositions.size(); ++y) {
                terrainBlockPositions[count++] =
                    first + Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
            }
        }
    }
    terrainBlockPositionsLength = static_cast<int32_t>(count);
}

bool BlockSphereCollider::TestBlock(const BlockBase& type, Vector3 corner) {
    bool touched = false;
    for (int slot = 0; slot < Brickvale::FaceSlot::kCount; ++slot) {
        // `|=` runs the test for every slot, even after a touch; a short-circuiting `||` would
        // lose contacts.
        touched |= TestSlot(type, slot, corner);
    }
    return touched;
}

bool BlockSphereCollider::TestSlot(const BlockBase& type, int slot, Vector3 corner) {
    const auto& data = type.mTriangleData.at(static_cast<size_t>(slot));
    const std::vector<Vector3>& normals = type.mTriangleNormals.at(static_cast<size_t>(slot)).n;
    const Vector3 o = origin - corner;
    const float radiusSquared = radius * radius;
    bool touched = false;
    // Indices without a full triangle or without a normal are ignored.
    const size_t triangles = std::min(data.indices.size() / 3, normals.size());
    for (size_t triangle = 0; triangle < triangles; ++triangle) {
        const Vector3 a = data.vertices.at(data.indices[3 * triangle]);
        const Vector3 b = data.vertices.at(data.indices[3 * triangle + 1]);
        const Vector3 c = data.vertices.at(data.indices[3 * triangle + 2]);
        const Vector3 n = normals[triangle];
        // The foot of the centre on the triangle's plane, which holds only for a normal of unit
        // length. If even that is a radius away, no point of the triangle can be nearer.
        const Vector3 projected = o - n * Dot(n, o - a);
        if (LengthSquared(projected - o) >= radiusSquared) {
            continue;
        }
        if (PointLiesInTriangle(projected, a, b, c)) {
            touched |= AddContact(projected, n, o, corner);
            continue;
        }
        // With the foot outside the triangle, its nearest points lie on the edges. Each edge in
        // reach adds its own contact, so one triangle can add three.
        for (const Segment edge : {Segment{a, b}, Segment{b, c}, Segment{a, c}}) {
            if (const Vector3 q = edge.ClosestPoint(o); LengthSquared(q - o) < radiusSquared) {
                touched |= AddContact(q, n, o, corner);
            }
        }
    }
    return touched;
}

/// A contact that only grazes would push nothing, and is left out. Where four blocks meet, the top edges of their sides
/// are as near as their tops, and could otherwise take up every place in the list: the sphere would sink in there.
bool BlockSphereCollider::AddContact(Vector3 point, Vector3 normal, Vector3 center, Vector3 corner) {
    if (IsGrazing(point - center, normal)) {
        return false;
    }
    sortedIntersections.Add(LengthSquared(point - center), point + corner, normal);
    return true;
}

/// Each contact pushes by how deep it is, along its triangle's normal, as seen from the centre pushed so far.
int32_t BlockSphereCollider::PushOut() {
    Vector3 push;
    int32_t flags = 0;
    const int32_t used = std::min(pushBackSteps, sortedIntersections.Count());
    for (int32_t index = 0; index < used; ++index) {
        const auto& [point, normal] = sortedIntersections.hitPointsNormals[static_cast<size_t>(index)];
        // Measured from the centre as already pushed, so that triangles of one floor do not add
        // up. With radius 0.5 and a floor 0.3 below, the first contact pushes up 0.2; the next one
        // straight below is then 0.5 away and adds nothing.
        const Vector3 d = point - (origin + push);
        if (LengthSquared(d) > radius * radius) {
            continue;
        }
        const float length = Length(d);
        // Checked again because earlier pushes have changed the direction since `AddContact`.
        if (IsGrazing(d, normal)) {
            continue;
        }
        if (d.y < -kVerticalShare * radius) {
            flags |= kBelow;
        } else if (d.y > kVerticalShare * radius) {
            flags |= kAbove;
        } else {
            flags |= kSide;
        }
        push += normal * (radius - length);
    }
    repulseVec = push;
    return flags;
}

// Expects `p` in the triangle's plane, as `TestSlot` projects it.
bool BlockSphereCollider::PointLiesInTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    return SameSide(p, a, b, c) && SameSide(p, b, a, c) && SameSide(p, c, a, b);
}

// Both cross products point the same way when the points share a side of the line through `a` and
// `b`; a point on the line gives 0 and passes.
bool BlockSphereCollider::SameSide(Vector3 p1, Vector3 p2, Vector3 a, Vector3 b) {
    return Dot(Cross(b - a, p1 - a), Cross(b - a, p2 - a)) >= 0;
}

void BlockSphereCollider::DrawGizmos(KVCommon::Gizmos& gizmos) const {
    const Vector3 pushed = origin + repulseVec;
    gizmos.WireSphere(origin, radius, Color::Yellow());
    gizmos.WireSphere(pushed, radius, Color::Green());
    gizmos.Line(origin, pushed, Color::Red());
    // The same leading contacts that `PushOut` goes through, including those it passes over.
    const int32_t used = std::min(pushBackSteps, sortedIntersections.Count());
    for (int32_t index = 0; index < used; ++index) {
        const auto& [point, normal] = sortedIntersections.hitPointsNormals[static_cast<size_t>(index)];
        gizmos.WireSphere(point, kMarkerRadius, Color::Red());
        gizmos.Line(point, point + normal * radius, Color::Blue());
    }
    for (const Vector3 corner : testPoints) {
        gizmos.WireCube(corner, corner + Vector3::One(), Color::White().WithAlpha(0.2f));
    }
}

} // namespace KVZorozOrodur
