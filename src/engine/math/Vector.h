/*
 * Defines the float and whole-number vectors as plain values, along with the free functions that
 * work on them. The float helpers build on one another: Dot feeds LengthSquared, that feeds
 * Length, and Distance, Normalized, ClampLength and MoveTowards rest on those, so a change low in
 * the chain reaches far. `kMinDirectionLength` is the shared limit below which a vector counts as
 * having no direction. The two families meet only in FloorToInt, RoundToInt and ToFloat.
 */
#pragma once

#include "engine/math/Scalar.h"

#include <concepts>

namespace Engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    // Needed because the other constructor suppresses the implicit one. `Zero()` and the `V()`
    // that Normalized falls back on get their zeros from the member defaults.
    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    static constexpr Vector2 Zero() { return {}; }
    static constexpr Vector2 One() { return {1, 1}; }

    // The index is not checked: anything but 0 reads y.
    constexpr float operator[](int axis) const { return axis == 0 ? x : y; }
    // Returns a reference to the member, so that a loop over the axes can write too.
    constexpr float& operator[](int axis) { return axis == 0 ? x : y; }

    // Follows float rules: 0 equals -0, and a vector that holds NaN does not equal itself.
    constexpr bool operator==(const Vector2&) const = default;
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator+(Vector2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vector2 operator-(Vector2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vector2 operator*(float factor) const { return {x * factor, y * factor}; }
    // Dividing by zero does not trap; it gives infinities, or NaN for a component that is zero.
    constexpr Vector2 operator/(float factor) const { return {x / factor, y / factor}; }
    constexpr Vector2& operator+=(Vector2 other) { return *this = *this + other; }
    constexpr Vector2& operator-=(Vector2 other) { return *this = *this - other; }
    constexpr Vector2& operator*=(float factor) { return *this = *this * factor; }
    constexpr Vector2& operator/=(float factor) { return *this = *this / factor; }
    // Lets the factor stand on the left as well.
    friend constexpr Vector2 operator*(float factor, Vector2 vector) { return vector * factor; }
};

/// Space is left-handed: x right, y up, z forward. Vectors compare exactly.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
    constexpr Vector3(Vector2 xy, float z) : x(xy.x), y(xy.y), z(z) {}

    static constexpr Vector3 Zero() { return {}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }

    constexpr Vector2 XY() const { return {x, y}; }
    // The ground plane as a 2D vector: z lands in y, so (3, 4, 5) gives (3, 5).
    constexpr Vector2 XZ() const { return {x, z}; }

    // Anything but 0 and 1 reads z, so a loop over the axes must stop before 3.
    constexpr float operator[](int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }
    constexpr float& operator[](int axis) { return axis == 0 ? x : (axis == 1 ? y : z); }

    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator+(Vector3 other) const { return {x + other.x, y + other.y, z + other.z}; }
    constexpr Vector3 operator-(Vector3 other) const { return {x - other.x, y - other.y, z - other.z}; }
    constexpr Vector3 operator*(float factor) const { return {x * factor, y * factor, z * factor}; }
    constexpr Vector3 operator/(float factor) const { return {x / factor, y / factor, z / factor}; }
    constexpr Vector3& operator+=(Vector3 other) { return *this = *this + other; }
    constexpr Vector3& operator-=(Vector3 other) { return *this = *this - other; }
    constexpr Vector3& operator*=(float factor) { return *this = *this * factor; }
    constexpr Vector3& operator/=(float factor) { return *this = *this / factor; }
    friend constexpr Vector3 operator*(float factor, Vector3 vector) { return vector * factor; }
};

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    constexpr Vector4(Vector3 xyz, float w) : x(xyz.x), y(xyz.y), z(xyz.z), w(w) {}

    // Drops w without dividing by it, so a homogeneous point needs its division first.
    constexpr Vector3 XYZ() const { return {x, y, z}; }

    constexpr float operator[](int axis) const { return axis == 0 ? x : (axis == 1 ? y : (axis == 2 ? z : w)); }
    constexpr float& operator[](int axis) { return axis == 0 ? x : (axis == 1 ? y : (axis == 2 ? z : w)); }

    constexpr bool operator==(const Vector4&) const = default;
    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator+(Vector4 other) const { return {x + other.x, y + other.y, z + other.z, w + other.w}; }
    constexpr Vector4 operator-(Vector4 other) const { return {x - other.x, y - other.y, z - other.z, w - other.w}; }
    constexpr Vector4 operator*(float factor) const { return {x * factor, y * factor, z * factor, w * factor}; }
    constexpr Vector4 operator/(float factor) const { return {x / factor, y / factor, z / factor, w / factor}; }
    constexpr Vector4& operator+=(Vector4 other) { return *this = *this + other; }
    constexpr Vector4& operator-=(Vector4 other) { return *this = *this - other; }
    constexpr Vector4& operator*=(float factor) { return *this = *this * factor; }
    constexpr Vector4& operator/=(float factor) { return *this = *this / factor; }
    friend constexpr Vector4 operator*(float factor, Vector4 vector) { return vector * factor; }
};

