#pragma once

#include "engine/core/Node.h"

namespace KVCommon::TransformExtension {

/// Replaces the node's rotation by a turn about `axis`, and moves the node so that its child stays where it is.
/// That is exact for a node of unit scale.
inline void SetRotationAround(Engine::Node& node, const Engine::Node& child, Engine::Vector3 axis, float degrees) {
    const auto rotation = Engine::Quaternion::FromAngleAxis(degrees, axis);
    node.SetPose(child.Position() - rotation * child.LocalPosition(), rotation);
}

} // namespace KVCommon::TransformExtension
