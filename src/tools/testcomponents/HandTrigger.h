#pragma once

#include "engine/core/Component.h"
#include "engine/input/Key.h"

#include <functional>

namespace Brickvale {

/// Runs `action` when `key` goes down: how a developer calls a test component's method by hand in a workshop scene.
/// Main thread only.
class HandTrigger final : public Engine::Component {
public:
    Engine::Key key = Engine::Key::F6;
    std::function<void()> action;

protected:
    void OnUpdate() override;
};

} // namespace Brickvale