// Components must stay within int32 through the arithmetic, since signed overflow is undefined in
// C++. That includes negating the lowest int32, which FloorToInt and RoundToInt return for NaN and
// for values out of range.
struct Vector2Int {
    int32_t x = 0;
    int32_t y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int32_t x, int32_t y) : x(x), y(y) {}

    constexpr int32_t operator[](int axis) const { return axis == 0 ? x : y; }
    constexpr int32_t& operator[](int axis) { return axis == 0 ? x : y; }

    constexpr bool operator==(const Vector2Int&) const = default;
    constexpr Vector2Int operator-() const { return {-x, -y}; }
    constexpr Vector2Int operator+(Vector2Int other) const { return {x + other.x, y + other.y}; }
    constexpr Vector2Int operator-(Vector2Int other) const { return {x - other.x, y - other.y}; }
    constexpr Vector2Int operator*(int32_t factor) const { return {x * factor, y * factor}; }
    constexpr Vector2Int& operator+=(Vector2Int other) { return *this = *this + other; }
    constexpr Vector2Int& operator-=(Vector2Int other) { return *this = *this - other; }
};

// The limits on Vector2Int arithmetic hold here too.
struct Vector3Int {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(int32_t x, int32_t y, int32_t z) : x(x), y(y), z(z) {}

    constexpr int32_t operator[](int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }
    constexpr int32_t& operator[](int axis) { return axis == 0 ? x : (axis == 1 ? y : z); }

    constexpr bool operator==(const Vector3Int&) const = default;
    constexpr Vector3Int operator-() const { return {-x, -y, -z}; }
    constexpr Vector3Int operator+(Vector3Int other) const { return {x + other.x, y + other.y, z + other.z}; }
    constexpr Vector3Int operator-(Vector3Int other) const { return {x - other.x, y - other.y, z - other.z}; }
    constexpr Vector3Int operator*(int32_t factor) const { return {x * factor, y * factor, z * factor}; }
    constexpr Vector3Int& operator+=(Vector3Int other) { return *this = *this + other; }
    constexpr Vector3Int& operator-=(Vector3Int other) { return *this = *this - other; }
};

// Matches these three types exactly, so the templates below reject whole-number vectors at compile
// time; those have no Dot to build a length on.
template <class V>
concept FloatVector = std::same_as<V, Vector2> || std::same_as<V, Vector3> || std::same_as<V, Vector4>;

/// Vectors up to this length have no direction.
inline constexpr float kMinDirectionLength = 1e-5f;

constexpr float Dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}

