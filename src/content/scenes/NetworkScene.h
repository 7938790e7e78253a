#pragma once

namespace Engine {
struct Deployment;
}

namespace Brickvale {

class GameLogic;

/// Adds the network manager with its transport, the local search, the punch-through front end,
/// the voice chat and the remote view's camera. The view rig must exist.
void BuildNetwork(GameLogic& hub, const Engine::Deployment& deployment);

} // namespace Brickvale
