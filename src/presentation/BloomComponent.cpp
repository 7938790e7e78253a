/*
 * Adds a glow to the camera's picture through its imageEffect hook, which is set while the
 * component is enabled. For each picture OnRenderImage copies the source to the destination, draws
 * what lies above the threshold into a quarter-size target, blurs it to and fro between two such
 * targets, and adds the result on top. bloomMaterial serves both the threshold step and the final
 * one, so its keyword and blend mode are set anew for each.
 */
#include "presentation/BloomComponent.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

#include <utility>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr const char* kBloomShader = "Kelvaris/Bloom/BloomComponent";
constexpr const char* kBlurShader = "Kelvaris/Bloom/AdditiveBluringConeTap";
constexpr const char* kAddGlow = "ADD_GLOW";
constexpr float kFirstSpread = 0.25f;

} // namespace

// With threshold 0.5, intensity 1.25 and two passes, pass 0 gives 0.25 / 0.5 = 0.5 and pass 1
// gives 0.25 * 1.25 = 0.3125. A single pass takes both factors and gives 0.625.
float BloomComponent::BlurSpread(int pass, int passes, float threshold, float intensity) {
    float spread = kFirstSpread;
    if (pass == 0) {
        // Stretches what lies above the threshold back to the full range; nothing lies above 1.
        spread = threshold < 1 ? kFirstSpread / (1 - threshold) : 0;
    }
    return pass == passes - 1 ? spread * intensity : spread;
}

void BloomComponent::OnStart() {
    if (!Shader::Find(kBlurShader)) {
        Log::Warning("[BloomComponent] The blur shader is missing; the camera has no bloom");
        SetEnabled(false);
    }
}

void BloomComponent::OnEnable() {
    mCamera = GetNode().GetComponent<Camera>();
    if (mCamera) {
        mCamera->imageEffect = [this](RenderTarget& source, RenderTarget& destination) {
            OnRenderImage(source, destination);
        };
    }
}

void BloomComponent::OnDisable() {
    if (mCamera) {
        // The hook captures this, so it must not stay set once the component is disabled.
        mCamera->imageEffect = {};
    }
}

void BloomComponent::MakeMaterials() {
    if (!bloomMaterial) {
        bloomMaterial = Material::Create(kBloomShader);
    }
    if (!blurMaterial) {
        blurMaterial = Material::Create(kBlurShader);
    }
}

void BloomComponent::OnRenderImage(RenderTarget& source, RenderTarget& destination) {
    MakeMaterials();
    const std::shared_ptr<RenderTarget> half = RenderTarget::Temporary(renderWidth / 2, renderHeight / 2);
    std::shared_ptr<RenderTarget> a = RenderTarget::Temporary(renderWidth / 4, renderHeight / 4);
    std::shared_ptr<RenderTarget> b = RenderTarget::Temporary(renderWidth / 4, renderHeight / 4);
    Renderer::Blit(source, destination);
    Renderer::Blit(source, *half);

    bloomMaterial->SetFloat("_Threshold", bloomThreshold);
    bloomMaterial->SetKeyword(kAddGlow, false);
    bloomMaterial->blend = BlendMode::Opaque;
    Renderer::Blit(*half, *a, bloomMaterial.get());

    for (int pass = 0; pass < BlurPasses; ++pass) {
        const float spread = BlurSpread(pass, BlurPasses, bloomThreshold, bloomIntensity);
        FourTapCone(*a, *b, pass, {0, 0, 0, spread});
        // After each pass a holds the newest result, so the final blit fits an odd, even or zero
        // number of passes.
        std::swap(a, b);
    }

    bloomMaterial->SetKeyword(kAddGlow, true);
    bloomMaterial->blend = BlendMode::Additive;
    Renderer::Blit(*a, destination, bloomMaterial.get());
}

void BloomComponent::FourTapCone(Texture& source, RenderTarget& target, int iteration, Color tint) {
    // On a source 128 pixels wide, iteration 0 gives an offset of 0.5 / 128 and iteration 1 gives
    // 1.5 / 128, so the taps move outwards.
    const float reach = static_cast<float>(iteration) + 0.5f;
    // This shared_ptr points at source but owns nothing, so dropping it does not delete the
    // texture.
    blurMaterial->SetTexture("_RenderTex", std::shared_ptr<Texture>(std::shared_ptr<Texture>(), &source));
    blurMaterial->SetColor("_TintColor", tint);
    blurMaterial->SetVector(
        "_TapOffset", {reach / static_cast<float>(source.Width()), reach / static_cast<float>(source.Height()), 0, 0});
    Renderer::Blit(source, target, blurMaterial.get());
    // The source is only lent for this pass.
    blurMaterial->SetTexture("_RenderTex", nullptr);
}

} // namespace Brickvale
