/*
 * Runs the day cycle: the time of day gives a sun angle, whose sine drives the sky gradient, the
 * light, the sun and moon, the planet and the clouds' surroundings. OnCreate and OnStart gather
 * references and give the sky bodies materials of their own, which the updates then recolour each
 * frame. OnUpdate has a fixed order, because later steps read the sun intensity, sky colours and
 * light intensity stored by earlier ones. Table-top and passthrough modes hide parts of the sky.
 */
#include "presentation/KVEnvironment.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "input/vr/BoardManager.h"
#include "input/vr/VRManager.h"
#include "presentation/FireflyControl.h"
#include "presentation/SunPath.h"
#include "session/GameLogic.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr int kGradientRows = 12;
constexpr float kHoursPerDay = 24;

/// How much brighter things are drawn for a camera with high dynamic range.
constexpr float kHdrSunGain = 8;
constexpr float kHdrMoonGain = 2;
constexpr float kHdrAuroraGain = 4;

constexpr float kCloudBrightness = 1.5f;
constexpr float kPlanetDistance = 3000;
constexpr float kPlanetPhase = 0.3f * kPi;
constexpr float kPlanetFadeHeight = 800;
constexpr double kDaysPerPlanetTurn = 4;

/// Gives all renderers on and below the node one copy of the first one's material.
std::shared_ptr<Material> ShareOneCopy(const Node& node) {
    const std::vector<Drawable*> drawables = node.GetComponentsInChildren<Drawable>(Inactive::Include);
    // Throws std::out_of_range if there is no renderer on or below the node. Sharing the copy lets
    // one SetAlpha call change all the parts together.
    std::shared_ptr<Material> copy = drawables.at(0)->MakeMaterialPrivate();
    for (Drawable* drawable : drawables) {
        drawable->SetMaterial(copy);
    }
    return copy;
}

// Unlike ShareOneCopy, this touches only the first renderer found; it too throws if there is none.
std::shared_ptr<Material> PrivateMaterialOf(const Node& node) {
    return node.GetComponentsInChildren<Drawable>(Inactive::Include).at(0)->MakeMaterialPrivate();
}

void SetAlpha(Material& material, float alpha) {
    material.SetMainColor(material.MainColor().WithAlpha(alpha));
}

bool IsTableTop() {
    const GameLogic* hub = GameLogic::Instance();
    return hub && hub->IsTableTopMode();
}

} // namespace

void KVEnvironment::OnCreate() {
    mCurEnvConfig = mNextEnvConfig = defaultEnvironmentFX;
    mRefProbe = GetNode().GetComponentInChildren<ReflectionProbe>(Inactive::Include);
    // OnStart copies this material without testing it, so one has to be assigned.
    if (!skyboxMaterial) {
        Log::Error("No Skybox Material assigned. Disabling behaviour");
        SetEnabled(false);
    }
    mDustRenderer = dustParticles ? dustParticles->GetNode().GetComponent<ParticleRenderer>() : nullptr;
    mFogEnabledStart = RenderSettings::Current().fog.enabled;
}

void KVEnvironment::OnStart() {
    // One texel for each gradient row; PaintGradients fills them every frame.
    mSkyGradient = std::make_shared<Texture>(1, kGradientRows);
    skyboxMaterial = skyboxMaterial->Copy();
    skyboxMaterial->SetMainTexture(mSkyGradient);
    RenderSettings::Current().skybox = skyboxMaterial;

    mSunMaterial = PrivateMaterialOf(*sun);
    mMoonMaterial = PrivateMaterialOf(*moon);
    // Clouds may be missing. The sun, moon, stars, aurora and planet are used unchecked, so each
    // must be set and have a renderer.
    mCloudMaterial = clouds ? PrivateMaterialOf(*clouds) : nullptr;
    mStarMaterial = PrivateMaterialOf(*stars);
    mAuroraMaterial = ShareOneCopy(*aurora);
    mPlanetMaterial = ShareOneCopy(*planet);
    StartRoutine(RenderProbeSoon());
}

Routine KVEnvironment::RenderProbeSoon() {
    // By then the updates have set the sky and the light that the probe captures.
    co_await Seconds(1);
    if (mRefProbe) {
        mRefProbe->Render();
        Log::Info("Render Reflection Probe");
    }
}

