#pragma once

#include "engine/math/Color.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Engine {

class Material;
class RenderTarget;
struct PostProcessProfile;

enum class FogMode : uint8_t { ExponentialSquared, Linear };

struct Fog {
    bool enabled = false;
    FogMode mode = FogMode::ExponentialSquared;
    Color color{0.5f, 0.5f, 0.5f, 1};

    /// Exponential squared: the share exp(-(density x distance)^2) of a surface shows.
    float density = 0.01f;

    /// Linear: none at `start`, nothing but fog at `end`.
    float start = 0;
    float end = 300;

    /// Above 0, the fog closes completely towards this horizontal distance, which hides the edge of a streamed world.
    float edgeDistance = 0;

    /// The sky just above the haze of the horizon. Fog that is seen against it takes its colour, and so stays unseen.
    std::optional<Color> skyColor;

    /// How much of the sky the fog hides as well, from 0 to 1. Fog that thick also tints the nearest things.
    float skyCover = 0;
};

/// What the picture may cost.
struct PipelineSettings {
    /// World units from the camera within which shadows show.
    float shadowDistance = 48;
    int shadowMapSize = 1024;

    /// Cameras that draw to the window do so at this multiple of its size. Overlays and the screen layer do not.
    float renderScale = 1;

    /// 1 is off. Rounded to what the graphics device offers.
    int msaaSamples = 1;
};

/// The look and quality of the scene. There is one for each `Application`, with or without a `Renderer`.
struct RenderSettings {
    Fog fog;

    /// Drawn on a sphere round cameras that clear to the sky; without one they show their background colour.
    std::shared_ptr<Material> skybox;

    /// The light on lit surfaces that face straight up and straight down.
    Color ambientSky{0.55f, 0.58f, 0.62f, 1};
    Color ambientGround{0.36f, 0.34f, 0.32f, 1};

    /// The cube map that glossy materials mirror; see `ReflectionProbe`.
    std::shared_ptr<RenderTarget> reflections;

    std::shared_ptr<PostProcessProfile> postProfile;

    /// Without any, the defaults apply.
    std::shared_ptr<PipelineSettings> pipeline = std::make_shared<PipelineSettings>();

    /// False switches off the shadows of every light.
    bool shadows = true;

    /// Scales the distances at which detail is dropped, for whoever has levels of detail.
    float lodBias = 1;

    /// Frames of the display that each of ours waits for; 0 switches vertical sync off.
    int vSyncCount = 1;

    /// Main thread only; an `Application` must exist.
    static RenderSettings& Current();

    /// Takes the ambient light from the sky box's "_MainTex", a readable gradient from the ground up to the zenith.
    void UpdateEnvironmentLighting();
};

} // namespace Engine
