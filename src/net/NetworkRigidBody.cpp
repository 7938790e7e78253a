/*
 * Makes the body kinematic at creation where this peer has no authority.
 */
#include "net/NetworkRigidBody.h"

#include "engine/core/Node.h"
#include "engine/physics/RigidBody.h"

namespace Brickvale {

void NetworkRigidBody::OnCreate() {
    GetNode().GetComponent<Engine::RigidBody>()->isKinematic = !HasAuthority();
}

} // namespace Brickvale
