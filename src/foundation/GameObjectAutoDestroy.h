#pragma once

#include "engine/core/Component.h"

#include <functional>

namespace KVCommon {

/// Destroys its node a fixed time after it was last switched on.
class GameObjectAutoDestroy final : public Engine::Component {
public:
    /// Seconds.
    float lifeTime = 2;
    /// When set, it is called in place of destroying, every frame until it switches the node off.
    std::function<void(Engine::Node&)> onGameObjectDestroy;

protected:
    void OnEnable() override { mAge = 0; }
    void OnLateUpdate() override;

private:
    float mAge = 0;
};

} // namespace KVCommon
