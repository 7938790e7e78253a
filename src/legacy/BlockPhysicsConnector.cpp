#include "legacy/BlockPhysicsConnector.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "legacy/BlockTerrain.h"
#include "world/materials/Materials.h"

#include <algorithm>

namespace Brickvale {

using namespace Engine;

namespace {
/// The gravity of open air, which is applied as a force rather than as a pull towards a speed.
constexpr float kFreeFall = -9.81f;
} // namespace

void BlockPhysicsConnector::OnStart() {
    rb = GetNode().GetComponent<RigidBody>();
}

void BlockPhysicsConnector::OnFixedUpdate() {
    ApplyGravity(Time::FixedDelta());
}

void BlockPhysicsConnector::ApplyGravity(float fixedStep) {
    if (!rb || !terrain || !terrain->materials) {
        return;
    }
    const uint32_t value = terrain->GetBlockFull(GetNode().Position()) & BlockValue::kMask;
    const Vector3 gravity = terrain->materials->TypeOf(value).gravity;
    if (gravity.y == kFreeFall) {
        rb->AddForce(Vector3(gravity.x, kFreeFall, gravity.z) * forceMulti, forceMode);
        return;
    }
    const float t = std::clamp(2 * fixedStep, 0.0f, 1.0f);
    rb->velocity = rb->velocity + (gravity - rb->velocity) * t;
}

} // namespace Brickvale
