#pragma once

#include "engine/math/Quaternion.h"

namespace Engine {

/// Column-major, for column vectors: `a * b` applies `b` first. The identity by default.
struct Matrix4 {
    Vector4 columns[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static constexpr Matrix4 Identity() { return {}; }
    /// Scales, then rotates, then translates.
    static Matrix4 Compose(Vector3 translation, Quaternion rotation, Vector3 scale = Vector3::One());

    /// The projections look along +z and map depth to -1..1.
    static Matrix4 Perspective(float verticalDegrees, float aspect, float near, float far);
    static Matrix4 Frustum(float left, float right, float bottom, float top, float near, float far);
    static Matrix4 Orthographic(float left, float right, float bottom, float top, float near, float far);

    constexpr Vector4 Row(int row) const {
        return {columns[0][row], columns[1][row], columns[2][row], columns[3][row]};
    }
    constexpr Vector3 Translation() const { return columns[3].XYZ(); }
    const float* Data() const { return &columns[0].x; }

    constexpr Vector3 TransformVector(Vector3 vector) const {
        return columns[0].XYZ() * vector.x + columns[1].XYZ() * vector.y + columns[2].XYZ() * vector.z;
    }
    /// For affine matrices.
    constexpr Vector3 TransformPoint(Vector3 point) const { return TransformVector(point) + Translation(); }
    /// With the perspective division.
    Vector3 ProjectPoint(Vector3 point) const;

    constexpr bool operator==(const Matrix4&) const = default;
    Matrix4 operator*(const Matrix4& first) const;
    constexpr Vector4 operator*(Vector4 vector) const {
        return columns[0] * vector.x + columns[1] * vector.y + columns[2] * vector.z + columns[3] * vector.w;
    }
};

/// All zeros for a matrix that has no inverse.
Matrix4 Inverse(const Matrix4& matrix);
Matrix4 Transposed(const Matrix4& matrix);
float Determinant(const Matrix4& matrix);

} // namespace Engine
