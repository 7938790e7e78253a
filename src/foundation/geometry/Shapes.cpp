/*
 * Sets up boxes, rays and triangles, draws them as gizmos, and tests pairs of shapes against each
 * other. A test goes through the abstract base: each concrete class hands over a typed pointer to
 * itself, and the two pointers together pick the overload at compile time. The constructors and
 * setters derive what the tests rely on, such as ordered corners and a unit normal, so a changed
 * triangle must go through its setter.
 */
#include "foundation/geometry/Shapes.h"

#include "foundation/ColorExt.h"
#include "foundation/Gizmos.h"
#include "foundation/geometry/Intersection.h"

using Engine::Vector3;

namespace Geometry {

namespace {

Engine::Color OutlineColor(bool intersected) {
    return intersected ? KVCommon::ColorExt::kRed : KVCommon::ColorExt::kWhite;
}

} // namespace

bool Shape::Intersects(const Shape& other) const {
    // Instantiated for every pair of the four kinds. The requires check turns a pair without an
    // overload into false instead of a compile error. The operands keep their order, this shape
    // first.
    const auto test = [](const auto* first, const auto* second) {
        if constexpr (requires { Intersection::Intersects(*first, *second); }) {
            return Intersection::Intersects(*first, *second);
        } else {
            return false;
        }
    };
    return std::visit(test, AsConcrete(), other.AsConcrete());
}

AABB::AABB(Vector3 corner, Vector3 opposite)
    : mMin(Engine::Min(corner, opposite)), mMax(Engine::Max(corner, opposite)) {}

void AABB::Set(Vector3 min, Vector3 max) {
    mMin = min;
    mMax = max;
}

std::array<Vector3, 8> AABB::Corners() const {
    std::array<Vector3, 8> corners;
    for (size_t index = 0; index < corners.size(); ++index) {
        // Bits 0, 1 and 2 of the index choose the maximum for x, y and z: index 5 (binary 101) is
        // max x, min y, max z.
        corners[index] = {index & 1 ? mMax.x : mMin.x, index & 2 ? mMax.y : mMin.y, index & 4 ? mMax.z : mMin.z};
    }
    return corners;
}

void AABB::DrawGizmos(KVCommon::Gizmos& gizmos, bool intersected) const {
    gizmos.WireCube(mMin, mMax, OutlineColor(intersected));
}

void Ray::DrawGizmos(KVCommon::Gizmos& gizmos, bool intersected) const {
    constexpr float kOriginRadius = 0.1f;
    constexpr float kBeyondAnyView = 10000;
    gizmos.WireSphere(mPoint, kOriginRadius, OutlineColor(intersected));
    gizmos.Line(mPoint, mPoint + Normalized(mDir) * kBeyondAnyView, OutlineColor(intersected));
}

void Triangle::Set(Vector3 a, Vector3 b, Vector3 c) {
    mA = a;
    mB = b;
    mC = c;
    const Vector3 cross = Cross(AB(), BC());
    const float length = Length(cross);
    // Dividing by a zero length would fill the normal with NaN.
    mNormal = length > 0 ? cross / length : Vector3{};
}

void Triangle::DrawGizmos(KVCommon::Gizmos& gizmos, bool intersected) const {
    gizmos.WireTriangle(mA, mB, mC, OutlineColor(intersected));
}

} // namespace Geometry

// Crossing with c - a instead of c - b gives the same vector, since the two differ by b - a, whose
// cross product with itself is zero.
KVCommon::Triangle::Triangle(Vector3 a, Vector3 b, Vector3 c)
    : mA(a), mB(b), mC(c), mNormal(Normalized(Cross(b - a, c - a))) {}
