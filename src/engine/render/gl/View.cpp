/*
 * Turns a camera into the poses and projections to draw it with, for a single picture, two eyes or
 * a cube face, and tests boxes against what a view can see. ForSky derives a copy of a view
 * without a far limit, and Frustum takes its planes straight from a combined view and projection
 * matrix.
 */
#include "engine/render/gl/View.h"

#include "engine/render/Camera.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr float kSkyNearClip = 0.5f;
constexpr float kOrthographicSkyFieldOfView = 60;

struct CubeFace {
    Vector3 forward;
    Vector3 up;
};

constexpr CubeFace kCubeFaces[] = {{Vector3::Right(), Vector3::Up()},   {Vector3::Left(), Vector3::Up()},
                                   {Vector3::Up(), Vector3::Back()},    {Vector3::Down(), Vector3::Forward()},
                                   {Vector3::Forward(), Vector3::Up()}, {Vector3::Back(), Vector3::Up()}};

View OfEye(const Camera& camera, const EyeView& eye, const Rect& area) {
    const Node& node = camera.GetNode();
    const float near = camera.nearClip;
    // Tangents times the near distance give the edges of the near plane.
    return {node.TransformPoint(eye.position), node.Rotation() * eye.rotation,
            Matrix4::Frustum(eye.tanLeft * near, eye.tanRight * near, eye.tanDown * near, eye.tanUp * near, near,
                             camera.farClip),
            area};
}

} // namespace

std::vector<View> View::Of(const Camera& camera, const std::optional<std::array<EyeView, 2>>& eyes) {
    if (eyes) {
        return {OfEye(camera, eyes->front(), {0, 0, 0.5f, 1}), OfEye(camera, eyes->back(), {0.5f, 0, 0.5f, 1})};
    }
    return {{camera.GetNode().Position(), camera.GetNode().Rotation(), camera.ProjectionMatrix()}};
}

View View::OfCubeFace(const Camera& camera, int face) {
    // The rows of a cube map run from the top down.
    const float near = camera.nearClip;
    // Edges as far from the axis as the plane is from the camera make 90 degrees, so six faces
    // close the cube. Bottom and top are swapped to turn the picture over.
    return {camera.GetNode().Position(), Quaternion::LookRotation(kCubeFaces[face].forward, kCubeFaces[face].up),
            Matrix4::Frustum(-near, near, near, -near, near, camera.farClip)};
}

Matrix4 View::ViewMatrix() const {
    const Quaternion back = Inverse(rotation);
    return Matrix4::Compose(back * -position, back);
}

Viewpoint View::GetViewpoint() const {
    return {position, rotation * Vector3::Right(), rotation * Vector3::Up(), rotation * Vector3::Forward()};
}

View View::ForSky() const {
    View sky = *this;
    if (IsOrthographic()) {
        // Scales are inverse to size: half extents of 16 by 9 give (1/9) / (1/16), which is 16/9.
        const float aspect = projection.columns[1].y / projection.columns[0].x;
        sky.projection = Matrix4::Perspective(kOrthographicSkyFieldOfView, aspect, kSkyNearClip, 1);
    }
    // Depth after the division becomes 1 - 1/z: -1 at the near clip of 0.5 and close to 1 far
    // away, so the sky isn't cut off by distance. This overrides the far distance of 1 given
    // above.
    sky.projection.columns[2].z = 1;
    sky.projection.columns[3].z = -2 * kSkyNearClip;
    return sky;
}

Frustum::Frustum(const Matrix4& viewProjection) {
    const Vector4 w = viewProjection.Row(3);
    for (size_t axis = 0; axis < 3; ++axis) {
        const Vector4 row = viewProjection.Row(static_cast<int>(axis));
        // Inside means -w <= x <= w, which splits into w + x >= 0 and w - x >= 0, and likewise for
        // y and z.
        mPlanes[2 * axis] = w + row;
        mPlanes[2 * axis + 1] = w - row;
    }
}

bool Frustum::Touches(const Bounds& box) const {
    const Vector4 centre(box.Center(), 1);
    const Vector3 extents = box.Extents();
    // The second term is the box's reach along the plane's normal, so a box is rejected once it
    // lies wholly behind one plane. A box outside near a corner of the frustum may still pass.
    return std::ranges::all_of(mPlanes,
                               [&](Vector4 plane) { return Dot(plane, centre) + Dot(Abs(plane.XYZ()), extents) >= 0; });
}

} // namespace Engine
