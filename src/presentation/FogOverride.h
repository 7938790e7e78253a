#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "foundation/ColorExt.h"

namespace Engine {
class Camera;
}

namespace Brickvale {

/// The camera on its node draws with fog distances of its own and the scene's fog colour tinted; every other camera
/// sees the scene's fog unchanged. The distances are those of linear fog. Main thread only.
class FogOverride final : public Engine::Component {
public:
    float customFogStartDistance = 10;
    float customFogEndDistance = 100;
    Engine::Color customFogColor = KVCommon::ColorExt::kAquamarine;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();
    void Restore() const;

    Engine::Ref<Engine::Camera> mCamera;
    float previousFogStartDistance = 0;
    float previousFogEndDistance = 0;
    Engine::Color previousFogColor;
};

} // namespace Brickvale
