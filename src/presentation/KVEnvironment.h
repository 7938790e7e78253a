#pragma once

#include "engine/core/Node.h"
#include "engine/core/Singleton.h"
#include "engine/math/Gradient.h"
#include "engine/math/KeyCurve.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Camera;
class Light;
class Material;
class ParticleRenderer;
class ParticleSystem;
class ReflectionProbe;
class Texture;
} // namespace Engine

namespace Brickvale {

/// A named look of the environment.
struct EnvConfig {
    std::string name;
    Engine::Color fogColStart{1, 1, 0.5f};
    Engine::Color fogColEnd{0, 1, 1};
    float fogStart = -30;
    float fogEnd = 100;

    bool operator==(const EnvConfig&) const = default;
};

/// Day and night round the player: the sky and what stands in it, the light and the fog. Its node follows the eye.
class KVEnvironment final : public Engine::Singleton<KVEnvironment> {
public:
    enum class FogModifier : int32_t { Air, LightFog, Water };

    /// Children of this node, each with renderers on or below it. The planet's first child is its turning body.
    Engine::Ref<Engine::Node> sun;
    Engine::Ref<Engine::Node> moon;
    Engine::Ref<Engine::Node> clouds;
    Engine::Ref<Engine::Node> stars;
    Engine::Ref<Engine::Node> aurora;
    Engine::Ref<Engine::Node> planet;

    /// Shown only in table-top mode without passthrough.
    Engine::Ref<Engine::Node> floor;

    Engine::Ref<Engine::Light> skyLight;
    Engine::Ref<Engine::Camera> playerCam;
    Engine::Ref<Engine::ParticleSystem> dustParticles;

    /// Reads the twelve rows of the sky's gradient as "_MainTex".
    std::shared_ptr<Engine::Material> skyboxMaterial;

    /// Optional; 4 x 1 pixels that receive the sky's colours from the horizon up.
    std::shared_ptr<Engine::Texture> waterGradientTexture;

    /// Over the day, from 0 at midnight to 1.
    Engine::Gradient skyUpper;
    Engine::Gradient skyLower;
    Engine::Gradient skyAtmosphere;
    Engine::Gradient skyLightColor;
    Engine::KeyCurve auroraCurve = Engine::KeyCurve::Constant(0.5f);

    /// The light's strength by the height of the sun or the moon, from 0 to 1.
    Engine::KeyCurve sunCurve = Engine::KeyCurve::Constant(0.5f);
    float maxSun = 1.4f;
    float maxMoon = 0.4f;

    /// In-game minutes.
    float dayLength = 1440;
    float timeOfDay = 720;
    double worldTime = 0;

    /// Minutes a second by which the environment moves its own clock; 0 while the world clock drives it.
    float timeScale = 1;

    float sunDistance = 1000;

    /// The size of sun and moon, as a share of their distance.
    float sunScale = 0.5f;

    /// The share of the orbit's height that goes up; the rest tilts sideways, against the sign of `hemisphereFactor`.
    float summerTimeRatio = 0.5f;
    float hemisphereFactor = -1;

    /// Whether the ambient light follows the sky.
    bool updateGI = true;

    FogModifier modifier = FogModifier::Air;
    Engine::Color waterFog = Engine::Color::Blue();
    Engine::Color foggyBaseColor{0.75f, 0.75f, 0.75f};

    std::vector<EnvConfig> environmentFX;
    EnvConfig defaultEnvironmentFX;

    /// A change of preset takes the sum of these, in seconds.
    float transitionThresholdTime = 5;
    float transitionTime = 10;

    Engine::Color UpperSky() const { return mUpperSky; }
    Engine::Color LowerSky() const { return mLowerSky; }
    Engine::Color AtmoSky() const { return mAtmoSky; }

    /// The sine of the sun's angle on its orbit: above 0 from 06:00 to 22:00.
    float SunIntensity() const { return mSunIntensity; }
    float MoonIntensity() const { return -mSunIntensity; }
    float StarsIntensity() const { return Engine::Clamp01(MoonIntensity()); }

    /// The share `opaqueness` of a surface shows through the fog at `range`, which must be positive.
    void SetFog(float range, float opaqueness);

    /// The exponential squared fog's density for that look. Ranges and shares out of bounds are taken at the nearest
    /// bound, so that the fog never becomes undefined.
    static float FogDensity(float range, float opaqueness);

    /// Switches the shadows of the sky light.
    void SetShadows(bool cast) const;

    /// Whether the floating dust is drawn.
    bool HasDust() const;
    void SetDust(bool drawn);

    /// Starts the change to the preset of that name, or to the default one if there is none.
    static void SetEnvironment(const std::string& name);
    const EnvConfig& CurrentEnvConfig() const { return mCurEnvConfig; }

    float DayFraction() const { return timeOfDay / dayLength; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    bool IsHdr() const;
    Engine::Routine RenderProbeSoon();

    void UpdateSun();
    void PaintGradients();
    void TintSunAndMoon();
    void AimLight();
    void RefreshLightingEachMinute();
    void PlaceSunAndMoon(float angle);
    void UpdatePlanet(float angle, bool open);
    void UpdateNightSky(bool open);
    void UpdateClouds(bool open);
    void FollowViewer(bool passthrough);
    void UpdateFog(bool tableTop) const;
    void UpdatePresetTransition();

    std::shared_ptr<Engine::Texture> mSkyGradient;
    std::shared_ptr<Engine::Material> mSunMaterial;
    std::shared_ptr<Engine::Material> mMoonMaterial;
    std::shared_ptr<Engine::Material> mCloudMaterial;
    std::shared_ptr<Engine::Material> mStarMaterial;
    std::shared_ptr<Engine::Material> mAuroraMaterial;
    std::shared_ptr<Engine::Material> mPlanetMaterial;
    Engine::Ref<Engine::ReflectionProbe> mRefProbe;
    Engine::Ref<Engine::ParticleRenderer> mDustRenderer;

    Engine::Color mUpperSky;
    Engine::Color mLowerSky;
    Engine::Color mAtmoSky;
    float mSunIntensity = 0;
    int32_t mLastMinute = std::numeric_limits<int32_t>::min();

    float mTargetRange = 64;
    float mFogOpaqueness = 0.5f;
    bool mFogEnabledStart = false;

    EnvConfig mCurEnvConfig;
    EnvConfig mNextEnvConfig;
    std::string mLastEnvName;
    float mChangeTime = 0;
};

} // namespace Brickvale
