#pragma once

#include "engine/network/NetworkBehaviour.h"

namespace Brickvale {

class WorldSimulation;

/// Keeps every client's world clock at the server's. Its node is active only during a network session.
class GameSync final : public Engine::NetworkBehaviour {
public:
    Engine::Ref<WorldSimulation> wSimulation;
    Engine::SyncVar<double> worldTime{*this, 0.0};

private:
    void OnLateUpdate() override;
};

} // namespace Brickvale