// Positive while the vectors are less than 90 degrees apart, zero when they are square to each
// other or one is zero.
constexpr float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr float Dot(Vector4 a, Vector4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// The order matters: swapping the arguments negates the result. Cross(Right, Up) is Forward. The
// length is the product of both lengths and the sine between them, so parallel vectors give zero.
constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

template <FloatVector V>
constexpr float LengthSquared(V vector) {
    // Cheaper than Length where only a comparison is needed. Components beyond about 1.8e19
    // overflow to infinity when squared.
    return Dot(vector, vector);
}

template <FloatVector V>
float Length(V vector) {
    return std::sqrt(LengthSquared(vector));
}

template <FloatVector V>
float Distance(V a, V b) {
    return Length(a - b);
}

/// Zero for a vector too short to have a direction.
template <FloatVector V>
V Normalized(V vector) {
    const float length = Length(vector);
    // The comparison is also false for a NaN length, so a vector that holds NaN comes out as zero.
    return length > kMinDirectionLength ? vector / length : V();
}

template <FloatVector V>
V ClampLength(V vector, float maxLength) {
    // Compares squares, so the root is taken only for a vector that is too long: (3, 4, 0) with a
    // limit of 2.5 becomes (1.5, 2, 0). `maxLength` must not be negative, because squaring hides
    // the sign and the scaling would then turn the vector round.
    return LengthSquared(vector) > maxLength * maxLength ? Normalized(vector) * maxLength : vector;
}

template <FloatVector V>
constexpr V Lerp(V from, V to, float t) {
    // At `t` = 1 this is from + (to - from), which rounding can leave slightly off `to`.
    return LerpUnclamped(from, to, Clamp01(t));
}

template <FloatVector V>
V MoveTowards(V current, V target, float maxStep) {
    const float distance = Distance(current, target);
    // Returns `target` itself once it is within reach, so callers can test for arrival with ==.
    // From zero towards (3, 4, 0), a step of 2 gives (1.2, 1.6, 0). The test for zero distance
    // matters with a negative step, which would otherwise divide zero by zero.
    return distance == 0.0f || distance <= maxStep ? target : current + (target - current) / distance * maxStep;
}

/// The product axis by axis.
constexpr Vector2 Scale(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

/// The product axis by axis.
constexpr Vector3 Scale(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// Chosen axis by axis, so the result may be neither argument: (1, 5, 0) and (3, 2, 0) give (1, 2,
// 0). A comparison with NaN is false and picks `b`, so NaN in `a` is dropped while NaN in `b`
// passes through.
constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}

// Treats NaN as Min does, so the order of the arguments matters here too.
constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}

inline Vector3 Abs(Vector3 vector) {
    return {std::abs(vector.x), std::abs(vector.y), std::abs(vector.z)};
}

// Stays in float, so large values are not cut off at the int32 range.
inline Vector3 Floor(Vector3 vector) {
    return {std::floor(vector.x), std::floor(vector.y), std::floor(vector.z)};
}

// Calls the float overload for each axis: (0.5, 1.5, 2.5) becomes (0, 2, 2).
inline Vector3 Round(Vector3 vector) {
    return {Round(vector.x), Round(vector.y), Round(vector.z)};
}

// Rounds down rather than towards zero, so -0.25 falls in cell -1 and 0.25 in cell 0. A plain cast
// would put both in 0 and make that cell twice as wide. Each axis falls back to the lowest int32
// on its own.
constexpr Vector3Int FloorToInt(Vector3 vector) {
    return {FloorToInt(vector.x), FloorToInt(vector.y), FloorToInt(vector.z)};
}

inline Vector3Int RoundToInt(Vector3 vector) {
    return {RoundToInt(vector.x), RoundToInt(vector.y), RoundToInt(vector.z)};
}

// Exact up to 16777216; beyond that neighbouring integers can merge, as 16777217 becomes 16777216.
// The casts are required, because braces refuse a narrowing conversion.
constexpr Vector2 ToFloat(Vector2Int vector) {
    return {static_cast<float>(vector.x), static_cast<float>(vector.y)};
}

constexpr Vector3 ToFloat(Vector3Int vector) {
    return {static_cast<float>(vector.x), static_cast<float>(vector.y), static_cast<float>(vector.z)};
}

// Tests the components rather than the length, so a large but finite vector passes even where its
// square would overflow.
inline bool IsFinite(Vector3 vector) {
    return std::isfinite(vector.x) && std::isfinite(vector.y) && std::isfinite(vector.z);
}

/// Closer than `kMinDirectionLength`.
constexpr bool Approximately(Vector3 a, Vector3 b) {
    // The tolerance is absolute, unlike the relative one for floats. Near 1000, neighbouring
    // floats are about 0.00006 apart, so there a difference of one step already fails.
    return LengthSquared(a - b) < kMinDirectionLength * kMinDirectionLength;
}

/// The share of `vector` along `axis`, which need not be of unit length.
Vector3 Project(Vector3 vector, Vector3 axis);
// What is left once the share along `normal` is taken away. The normal may have any length: (3, 4,
// 0) with normal (0, 2, 0) gives (3, 0, 0). A zero normal leaves the vector as it is.
Vector3 ProjectOnPlane(Vector3 vector, Vector3 normal);

/// Degrees in 0..180; 0 if either vector is zero.
float Angle(Vector3 from, Vector3 to);
/// Degrees in -180..180, positive where a positive turn about `axis` leads from `from` towards `to`.
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);

} // namespace Engine
