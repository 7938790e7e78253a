#pragma once

#include "engine/network/NetworkBehaviour.h"

namespace Brickvale {

/// Leaves the rigid body on its node to the peer with authority, whose `NetworkTransform` moves the other copies. They
/// could not fall by themselves: a peer far away, the host included, has no ground there.
class NetworkRigidBody final : public Engine::NetworkBehaviour {
private:
    void OnCreate() override;
};

} // namespace Brickvale
