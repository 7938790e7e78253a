#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Scalar.h"
#include "engine/math/Vector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

/// Pure functions; any thread.
namespace KVCommon::KVMathHelper {

/// The remainder of `value` by 1, with the sign of `value`.
inline float Fract(float value) {
    return value - std::trunc(value);
}

/// `x` modulo `m`, moved up by `m` when negative. A tiny negative `x` rounds to exactly `m`: never index with it.
inline float PositiveFloatMod(float x, float m) {
    const float remainder = std::fmod(x, m);
    return remainder < 0 ? remainder + m : remainder;
}

/// The remainder of a division that rounds down.
inline float NFMod(float a, float b) {
    return a - std::floor(a / b) * b;
}

/// `x` modulo `m` in [0, m) for a positive `m`. A modulus of 0 leaves `x` as it is.
constexpr int Mod(int x, int m) {
    if (m == 0) {
        return x;
    }
    const int64_t remainder = int64_t{x} % m;
    return static_cast<int>(remainder < 0 ? remainder + m : remainder);
}

/// The floor of a value that is at least -32768.
inline int FastFloorShort(float value) {
    constexpr int kBias = 32768;
    return static_cast<int>(int64_t{Engine::TruncateToInt(value + kBias)} - kBias);
}

inline bool FastApproximately(float a, float b, float threshold) {
    return std::abs(a - b) <= threshold;
}

inline float FMin(float a, float b, float c) {
    return std::min({a, b, c});
}

inline float FMax(float a, float b, float c) {
    return std::max({a, b, c});
}

/// 1 / sqrt(x) to within 0.2 %.
float InvSqrt(float x);

/// The cell that contains a point.
inline Engine::Vector3 GetFloorVector(Engine::Vector3 position) {
    return Floor(position);
}

/// Rounds halves to the even neighbour.
inline Engine::Vector3 GetIntVector(Engine::Vector3 position) {
    return Round(position);
}

inline Engine::Vector3 GetPositiveModuloVector(Engine::Vector3 position, float m) {
    return {PositiveFloatMod(position.x, m), PositiveFloatMod(position.y, m), PositiveFloatMod(position.z, m)};
}

/// Where a point lies within its cell.
inline Engine::Vector3 GetVectorFraction(Engine::Vector3 position) {
    return GetPositiveModuloVector(position, 1);
}

inline Engine::Vector3 Abs2(Engine::Vector3 v) {
    return Abs(v);
}

namespace Detail {

inline constexpr float kPackScale = 1.0f / (1 << 24);

inline uint32_t PackField(float value) {
    return static_cast<uint32_t>(Engine::TruncateToInt(value)) & 0xFF;
}

/// Fields are masked to eight bits whatever their width, so one that is out of range spills into its neighbour.
inline float PackFields(float x, float y, float z, float w, int width) {
    return static_cast<float>(PackField(x) << 3 * width | PackField(y) << 2 * width | PackField(z) << width |
                              PackField(w));
}

} // namespace Detail

/// Three components in -1..1 as eight bits each of one float, which the block shader unpacks. No packing clamps.
inline float PackNormal(Engine::Vector3 n) {
    return Detail::PackFields(0, (n.x + 1) * 127.5f, (n.y + 1) * 127.5f, (n.z + 1) * 127.5f, 8) * Detail::kPackScale;
}

/// Four channels in 0..1 as six bits each.
inline float PackColor(Engine::Vector4 c) {
    return Detail::PackFields(c.x * 63.5f, c.y * 63.5f, c.z * 63.5f, c.w * 63.5f, 6) * Detail::kPackScale;
}

inline float PackColor(Engine::Color c) {
    return PackColor(c.ToVector());
}

/// Four components in -1..1 as six bits each.
inline float PackTangent(Engine::Vector4 t) {
    return Detail::PackFields((t.x + 1) * 31.5f, (t.y + 1) * 31.5f, (t.z + 1) * 31.5f, (t.w + 1) * 31.5f, 6) *
           Detail::kPackScale;
}

/// Four channels in 0..1 as five bits each.
float PackColorOLD(Engine::Color color);

/// The approximate inverses of the packings, as a shader computes them.
Engine::Vector3 UnpackNormal(float packed);
Engine::Color UnpackColor(float packed);
Engine::Vector4 UnpackTangent(float packed);
Engine::Color UnpackColorOLD(float packed);

/// The signed unit axis of the largest component; ties go to z before y before x. Zero gives zero.
Engine::Vector3 GetDominatingAxis(Engine::Vector3 v);

/// Angles in radians.
Engine::Quaternion CreateFromYawPitchRoll(float yaw, float pitch, float roll);

/// The turn from one unit direction to another, in degrees.
struct Turn {
    float horizontal; ///< -180 to 180, positive to the right.
    float vertical;   ///< Positive downwards.
};
Turn GetYawPitch(Engine::Vector3 from, Engine::Vector3 to);

/// One unit tangent per vertex, perpendicular to its normal; w is -1 where cross(normal, tangent) points along
/// growing v. Triangles without an area in texture space contribute nothing.
std::vector<Engine::Vector4> RecalculateTangents(std::span<const int> triangles,
                                                 std::span<const Engine::Vector3> vertices,
                                                 std::span<const Engine::Vector3> normals,
                                                 std::span<const Engine::Vector2> texcoords);

/// Whether the triangle overlaps or touches the axis-aligned box with those half extents.
bool IntersectsBox(Engine::Vector3 a, Engine::Vector3 b, Engine::Vector3 c, Engine::Vector3 boxCenter,
                   Engine::Vector3 boxExtents);

} // namespace KVCommon::KVMathHelper
