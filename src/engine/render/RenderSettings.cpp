#include "engine/render/RenderSettings.h"

#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {

/// Keeps lit things readable under a black sky.
constexpr Color kAmbientFloor(0.17f, 0.18f, 0.22f);

/// The share of the sky's colour that reaches a surface, and how much of its hue is lost on the way.
constexpr float kSkyShare = 0.6f;
constexpr float kGreying = 0.65f;

/// What the ground throws back.
constexpr Color kGroundTint(0.72f, 0.67f, 0.6f);

Color MeanOfUpperHalf(const Texture& gradient) {
    const int first = gradient.Height() / 2;
    Color sum;
    for (int y = first; y < gradient.Height(); ++y) {
        sum += gradient.GetPixel(0, y);
    }
    return sum / static_cast<float>(gradient.Height() - first);
}

} // namespace

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    static Ref<Node> rootOfTheirScene;
    if (!rootOfTheirScene && !Scene::Current().Root().IsDestroyed()) {
        rootOfTheirScene = Scene::Current().Root();
        settings = {};
    }
    return settings;
}

void RenderSettings::UpdateEnvironmentLighting() {
    const std::shared_ptr<Texture> gradient = skybox ? skybox->MainTexture() : nullptr;
    if (!gradient || !gradient->IsReadable()) {
        return;
    }
    const Color sky = MeanOfUpperHalf(*gradient);
    const float brightness = (sky.r + sky.g + sky.b) / 3;
    ambientSky = (kAmbientFloor + Lerp(sky, Color::White() * brightness, kGreying) * kSkyShare).WithAlpha(1);
    ambientGround = ambientSky * kGroundTint;
}

} // namespace Engine