void KVEnvironment::OnUpdate() {
    // The remainder wraps the clock and keeps the overshoot: with a dayLength of 1440, 1439.5 plus
    // 1 becomes 0.5.
    timeOfDay = std::fmod(timeOfDay + Time::Delta() * timeScale, dayLength);
    const bool tableTop = IsTableTop();
    const bool passthrough = VRManager::IsPTEnabled();
    const bool open = !tableTop && !passthrough;

    const float angle = SunAngleAt(DayFraction() * kHoursPerDay);
    // This is 1 at a quarter turn, 0 on the horizon and negative below it. It must be set before
    // the calls that follow, which read it.
    mSunIntensity = std::sin(angle);
    FireflyControl::isNight = mSunIntensity <= 0;
    UpdateSun();
    PlaceSunAndMoon(angle);
    // Comes after UpdateSun, since the planet's alpha depends on the light intensity set there.
    UpdatePlanet(angle, open);
    UpdateNightSky(open);
    UpdateClouds(open);
    UpdateFog(tableTop);
    RefreshLightingEachMinute();

    FollowViewer(passthrough);
    sun->SetActive(!passthrough);
    moon->SetActive(!passthrough);
    floor->SetActive(tableTop && !passthrough);
    UpdatePresetTransition();
}

void KVEnvironment::SetShadows(bool cast) const {
    skyLight->shadows = cast ? LightShadows::Soft : LightShadows::None;
}

bool KVEnvironment::IsHdr() const {
    return playerCam && playerCam->allowHdr;
}

void KVEnvironment::UpdateSun() {
    const float fraction = std::fmod(DayFraction(), 1.0f);
    skyLight->color = skyLightColor.Evaluate(DayFraction());
    mUpperSky = skyUpper.Evaluate(fraction);
    mLowerSky = skyLower.Evaluate(fraction);
    mAtmoSky = skyAtmosphere.Evaluate(fraction);
    // These three read the light and sky colours set above, so they come last.
    PaintGradients();
    TintSunAndMoon();
    AimLight();
}

void KVEnvironment::PaintGradients() {
    const Color high = mUpperSky * 0.66f + mLowerSky * 0.33f;
    const Color middle = mUpperSky * 0.33f + mLowerSky * 0.66f;
    const Color low = mLowerSky * 0.33f + mAtmoSky * 0.66f;
    // Rows 0 to 3 are fixed greys, rows 4 and 5 the plain atmosphere, and rows 6 to 10 blend
    // through the lower sky to the upper, which row 11 repeats at 80 per cent.
    const Color rows[kGradientRows] = {{0.165f, 0.165f, 0.165f, 0.33f},
                                       {0.25f, 0.25f, 0.25f, 0.5f},
                                       {0.33f, 0.33f, 0.33f, 0.66f},
                                       Color::Gray(),
                                       mAtmoSky,
                                       mAtmoSky,
                                       low,
                                       mLowerSky,
                                       middle,
                                       high,
                                       mUpperSky,
                                       mUpperSky * 0.8f};
    for (int row = 0; row < kGradientRows; ++row) {
        mSkyGradient->SetPixel(0, row, rows[row]);
    }
    if (waterGradientTexture) {
        // Writes four texels along x in row 0, so the texture must be at least four wide.
        for (int x = 0; const Color color : {low, mLowerSky, high, mUpperSky}) {
            waterGradientTexture->SetPixel(x++, 0, color);
        }
    }
}

void KVEnvironment::TintSunAndMoon() {
    const Color sunColor = skyLight->color * ((IsHdr() ? kHdrSunGain : 1) * Clamp01(mSunIntensity));
    // The tiny exponent lifts a faint alpha close to 1, so 0.1 becomes about 0.98, while 0 stays
    // 0. The maximum keeps alphas above 1, which the power would pull down towards 1.
    mSunMaterial->SetMainColor(sunColor.WithAlpha(std::max(sunColor.a, std::pow(sunColor.a, 0.01f))));
    SetAlpha(*mMoonMaterial, (IsHdr() ? kHdrMoonGain : 1) * Clamp01(MoonIntensity()));
}

void KVEnvironment::AimLight() {
    const bool day = mSunIntensity > 0;
    // One light serves day and night, taking its pose from the body that is up. The absolute value
    // lets both use the same curve: -0.5 reads it at 0.5, but is scaled by maxMoon instead of
    // maxSun.
    const Node& source = day ? *sun : *moon;
    skyLight->intensity = sunCurve.Evaluate(Clamp01(std::abs(mSunIntensity))) * (day ? maxSun : maxMoon);
    skyLight->GetNode().SetLocalPosition(source.LocalPosition());
    skyLight->GetNode().SetLocalRotation(source.LocalRotation());
}

