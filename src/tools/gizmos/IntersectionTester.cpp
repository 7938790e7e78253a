/*
 * Tests a shape against that of `other` at each update and keeps the answer for `DrawGizmos`. Both
 * steps build the shape afresh from the node's transform, so a moved node needs no refresh.
 */
#include "tools/gizmos/IntersectionTester.h"

#include "engine/core/Node.h"

namespace Geometry {

void IntersectionTester::OnUpdate() {
    // Without `other` the test stops early and gives false.
    intersected = other && GetShape()->Intersects(*other->GetShape());
}

void IntersectionTester::DrawGizmos(KVCommon::Gizmos& gizmos) const {
    GetShape()->DrawGizmos(gizmos, intersected);
}

std::unique_ptr<Shape> AABBTester::GetShape() const {
    const Engine::Node& node = GetNode();
    return std::make_unique<AABB>(node.TransformPoint(min), node.TransformPoint(max));
}

std::unique_ptr<Shape> RayTester::GetShape() const {
    const Engine::Node& node = GetNode();
    return std::make_unique<Ray>(node.TransformPoint(point), node.TransformDirection(dir));
}

std::unique_ptr<Shape> TriangleTester::GetShape() const {
    const Engine::Node& node = GetNode();
    return std::make_unique<Triangle>(node.TransformPoint(a), node.TransformPoint(b), node.TransformPoint(c));
}

} // namespace Geometry
