/*
 * A box given in its node's space is offered as world-space triangles, a closest point and world
 * bounds. Each is worked out from size and centre through the node's transform when asked for.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Node.h"

namespace Engine {

void BoxCollider::SetSize(Vector3 size) {
    mSize = size;
    ForgetBounds();
}

Vector3 BoxCollider::ClosestPoint(Vector3 point) const {
    const Node& node = GetNode();
    const Bounds box = Bounds::FromCenterSize(mCenter, Abs(mSize));
    return node.TransformPoint(box.ClosestPoint(node.InverseTransformPoint(point)));
}

void BoxCollider::CollectSurfaces(const Bounds&, std::vector<Surface>& surfaces) const {
    const Matrix4& toWorld = GetNode().LocalToWorld();
    const Vector3 center = toWorld.TransformPoint(mCenter);
    Vector3 halfAxes[3];
    for (int axis = 0; axis < 3; ++axis) {
        halfAxes[axis] = toWorld.columns[axis].XYZ() * (mSize[axis] * 0.5f);
    }
    // A negative scale or size mirrors the half axes and would reverse the winding of the
    // triangles below. Flipping one axis undoes that, and a box is symmetric, so it still covers
    // the same space.
    if (Dot(Cross(halfAxes[0], halfAxes[1]), halfAxes[2]) < 0.0f) {
        halfAxes[0] = -halfAxes[0];
    }

    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            const Vector3 middle = center + halfAxes[axis] * side;
            // Turning u along with the side makes both faces of an axis wind alike as seen from
            // outside.
            const Vector3 u = halfAxes[(axis + 1) % 3] * side;
            const Vector3 v = halfAxes[(axis + 2) % 3];
            surfaces.push_back(Surface::Triangle(middle - u - v, middle + u - v, middle + u + v));
            surfaces.push_back(Surface::Triangle(middle - u - v, middle + u + v, middle - u + v));
        }
    }
}

Bounds BoxCollider::ComputeWorldBounds() const {
    return Bounds::FromCenterSize(mCenter, Abs(mSize)).Transformed(GetNode().LocalToWorld());
}

} // namespace Engine
