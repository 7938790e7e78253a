#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace Engine {
class Camera;
class Light;
} // namespace Engine

namespace Brickvale {

/// The chosen lights cast no shadows while the camera on its node draws; afterwards those of `SoftLights` cast soft
/// shadows and those of `HardLights` hard ones, whatever they cast before. Main thread only.
class ShadowToggler final : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Light>> SoftLights;
    std::vector<Engine::Ref<Engine::Light>> HardLights;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void SwitchOff() const;
    void SwitchOn() const;

    Engine::Ref<Engine::Camera> mCamera;
};

} // namespace Brickvale
