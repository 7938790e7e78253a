#pragma once

#include "engine/core/Node.h"

namespace Brickvale {

/// Hides the renderer on its node while a target is too far away, measured in the horizontal plane.
class DistanceCull final : public Engine::Component {
public:
    /// The main camera, unless it is set before the start.
    Engine::Ref<Engine::Node> activeTarget;
    float cullDistance = 64;

    bool IsCulled() const { return mCulled; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    bool mCulled = false;
};

} // namespace Brickvale
