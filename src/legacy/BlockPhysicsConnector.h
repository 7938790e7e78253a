#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"

namespace Brickvale {

class BlockTerrain;

/// Lets the rigid body on its node feel the gravity of the block type that it is in, so that it sinks slowly in water.
/// Main thread only.
class BlockPhysicsConnector final : public Engine::Component {
public:
    Engine::Ref<BlockTerrain> terrain;
    float forceMulti = 1;
    Engine::ForceMode forceMode = Engine::ForceMode::Acceleration;
    Engine::Ref<Engine::RigidBody> rb;

    /// What one physics step of `fixedStep` seconds does to the body.
    void ApplyGravity(float fixedStep);

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
};

} // namespace Brickvale
