#pragma once

#include "engine/core/Ref.h"

namespace Engine {
struct Deployment;
class Node;
class Transport;
} // namespace Engine

namespace Brickvale {

class GameLogic;
class KVKcpTransport;

/// The transport that game traffic goes through: `kcp` itself, or, with the deployment's key, a cipher around it that
/// is added to `node`.
Engine::Ref<Engine::Transport> GameTransport(Engine::Node& node, KVKcpTransport& kcp,
                                             const Engine::Deployment& deployment);

/// Adds the network manager with its transport, the local search, the punch-through front end,
/// the voice chat and the remote view's camera. The view rig must exist.
void BuildNetwork(GameLogic& hub, const Engine::Deployment& deployment);

} // namespace Brickvale
