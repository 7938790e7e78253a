#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

#include <memory>

namespace Engine {
class Camera;
class Material;
class RenderTarget;
class Texture;
} // namespace Engine

namespace Brickvale {

/// A glow round what is bright in the finished picture of the camera on its node: what lies above the threshold,
/// shrunk, blurred and added back. For cameras outside the post-processing. Main thread only.
class BloomComponent final : public Engine::Component {
public:
    float bloomThreshold = 0.5f;
    float bloomIntensity = 1.25f;
    int BlurPasses = 2;

    /// The glow is worked out at a quarter of this size, whatever the camera's.
    int renderWidth = 512;
    int renderHeight = 512;

    /// Made on first use.
    std::shared_ptr<Engine::Material> bloomMaterial;
    std::shared_ptr<Engine::Material> blurMaterial;

    /// What one pass of the blur multiplies its four taps by. Without anything above the threshold, 0.
    static float BlurSpread(int pass, int passes, float threshold, float intensity);

    /// Fills `destination` with `source` and its glow.
    void OnRenderImage(Engine::RenderTarget& source, Engine::RenderTarget& destination);

    /// Blurs `source` into `target`, which it covers, by four taps spread by `iteration` + 0.5 source pixels.
    void FourTapCone(Engine::Texture& source, Engine::RenderTarget& target, int iteration, Engine::Color tint);

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void MakeMaterials();

    Engine::Ref<Engine::Camera> mCamera;
};

} // namespace Brickvale
