#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>

namespace Engine {
class Camera;
class Material;
class ReflectionProbe;
class RenderTarget;
} // namespace Engine

namespace Brickvale {

class Sky;

/// Draws the `Sky` on its node into a cube map, as the sky box's "_Tex" and a reflection probe's picture: every face
/// each frame, or one face a frame while the sky changes by less than an hour a frame. Main thread only.
class SkyBoxUpdate final : public Engine::Component {
public:
    std::shared_ptr<Engine::Material> skyBox;
    Engine::Ref<Engine::Camera> skyCam;
    Engine::Ref<Engine::ReflectionProbe> rp;
    bool oneFacePerFrame = false;
    /// Pixels along a face.
    int Resolution = 1024;

    /// Made anew whenever the component is enabled.
    const std::shared_ptr<Engine::RenderTarget>& CubeMap() const { return rt; }

    /// The faces that the last update drew, one bit for each.
    uint32_t DrawnFaces() const { return mDrawnFaces; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnLateUpdate() override;

private:
    uint32_t FacesToDraw() const;
    void Draw(uint32_t faceMask);

    std::shared_ptr<Engine::RenderTarget> rt;
    Engine::Ref<Sky> skyInstance;
    double lastTime = 0;
    uint32_t mDrawnFaces = 0;
};

} // namespace Brickvale
