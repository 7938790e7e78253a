#pragma once

#include "engine/physics/CapsuleCollider.h"

namespace Engine {

/// A capsule that is all caps.
class SphereCollider final : public CapsuleCollider {
public:
    explicit SphereCollider(float radius = 0.5f, Vector3 center = {}) : CapsuleCollider(radius, 0.0f, center) {}
};

} // namespace Engine
