#pragma once

#include "engine/core/Node.h"

namespace Engine {
class MeshRenderer;
} // namespace Engine

namespace Brickvale {

/// TNT that has been lit. It blinks and goes off on every peer, but only the game's owner removes blocks.
class FusedTNT final : public Engine::Component {
public:
    /// Shown in the first half of each blink, and in the second.
    Engine::Ref<Engine::MeshRenderer> fusedTNT;
    Engine::Ref<Engine::MeshRenderer> fusedTNTBlink;
    /// Both in seconds.
    float blinkInterval = 0.5f;
    float detonationTime = 2;
    Engine::Template explosionFX;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void Detonate();

    float mFuseTime = 0;
};

} // namespace Brickvale
