#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Shapes.h"
#include "engine/render/Drawable.h"

#include <array>
#include <optional>
#include <vector>

namespace Engine {

class Camera;
struct EyeView;

/// One eye's, or one cube face's, look at the scene.
struct View {
    Vector3 position;
    Quaternion rotation;
    Matrix4 projection;

    /// The share of the target that it fills.
    Rect area{0, 0, 1, 1};

    /// The camera's one view, or those of both `eyes`.
    static std::vector<View> Of(const Camera& camera, const std::optional<std::array<EyeView, 2>>& eyes);
    static View OfCubeFace(const Camera& camera, int face);

    Matrix4 ViewMatrix() const;
    Matrix4 ViewProjection() const { return projection * ViewMatrix(); }
    Viewpoint GetViewpoint() const;
    bool IsOrthographic() const { return projection.columns[3].w != 0; }

    /// Whether its picture is upside down, which turns front faces into back faces.
    bool IsMirrored() const { return projection.columns[1].y < 0; }

    /// The same without a far plane.
    View ForSky() const;
};

/// The six planes round what a view can see.
class Frustum {
public:
    explicit Frustum(const Matrix4& viewProjection);

    /// May be true for a box just outside a corner.
    bool Touches(const Bounds& box) const;

private:
    std::array<Vector4, 6> mPlanes;
};

} // namespace Engine
