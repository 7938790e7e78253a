#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace Engine {
struct PostProcessProfile;
}

namespace Brickvale {

/// On a camera: focuses the depth of field on what it looks at, and lowers the exposure by daylight.
class PostProcessingController final : public Engine::Component {
public:
    std::shared_ptr<Engine::PostProcessProfile> postFxProfile;

    float minDistance = 0.1f;
    float maxDistance = 300;

    /// Seconds of one change of focus.
    float focusSpeed = 0.15f;

    bool useSphereCast = true;
    float sphereCastRadius = 0.5f;

protected:
    void OnUpdate() override;

private:
    float ProbeDistance() const;
    void UpdateFocus();
    Engine::Routine ChangeFocus();
    void SetFocus(float distance);
    void UpdateExposure() const;

    Engine::RoutineHandle mFocusChange;
    float mTargetDistance = 0;
};

} // namespace Brickvale
