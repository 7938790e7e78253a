#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/math/Vector.h"

#include <cstdint>

/// Small movers, a spawner and probes for developers' test scenes. Main thread only.
namespace Brickvale {

/// Moves its node at a steady velocity.
class MoveConstant final : public Engine::Component {
public:
    /// Units a second.
    Engine::Vector3 speed;

protected:
    void OnUpdate() override;
};

/// Moves its node 16 units along the world axes of the held arrow keys in one second, and then waits for the next
/// press: up +z, down -z, right +x, left -x. Opposite keys cancel.
class MovePulse final : public Engine::Component {
public:
    float pulse = 16;
    float duration = 1;
    bool pulseStarted = false;
    Engine::Vector3 start;
    Engine::Vector3 end;
    /// Seconds into the pulse.
    float t = 0;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    /// The sum of the held arrows' axes.
    static Engine::Vector3 HeldDirection();
};

/// Spins its node about its own up axis and bobs it along that axis.
class TestHotReload final : public Engine::Component {
public:
    float speed = 15;

protected:
    void OnUpdate() override;
};

/// Lays copies of a template out on a grid of `XDim` by `YDim` in its node's xz plane, under a node of their own.
class ParticleMassTest final : public Engine::Component {
public:
    int32_t XDim = 100;
    int32_t YDim = 100;
    float spacing = 1;
    Engine::Template prefab;

protected:
    void OnStart() override;
};

/// A stored data asset for tests of the asset pipeline; nothing reads it.
struct TestContainer {
    Engine::Bytes test = Engine::Bytes(4, 0);
};

/// Logs "Toggle" and "Click" whenever the menu actions of the player's controls are performed, and at start the
/// headset display that the platform offers, if any.
class TestScript final : public Engine::Component {
protected:
    void OnStart() override;
};

} // namespace Brickvale
