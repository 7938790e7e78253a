/*
 * Builds and combines 4x4 matrices, leaving projections, inverses and determinants to glm.
 * `std::bit_cast` moves them across unchanged, which relies on both types holding four columns of
 * four floats.
 */
#include "engine/math/Matrix4.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/matrix.hpp>

#include <bit>

namespace Engine {

// The first three columns are the images of the axes, each rotated and stretched by its own scale;
// the last is the translation.
Matrix4 Matrix4::Compose(Vector3 translation, Quaternion rotation, Vector3 scale) {
    return {{{rotation * Vector3::Right() * scale.x, 0.0f},
             {rotation * Vector3::Up() * scale.y, 0.0f},
             {rotation * Vector3::Forward() * scale.z, 0.0f},
             {translation, 1.0f}}};
}

Matrix4 Matrix4::Perspective(float verticalDegrees, float aspect, float near, float far) {
    // Half the window's height on the near plane: 90 degrees and a near distance of 1 give 1.
    const float top = near * std::tan(0.5f * verticalDegrees * kDegreesToRadians);
    return Frustum(-top * aspect, top * aspect, -top, top, near, far);
}

Matrix4 Matrix4::Frustum(float left, float right, float bottom, float top, float near, float far) {
    // glm's left-handed frustum shifts an off-centre window the wrong way, so the right-handed one is mirrored.
    Matrix4 projection = std::bit_cast<Matrix4>(glm::frustumRH_NO(left, right, bottom, top, near, far));
    // Negating the z column makes +z the viewing direction, so w becomes the point's z.
    projection.columns[2] = -projection.columns[2];
    return projection;
}

Matrix4 Matrix4::Orthographic(float left, float right, float bottom, float top, float near, float far) {
    return std::bit_cast<Matrix4>(glm::orthoLH_NO(left, right, bottom, top, near, far));
}

Vector3 Matrix4::ProjectPoint(Vector3 point) const {
    const Vector4 projected = *this * Vector4(point, 1.0f);
    return projected.XYZ() / projected.w;
}

Matrix4 Matrix4::operator*(const Matrix4& first) const {
    // Each column of `first` is transformed in turn, so `first` takes effect first.
    return {{*this * first.columns[0], *this * first.columns[1], *this * first.columns[2], *this * first.columns[3]}};
}

Matrix4 Inverse(const Matrix4& matrix) {
    // Tested beforehand because glm's inverse divides by the determinant.
    if (Determinant(matrix) == 0.0f) {
        return {{Vector4(), Vector4(), Vector4(), Vector4()}};
    }
    return std::bit_cast<Matrix4>(glm::inverse(std::bit_cast<glm::mat4>(matrix)));
}

Matrix4 Transposed(const Matrix4& matrix) {
    return {{matrix.Row(0), matrix.Row(1), matrix.Row(2), matrix.Row(3)}};
}

float Determinant(const Matrix4& matrix) {
    return glm::determinant(std::bit_cast<glm::mat4>(matrix));
}

} // namespace Engine
