#pragma once

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"

#include <cstdint>

namespace Engine {
class SpriteRenderer;
}

namespace Brickvale {

/// Darkens the edge of view while the player turns smoothly or falls fast in VR, which eases motion sickness.
/// It sits on the eye camera's node.
class VignetteController final : public Engine::Component {
public:
    /// The settings file holds these numbers.
    enum class OperationMode : int32_t { Off = 0, Full = 10 };

    /// A dark sheet with a hole, in front of the eye. Scaling it down narrows the hole.
    Engine::Ref<Engine::SpriteRenderer> vignette;
    /// The sprite's scale at its strongest, and where it is gone.
    float maxVignette = 0.5f;
    float minVignette = 1.5f;
    /// The strength, from 0 to 1, at which the sprite is opaque.
    float alphaStart = 0.5f;
    /// The share of the way that the scale covers per second.
    float vignetteAdaptionSpeed = 10;
    /// Seconds for which the vignette stays after its cause has gone.
    float coolDown = 0.1f;

    OperationMode Mode() const { return mMode; }
    void SetMode(OperationMode mode);

    /// Shows the vignette exactly in a first-person game in VR, unless it is switched off.
    void UpdateVignetteStatus();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Ease(bool isUneasy);

    OperationMode mMode = OperationMode::Full;
    Engine::Vector3 mStartScale;
    Engine::Quaternion mLastRotation;
    float mTargetScale = 1;
    float mScale = 1;
    float mCoolDownTimer = 0;
};

} // namespace Brickvale
