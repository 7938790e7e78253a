/*
 * Unpacks vectors and colours from single floats, and works out turns, vertex tangents and
 * triangle-box overlap. A packed float holds its fields as fixed-width binary digits of a
 * fraction, so an unpacker multiplies by a power of two to bring a field to the front and drops
 * the whole part; the fields below it stay in as a small excess. The tangent and box routines rest
 * on the two geometric helpers at the top. No state is kept between calls.
 */
#include "foundation/KVMathHelper.h"

#include "engine/core/Error.h"

#include <bit>

namespace KVCommon::KVMathHelper {

using namespace Engine;

namespace {

float SignedFract(float value) {
    return 2 * Fract(value) - 1;
}

Vector3 AnyPerpendicular(Vector3 normal) {
    // The axis must not be nearly parallel to the normal, or the projection leaves almost nothing
    // to normalise. For the normal (1, 0, 0) the choice is y, which comes back unchanged.
    const Vector3 axis = std::abs(normal.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    return Normalized(axis - normal * Dot(normal, axis));
}

/// Whether the axis separates a triangle from a box round the origin.
bool Separates(Vector3 axis, Vector3 a, Vector3 b, Vector3 c, Vector3 extents) {
    // How far the box reaches from the origin along the axis. A zero axis, as parallel edges give,
    // makes this and the three projections 0, so it never separates.
    const float radius = Dot(extents, Abs2(axis));
    const auto [low, high] = std::minmax({Dot(axis, a), Dot(axis, b), Dot(axis, c)});
    return low > radius || high < -radius;
}

} // namespace

float InvSqrt(float x) {
    constexpr uint32_t kFirstGuess = 0x5F3759DF;
    // The shift halves the exponent and the subtraction negates it, which gives a rough guess that
    // one Newton step then refines. `x` must be positive.
    const float y = std::bit_cast<float>(kFirstGuess - static_cast<uint32_t>(std::bit_cast<int32_t>(x) >> 1));
    return y * (1.5f - 0.5f * x * y * y);
}

float PackColorOLD(Color color) {
    // Full red alone gives 30 << 15 = 983040; divided by 2^20 that is 0.9375, which
    // `UnpackColorOLD` returns as red.
    return Detail::PackFields(color.r * 30, color.g * 30, color.b * 30, color.a * 30, 5) / (1 << 20);
}

Vector3 UnpackNormal(float packed) {
    return {SignedFract(packed), SignedFract(256 * packed), SignedFract(65536 * packed)};
}

Color UnpackColor(float packed) {
    return {Fract(packed), Fract(64 * packed), Fract(4096 * packed), Fract(262144 * packed)};
}

Vector4 UnpackTangent(float packed) {
    return {SignedFract(packed), SignedFract(64 * packed), SignedFract(4096 * packed), SignedFract(262144 * packed)};
}

Color UnpackColorOLD(float packed) {
    return {Fract(packed), Fract(32 * packed), Fract(1024 * packed), Fract(32768 * packed)};
}

Vector3 GetDominatingAxis(Vector3 v) {
    const auto sign = [](float value) { return static_cast<float>((value > 0) - (value < 0)); };
    const Vector3 size = Abs2(v);
    if (size.x > size.y && size.x > size.z) {
        return {sign(v.x), 0, 0};
    }
    if (size.y > size.z) {
        return {0, sign(v.y), 0};
    }
    return {0, 0, sign(v.z)};
}

Quaternion CreateFromYawPitchRoll(float yaw, float pitch, float roll) {
    return Quaternion::FromEuler(Vector3{pitch, yaw, roll} * kRadiansToDegrees);
}

Turn GetYawPitch(Vector3 from, Vector3 to) {
    const auto heading = [](Vector3 direction) { return std::atan2(direction.x, direction.z) * kRadiansToDegrees; };
    const auto elevation = [](Vector3 direction) {
        // Rounding can push the y of a unit vector just past 1, where asin would give NaN.
        return std::asin(Clamp(direction.y, -1.0f, 1.0f)) * kRadiansToDegrees;
    };
    return {DeltaAngle(heading(from), heading(to)), elevation(from) - elevation(to)};
}

std::vector<Vector4> RecalculateTangents(std::span<const int> triangles, std::span<const Vector3> vertices,
                                         std::span<const Vector3> normals, std::span<const Vector2> texcoords) {
    BV_ASSERT(normals.size() >= vertices.size() && texcoords.size() >= vertices.size());
    std::vector<Vector3> alongU(vertices.size());
    std::vector<Vector3> alongV(vertices.size());
    for (size_t first = 0; first + 3 <= triangles.size(); first += 3) {
        const std::span<const int> corners = triangles.subspan(first, 3);
        const Vector3 edge1 = vertices[corners[1]] - vertices[corners[0]];
        const Vector3 edge2 = vertices[corners[2]] - vertices[corners[0]];
        const Vector2 step1 = texcoords[corners[1]] - texcoords[corners[0]];
        const Vector2 step2 = texcoords[corners[2]] - texcoords[corners[0]];
        const float inverseArea = 1 / (step1.x * step2.y - step2.x * step1.y);
        // Without an area in texture space the division gives infinity or NaN, which would spoil
        // the sums that neighbouring triangles share.
        if (!std::isfinite(inverseArea)) {
            continue;
        }
        for (const int corner : corners) {
            // Solves edge = U * step.x + V * step.y for both edges at once. With steps (1, 0) and
            // (0, 1), U is edge1 and V is edge2.
            alongU[corner] += (edge1 * step2.y - edge2 * step1.y) * inverseArea;
            alongV[corner] += (edge2 * step1.x - edge1 * step2.x) * inverseArea;
        }
    }

    std::vector<Vector4> tangents;
    tangents.reserve(vertices.size());
    for (size_t vertex = 0; vertex < vertices.size(); ++vertex) {
        const Vector3 normal = Normalized(normals[vertex]);
        Vector3 tangent = Normalized(alongU[vertex] - normal * Dot(normal, alongU[vertex]));
        // Written as a negation so that NaN takes the fallback as well as zero.
        if (!(Dot(tangent, tangent) > 0)) {
            tangent = AnyPerpendicular(normal);
        }
        const float handedness = Dot(Cross(normal, tangent), alongV[vertex]) > 0 ? -1.0f : 1.0f;
        tangents.push_back({tangent.x, tangent.y, tangent.z, handedness});
    }
    return tangents;
}

bool IntersectsBox(Vector3 a, Vector3 b, Vector3 c, Vector3 boxCenter, Vector3 boxExtents) {
    a -= boxCenter;
    b -= boxCenter;
    c -= boxCenter;
    const auto separates = [&](Vector3 axis) { return Separates(axis, a, b, c, boxExtents); };

    for (const Vector3 boxAxis : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}}) {
        if (separates(boxAxis) || separates(Cross(boxAxis, b - a)) || separates(Cross(boxAxis, c - b)) ||
            separates(Cross(boxAxis, a - c))) {
            return false;
        }
    }
    // The triangle's own normal is the last of the 13 candidate axes; if none separates, the two
    // convex shapes meet.
    return !separates(Cross(b - a, c - b));
}

} // namespace KVCommon::KVMathHelper
