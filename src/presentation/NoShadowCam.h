#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Camera;
}

namespace Brickvale {

/// Lets the camera on its node draw more cheaply than the eyes: without shadows while `disableShadows`, and with the
/// level-of-detail bias scaled by `LodBiasFactor`. Both settings are shared by every such camera. Main thread only.
class NoShadowCam final : public Engine::Component {
public:
    static inline bool disableShadows = false;
    static inline float LodBiasFactor = 1;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void BeforeRendering();
    void AfterRendering() const;

    Engine::Ref<Engine::Camera> mCamera;
    bool backupShadowQuality = true;
    float originalLodBias = 1;
};

} // namespace Brickvale
