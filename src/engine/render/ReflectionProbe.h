#pragma once

#include "engine/core/Node.h"

#include <memory>

namespace Engine {

class Camera;
class RenderTarget;

/// Draws its surroundings into a cube map when asked. Glossy materials mirror the probe that was drawn last.
class ReflectionProbe final : public Component {
public:
    /// Pixels along a face; read when the probe is first drawn.
    int resolution = 32;

    /// What it sees besides the sky box.
    LayerMask cullingMask = 0;

    /// Draws all six faces now.
    void Render();

    /// Makes a cube map drawn elsewhere the probe's picture, as if it had been drawn now. Null keeps the last one.
    void SetCustomBakedTexture(std::shared_ptr<RenderTarget> cube);

private:
    Ref<Camera> mCamera;
    std::shared_ptr<RenderTarget> mCube;
};

} // namespace Engine
