#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>

namespace Engine {
class Camera;
class RenderTarget;
} // namespace Engine

namespace Brickvale {

/// Draws the depth of what `depthMapCam` sees once, at start, through the shader "SunDepth", for a picture of the
/// scene's depth as a sun would see it. Main thread only.
class DepthSnapShot final : public Engine::Component {
public:
    static constexpr const char* kShaderName = "SunDepth";

    Engine::Ref<Engine::Camera> depthMapCam;

    /// The camera's target; without one, a square target of `shadowMapSize` is made for it.
    std::shared_ptr<Engine::RenderTarget> depthMap;
    int shadowMapSize = 1024;

    /// Lets go of the depth map.
    void DoSnap();

protected:
    void OnStart() override;
};

} // namespace Brickvale
