#pragma once

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"

namespace Brickvale {

/// Rocks its node about its z axis every few seconds. The rest pose is local, so that it may ride on a moving menu.
class AttentionWobble final : public Engine::Component {
public:
    /// Degrees.
    float wobbleAngle = 15.0f;
    /// Half swings per second.
    float wobbleSpeed = 5.0f;
    /// Seconds.
    float wobbleDuration = 0.5f;
    float interval = 3.0f;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine Wobble();

    Engine::Quaternion mStartRotation;
};

} // namespace Brickvale
