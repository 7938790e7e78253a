#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/math/KeyCurve.h"
#include "engine/math/Vector.h"
#include "foundation/Curves.h"

#include <memory>

namespace Engine {
class Light;
class Material;
class Shader;
class Texture;
} // namespace Engine

namespace Brickvale {

/// A sky that keeps its own time: drifting clouds, a gradient sphere coloured by the hour, sun, moon and planet on an
/// orbit, a turning star dome, a light, the ambient light, the aurora's tint and the fog's colour. The older sibling of
/// `KVEnvironment`, for scenes that have no world clock. Main thread only.
class Sky final : public Engine::Component {
public:
    /// In-game minutes since noon, and minutes a real second.
    double time = 0;
    float timeMultiplier = 1;

    bool initDefaultGradients = true;

    /// The clouds' drift, across x and z.
    Engine::Vector2 windDir{1, 1};

    Engine::Ref<Engine::Node> clouds;
    Engine::Ref<Engine::Node> Sun;
    Engine::Ref<Engine::Node> Moon;
    Engine::Ref<Engine::Node> Planet;
    Engine::Ref<Engine::Node> Stars;
    Engine::Ref<Engine::Node> GradientSphere;
    Engine::Ref<Engine::Node> AuroraLayer1;
    Engine::Ref<Engine::Light> LightSource;

    /// The ambient colour from the atmosphere rather than from the light.
    bool useAtmosphereForAmbient = false;
    /// The global "_LightIntensity", which also scales the ambient light.
    float lightIntensity = 0.5f;
    /// The orbit's radius.
    float lightDistance = 100;
    /// The share of the orbit's height that goes up; the rest tilts sideways, by the sign of `hemisphereFactor`.
    float summerTimeRatio = 0.99f;
    float hemisphereFactor = -1;
    float hdrIntensityClamp = 1;
    /// Brightens the night keys of the light's gradient.
    float brightnessFactor = 1.5f;
    Engine::Color auroraDefaultColor{0, 0.7137255f, 0.5372549f, 1};
    /// The sun's position is rounded to 1 / this.
    float rotationPrecision = 1000;
    /// Frames between turns of the sun towards the sky's centre.
    int sunUpdateIntervall = 10;
    /// Over the day, from 0 at midnight to 1: the aurora's strength.
    Engine::KeyCurve mAuroraCurve = Engine::KeyCurve::Constant(1);
    std::shared_ptr<Engine::Shader> gradientTextureShader;

    /// Over the day, from 0 at midnight to 1.
    Engine::Gradient upperSky;
    Engine::Gradient lowerSky;
    Engine::Gradient atmosphere;
    Engine::Gradient lightGradient;

    /// What the last update worked out.
    Engine::Color lightColor;
    Engine::Color ambientColor;
    Engine::Color stars;
    Engine::Color rimColor;

    /// Hours, from noon on day 0 at 12.
    double HorizonTime() const { return mHorizonTime; }
    /// The hour of the day, 0 to 24.
    float Time24() const { return clock; }

    /// 8 rows from the ground up: three grey, two of the atmosphere, one of the lower and two of the upper sky.
    const std::shared_ptr<Engine::Texture>& SkyGradientTexture() const { return mSkyGradient; }
    /// 4 x 1 from the horizon up, for water to mirror.
    const std::shared_ptr<Engine::Texture>& WaterGradientTexture() const { return mWaterGradient; }

    /// Fills the four gradients with the sky's own day.
    void SetDefaultGradients();

    /// Kept for callers of the visibility range; the sky needs nothing.
    void Resize(float visibilityRange) const;

protected:
    void OnStart() override;
    void OnLateUpdate() override;

private:
    void Begin();
    void MoveClouds(float minutes);
    void PlaceBodies(float sunAngle);
    void TurnStars(float sunAngle) const;
    void PaintTextures(Engine::Color upper, Engine::Color lower, Engine::Color air);
    void TintMaterials(Engine::Color air, float starAlpha);
    void DriveLight(float sunAngle);

    bool mStarted = false;
    double mHorizonTime = 12;
    float clock = 12;
    Engine::Vector2 cloudDim;
    Engine::Vector3 cloudMove;
    std::shared_ptr<Engine::Texture> mSkyGradient;
    std::shared_ptr<Engine::Texture> mWaterGradient;
    std::shared_ptr<Engine::Material> mGradientMaterial;
    std::shared_ptr<Engine::Material> mStarMaterial;
    std::shared_ptr<Engine::Material> mMoonMaterial;
    std::shared_ptr<Engine::Material> mPlanetMaterial;
    std::shared_ptr<Engine::Material> mAuroraMaterial;
    KVCommon::Curve1D mStarCurve;
    KVCommon::Curve1D mSunCurve;
};

} // namespace Brickvale