void KVEnvironment::RefreshLightingEachMinute() {
    // Truncating limits the costly refresh to one for each whole unit of time: 61.2 and 61.9 both
    // give 61, and 62 triggers the next.
    const int32_t minute = TruncateToInt(timeOfDay);
    if (std::exchange(mLastMinute, minute) == minute) {
        return;
    }
    if (mRefProbe && mRefProbe->GetNode().IsActiveInTree()) {
        mRefProbe->Render();
    }
    if (updateGI) {
        RenderSettings::Current().UpdateEnvironmentLighting();
    }
}

void KVEnvironment::PlaceSunAndMoon(float angle) {
    // The ratio trades height for sideways tilt. With a ratio of 0.75, a hemisphereFactor of 1 and
    // the sun at its highest, the offset is (0, 0.75, -0.25) times sunDistance; with a ratio of 1
    // there is no tilt.
    const float sideways = -hemisphereFactor * (1 - summerTimeRatio);
    const Vector3 offset =
        Vector3(std::cos(angle), summerTimeRatio * mSunIntensity, sideways * mSunIntensity) * sunDistance;
    const auto place = [this](Node& body, Vector3 away) {
        body.SetPose(GetNode().Position() + away, Quaternion::LookRotation(-away));
        // Scaling with the distance keeps the apparent size the same when sunDistance changes.
        body.SetLocalScale(Vector3::One() * (sunScale * sunDistance));
    };
    place(*sun, offset);
    // The moon is always directly opposite the sun, so one rises as the other sets.
    place(*moon, -offset);
}

void KVEnvironment::UpdatePlanet(float angle, bool open) {
    // The planet trails the sun by 54 degrees: with the sun at 90 degrees it stands at 36. Its
    // tilt along z has the opposite sign to the sun's.
    const float phase = kPlanetPhase - angle;
    const float rise = -std::sin(phase);
    const Vector3 direction(std::cos(phase), summerTimeRatio * rise, (1 - summerTimeRatio) * hemisphereFactor * rise);
    planet->SetLocalPosition(direction * kPlanetDistance);

    // Fades in over the first 800 units of height, so at 400 the factor is 0.5; below the horizon
    // it is 0.
    const float height = Clamp01(planet->LocalPosition().y / kPlanetFadeHeight);
    const float alpha = std::pow(Clamp01(skyLight->intensity), 0.8f) * height;
    SetAlpha(*mPlanetMaterial, alpha);
    // The light also has intensity from the moon, so the sun's sign is needed to hide the planet
    // at night.
    planet->SetActive(open && alpha * mSunIntensity > 0);

    // Five days leave a remainder of one, a quarter turn or 90 degrees. The turn goes to the first
    // child, so the planet node needs one.
    const double turn = std::fmod(worldTime / dayLength, kDaysPerPlanetTurn) / kDaysPerPlanetTurn;
    planet->Child(0).SetLocalRotation(Quaternion::FromEuler(0, static_cast<float>(turn * 360), 0));
}

void KVEnvironment::UpdateNightSky(bool open) {
    stars->SetPose(GetNode().Position(), Quaternion::FromEuler(0, 0, DayFraction() * 360));
    SetAlpha(*mStarMaterial, StarsIntensity());
    SetAlpha(*mAuroraMaterial, auroraCurve.Evaluate(std::fmod(DayFraction(), 1.0f)) * (IsHdr() ? kHdrAuroraGain : 1));
    stars->SetActive(open && StarsIntensity() > 0);
    // Read back after the line above, so the aurora shows only with the stars, whatever its own
    // curve gives.
    aurora->SetActive(stars->IsActive());
}

void KVEnvironment::UpdateClouds(bool open) {
    static const ShaderProperty kCloudColor = "_MainColor";
    if (clouds) {
        // Alpha is set after the brightening, so the clouds stay at 1.
        mCloudMaterial->SetColor(kCloudColor, (mAtmoSky * kCloudBrightness).WithAlpha(1));
        clouds->SetActive(open);
    }
}

void KVEnvironment::FollowViewer(bool passthrough) {
    // Only passthrough centres the node on the board. Otherwise, or without a terrain target, it
    // follows the player's camera, and with neither it stays where it is.
    const BoardManager* board = passthrough ? BoardManager::Instance() : nullptr;
    if (board && board->terrainTarget) {
        GetNode().SetPosition(board->terrainTarget->Position());
    } else if (playerCam) {
        GetNode().SetPosition(playerCam->GetNode().Position());
    }
}

} // namespace Brickvale
