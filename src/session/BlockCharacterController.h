#pragma once

#include "engine/core/Node.h"
#include "engine/physics/CharacterController.h"
#include "session/BlockSphereCollider.h"

#include <optional>

namespace Brickvale {

class ChunkTerrain;

/// Moves an upright capsule through the block terrain. With an engine `CharacterController` on its node it lets that
/// do the moving, and only lifts the body out of solid blocks; without one it collides a sphere at the feet and, for a
/// body taller than a block, one at the head with the blocks' own triangles. Main thread only.
class BlockCharacterController final : public Engine::Component {
public:
    /// These three only configure an engine controller; the block path reads none of them.
    float slopeLimit = 45.0f;
    float stepOffset = 0.55f;
    float minMoveDistance = 0.0f;
    /// The push out of blocks is applied at 1 less this.
    float skinWidth = 0.08f;
    /// The capsule's centre, from the node's origin.
    Engine::Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    /// Off: moves go through everything.
    bool detectCollisions = true;
    Engine::Ref<ChunkTerrain> terrain;
    /// The bottom of the capsule after the last move.
    Engine::Vector3 feetPos;
    /// Applies the spheres' push.
    bool correct = true;
    /// How many of the nearest contacts each sphere turns into its push.
    int pushBackSteps = 3;
    Engine::Ref<Engine::CharacterController> cc;
    std::optional<KVZorozOrodur::BlockSphereCollider> upperSphere;
    std::optional<KVZorozOrodur::BlockSphereCollider> lowerSphere;
    bool grounded = false;
    bool headed = false;
    /// Flips at every move on the block path.
    bool checkThisRound = false;
    /// Collides only on every second move, and reports no contact in between.
    bool lowerCollisionPrecision = true;
    Engine::CollisionFlags cf = Engine::CollisionFlags::None;

    /// Returns where the capsule touched something. Nothing moves while the controller is disabled.
    Engine::CollisionFlags Move(Engine::Vector3 motion);
    Engine::CharacterController* CharController() const { return cc; }
    bool isGrounded() const { return grounded; }
    bool isHeaded() const { return headed; }

    /// The same x and z. y is at least 0, and rises by whole blocks out of solid colliders up to a height of 64.
    Engine::Vector3 GetFreePosition(Engine::Vector3 position) const;
    /// Each coordinate cut to a whole multiple of `snapValue`, towards zero.
    static Engine::Vector3 SnapPos(Engine::Vector3 position, float snapValue);

    /// The capsule's box and both spheres.
    void DrawGizmos(KVCommon::Gizmos& gizmos) const;

private:
    void OnCreate() override;

    Engine::CollisionFlags MoveEngineController(Engine::Vector3 motion);
    void RiseOutOfSolidBlock();
    Engine::CollisionFlags MoveThroughBlocks(Engine::Vector3 motion);
    Engine::CollisionFlags CollideSpheres(Engine::Vector3& free);
};

} // namespace Brickvale
