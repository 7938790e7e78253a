/*
 * Drives a whole day from one clock: sky colours, sun, moon, planet, stars, clouds, light, fog and
 * ambient colours. Begin makes the textures, materials and curves that the rest relies on, and
 * runs once, from OnStart or from the first OnLateUpdate if that comes earlier. OnLateUpdate then
 * advances the clock, reads the gradients by the fraction of the day and the curves by the hour,
 * and passes the results on. The bodies must be placed before DriveLight, which copies its
 * position and rotation from one of them.
 */
#include "presentation/Sky.h"

#include "engine/core/Time.h"
#include "engine/render/Drawable.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "foundation/ColorExt.h"
#include "foundation/KVMathHelper.h"

#include <cmath>

using namespace Engine;
namespace Colors = KVCommon::ColorExt;

namespace Brickvale {
namespace {

constexpr int kGradientRows = 8;
constexpr int kWaterColumns = 4;
constexpr float kCloudDimFactor = 0.125f;
constexpr float kMinutesPerHour = 60;
constexpr float kHoursPerDay = 24;
constexpr float kPlanetPhase = 0.9424779f;
/// The star dome follows the sun in steps of 1 / this degree.
constexpr float kStarSteps = 25;
constexpr float kDimRim = 0.8f;
constexpr Color kGround{0.5f, 0.5f, 0.5f, 1};
constexpr float kGroundShare = 0.6f;

const ShaderProperty kTintColor = "_TintColor";
const ShaderProperty kRimColor = "_RimColor";
const ShaderProperty kRimPower = "_RimPower";
const ShaderProperty kLightIntensity = "_LightIntensity";

std::shared_ptr<Material> SharedMaterial(const Node* node) {
    const Drawable* drawable = node ? node->GetComponent<Drawable>() : nullptr;
    return drawable ? drawable->GetMaterial() : nullptr;
}

/// The first drawable below `node`, leaving out its own.
std::shared_ptr<Material> FirstChildMaterial(const Node* node) {
    if (!node) {
        return nullptr;
    }
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        if (const auto* drawable = node->Child(i).GetComponentInChildren<Drawable>(Inactive::Include)) {
            return drawable->GetMaterial();
        }
    }
    return nullptr;
}

Gradient MakeGradient(std::initializer_list<Gradient::Key> keys) {
    return Gradient(keys);
}

/// A point of the orbit at `angle` radians.
Vector3 Orbit(float angle, float distance, float summerTimeRatio, float hemisphereFactor) {
    // The ratio tips the orbit: at 1 it stands upright in x and y, and less of it moves height
    // into z. At a quarter turn, distance 100, ratio 0.75 and hemisphere factor 1, the point is
    // (0, 75, 25).
    return {std::cos(angle) * distance, std::sin(angle) * distance * summerTimeRatio,
            std::sin(angle) * distance * hemisphereFactor * (1 - summerTimeRatio)};
}

} // namespace

void Sky::SetDefaultGradients() {
    // The keys are fractions of the day: 0.25 is six o'clock in the morning and 0.875 is nine in
    // the evening.
    upperSky = MakeGradient({{0.16666667f, Colors::kBlack},
                             {0.25f, Colors::kSlateGray},
                             {0.5f, Colors::kDarkBlue},
                             {0.875f, Colors::kDarkBlue},
                             {0.9166667f, Colors::kMidnightBlue},
                             {0.9791667f, Colors::kBlack},
                             {1, Colors::kBlack}});
    lowerSky = MakeGradient({{0.16666667f, Colors::kBlack},
                             {0.25f, Colors::kOrangeRed},
                             {0.30208334f, Colors::kKhaki},
                             {0.33333334f, Colors::kCornflowerBlue},
                             {0.7916667f, Colors::kCornflowerBlue},
                             {0.875f, Colors::kOrange},
                             {0.9375f, Colors::kDarkRed},
                             {0.9791667f, Colors::kBlack}});
    atmosphere = MakeGradient({{0.16666667f, Colors::kBlack},
                               {0.20833333f, Colors::kOrangeRed},
                               {0.28125f, Colors::kKhaki},
                               {0.33333334f, Colors::kLightBlue},
                               {0.7916667f, Colors::kLightBlue},
                               {0.875f, Colors::kGold},
                               {0.9375f, Colors::kIndianRed},
                               {0.9791667f, Colors::kBlack}});
    // The first and last keys of the light, at 4:00 and 23:30, share this colour, so that the
    // light matches on both sides of midnight. The factor is worked into the keys here, so a later
    // change of it needs this method again.
    const Color night = Colors::kDarkSlateGray * brightnessFactor;
    lightGradient = MakeGradient({{0.16666667f, night},
                                  {0.20833333f, Colors::kCoral},
                                  {0.25f, Colors::kKhaki},
                                  {0.33333334f, Colors::kWhite},
                                  {0.7916667f, Colors::kWhite},
                                  {0.875f, Colors::kGold},
                                  {0.9375f, Colors::kIndianRed},
                                  {0.9791667f, night}});
}

void Sky::Resize(float /*visibilityRange*/) const {}

void Sky::OnStart() {
    if (!mStarted) {
        Begin();
    }
}

void Sky::Begin() {
    mStarted = true;
    if (clouds) {
        const Vector3 scale = clouds->LocalScale();
        // An eighth of the clouds' scale is the length after which MoveClouds wraps their
        // position: a scale of 800 gives 100.
        cloudDim = Vector2(scale.x, scale.y) * kCloudDimFactor;
        cloudMove = clouds->LocalPosition();
    }
    if (initDefaultGradients) {
        SetDefaultGradients();
    }
    mSkyGradient = std::make_shared<Texture>(1, kGradientRows);
    mWaterGradient = std::make_shared<Texture>(kWaterColumns, 1);
    // The sphere's own material keeps its way of drawing; the shader and the texture are the sky's.
    Drawable* sphere = GradientSphere ? GradientSphere->GetComponent<Drawable>() : nullptr;
    // Without a sphere, or a material on it, a new material is made, as the lines below and
    // PaintTextures use it without a test.
    mGradientMaterial = sphere && sphere->GetMaterial() ? sphere->GetMaterial()->Copy() : std::make_shared<Material>();
    mGradientMaterial->shader = gradientTextureShader;
    mGradientMaterial->SetMainTexture(mSkyGradient);
    if (sphere) {
        sphere->SetMaterial(mGradientMaterial);
    }
    mStarMaterial = SharedMaterial(Stars);
    if (mStarMaterial) {
        // One place later in the queue, the stars are drawn over the sky sphere rather than hidden
        // by it.
        mStarMaterial->renderQueue = mGradientMaterial->renderQueue + 1;
    }
    mMoonMaterial = SharedMaterial(Moon);
    mPlanetMaterial = FirstChildMaterial(Planet);
    mAuroraMaterial = SharedMaterial(AuroraLayer1);

    // Pairs of hour and star opacity, which AddPoint takes the other way round. The stars are full
    // until 3:30, gone from 5:00 to 20:00 and full again at 23:30.
    for (const auto& [hour, value] : {std::pair(0.0f, 1.0f), {3.5f, 1}, {5, 0}, {20, 0}, {23.5f, 1}, {24, 1}}) {
        mStarCurve.AddPoint(value, hour);
    }
    // Pairs of hour and sun angle. The sine is positive between 0 at 6:00 and a half turn at
    // 22:00, which makes the day. The values at 0 and 24 lie exactly one turn apart, so the sun
    // does not jump at midnight.
    for (const auto& [hour, value] : {std::pair(0.0f, -0.75f * kPi),
                                      {4, -0.25f * kPi},
                                      {6, 0},
                                      {12, 0.33f * kPi},
                                      {18, 0.66f * kPi},
                                      {22, kPi},
                                      {24, 1.25f * kPi}}) {
        mSunCurve.AddPoint(value, hour);
    }
    mStarCurve.SetTangents();
    mSunCurve.SetTangents();
}

void Sky::OnLateUpdate() {
    if (!mStarted) {
        Begin();
    }
    const float minutes = Time::Delta() * timeMultiplier;
    time += minutes;
    // A time of 0 is noon, and the time counts in minutes: 90 gives 13.5. The hours run on past
    // 24, and the day is cut out of them below.
    mHorizonTime = time * (1 / static_cast<double>(kMinutesPerHour)) + 12;
    MoveClouds(minutes);

    // Also for a clock that runs backwards.
    const double day = std::fmod(mHorizonTime / kHoursPerDay, 1.0);
    // The remainder keeps the sign of the hours: -6 gives -0.25, which becomes 0.75, or 18:00.
    const auto t = static_cast<float>(day < 0 ? day + 1 : day);
    clock = kHoursPerDay * t;
    const Color upper = upperSky.Evaluate(t);
    const Color lower = lowerSky.Evaluate(t);
    const Color air = atmosphere.Evaluate(t);
    lightColor = lightGradient.Evaluate(t);
    ambientColor = useAtmosphereForAmbient ? air : lightColor;

    // A smooth curve can overshoot its points, so the opacity is held between 0 and 1.
    const float starAlpha = Clamp01(mStarCurve.GetPointOnCurve(clock));
    stars = {1, 1, 1, starAlpha};
    const float sunAngle = mSunCurve.GetPointOnCurve(clock);
    PlaceBodies(sunAngle);
    TurnStars(sunAngle);
    PaintTextures(upper, lower, air);
    TintMaterials(air, starAlpha);
    DriveLight(sunAngle);
    if (mAuroraMaterial) {
        mAuroraMaterial->SetColor(kTintColor, auroraDefaultColor * mAuroraCurve.Evaluate(t));
    }
    RenderSettings& settings = RenderSettings::Current();
    settings.fog.color = air;
    // The open sky lights the land as the global light intensity says; the ground gives back less.
    settings.ambientSky = (ambientColor * lightIntensity).WithAlpha(1);
    settings.ambientGround = (ambientColor * (lightIntensity * kGroundShare)).WithAlpha(1);
}

void Sky::MoveClouds(float minutes) {
    // A wrap length of 0 would make the remainders below undefined and lose the clouds' position.
    if (!clouds || cloudDim.x == 0 || cloudDim.y == 0) {
        return;
    }
    // The height is read afresh, so that a change made to it elsewhere survives; only x and z are
    // driven here.
    cloudMove.y = clouds->LocalPosition().y;
    // With a wrap length of 100, 99 plus 3 becomes 2. Against the wind's positive direction the
    // position wraps in the same way below zero.
    cloudMove.x = std::fmod(cloudMove.x + minutes * cloudDim.x * windDir.x, cloudDim.x);
    cloudMove.z = std::fmod(cloudMove.z + minutes * cloudDim.y * windDir.y, cloudDim.y);
    clouds->SetLocalPosition(cloudMove);
}

void Sky::PlaceBodies(float sunAngle) {
    const Vector3 centre = GetNode().Position();
    if (Sun) {
        const Vector3 orbit = Orbit(sunAngle, lightDistance, summerTimeRatio, hemisphereFactor);
        // Snaps the sun to a grid of 1 / rotationPrecision, so that it, and the light that follows
        // it, moves in small steps.
        Sun->SetLocalPosition(KVCommon::KVMathHelper::GetIntVector(orbit * rotationPrecision) / rotationPrecision);
        // The first test also keeps an interval of 0 away from the remainder. With 5, the sun
        // moves on each frame but turns only on every fifth.
        if (sunUpdateIntervall <= 1 || Time::FrameCount() % sunUpdateIntervall == 0) {
            Sun->LookAt(centre);
        }
    }
    if (Moon) {
        // Half a turn from the sun, the moon is up while the sun is down.
        Moon->SetLocalPosition(Orbit(sunAngle + kPi, lightDistance, summerTimeRatio, hemisphereFactor));
        Moon->LookAt(centre);
    }
    if (Planet) {
        const float angle = kPlanetPhase - sunAngle;
        // This is the orbit at the sun's angle less kPlanetPhase, but with z mirrored: the planet
        // trails the sun on a path that leans the other way.
        Planet->SetLocalPosition({std::cos(angle) * lightDistance, -std::sin(angle) * lightDistance * summerTimeRatio,
                                  std::sin(angle) * lightDistance * hemisphereFactor * (1 - summerTimeRatio)});
    }
}

void Sky::TurnStars(float sunAngle) const {
    if (Stars) {
        // Rounds to the nearest step: 10.03 degrees make 250.75 steps, rounded to 251, which is
        // 10.04 degrees.
        const float steps = Round(sunAngle * kRadiansToDegrees * kStarSteps);
        Stars->SetRotation(Quaternion::FromEuler(steps / kStarSteps + 180, -90, 0));
    }
}

void Sky::PaintTextures(Color upper, Color lower, Color air) {
    // From row 0 on: ground, air, lower sky, upper sky. The list must hold kGradientRows colours,
    // as a shorter one would leave default colours at its end.
    const Color rows[kGradientRows] = {kGround, kGround, kGround, air, air, lower, upper, upper};
    for (int row = 0; row < kGradientRows; ++row) {
        mSkyGradient->SetPixel(0, row, rows[row]);
    }
    mGradientMaterial->SetMainTexture(mSkyGradient);
    // Three of the four water pixels get an alpha of 0; only the first keeps that of the air.
    const auto clear = [](Color color) { return Color(color.r, color.g, color.b, 0); };
    mWaterGradient->SetPixel(3, 0, clear(upper));
    mWaterGradient->SetPixel(2, 0, clear(lower));
    mWaterGradient->SetPixel(1, 0, clear(lower));
    mWaterGradient->SetPixel(0, 0, air);
}

void Sky::TintMaterials(Color air, float starAlpha) {
    if (mStarMaterial) {
        mStarMaterial->SetColor(kTintColor, stars);
    }
    if (mMoonMaterial) {
        // Only the alpha follows the stars. The moon keeps its own colour, or takes white if its
        // material has no such property yet.
        Color tint = mMoonMaterial->Find(kTintColor) ? mMoonMaterial->GetColor(kTintColor) : Color::White();
        tint.a = starAlpha;
        mMoonMaterial->SetColor(kTintColor, tint);
    }
    ShaderGlobals().SetFloat(kLightIntensity, lightIntensity);

    const float brightness = Luminance(air);
    // Black stays black, rather than becoming undefined.
    rimColor = brightness < kDimRim && brightness > 0 ? air * (kDimRim / brightness) : air;
    if (mPlanetMaterial) {
        mPlanetMaterial->SetColor(kRimColor, rimColor);
        // The power runs from 0.5 by day to 1.5 when the stars are full.
        mPlanetMaterial->SetFloat(kRimPower, starAlpha + 0.5f);
    }
}

void Sky::DriveLight(float sunAngle) {
    if (!LightSource) {
        return;
    }
    LightSource->color = lightColor;
    // The sine is negative while the moon is up, hence the absolute value. Near the horizon the
    // intensity nears 0, so the change between sun and moon falls in the dimmest moment. With a
    // clamp of 1, full strength is reached at a sine of one third, about 19.5 degrees.
    LightSource->intensity = std::min(std::abs(3 * std::sin(sunAngle)), hdrIntensityClamp);
    // Height is measured from world zero. Without a sun the moon is taken, and with neither the
    // light stays where it is.
    const Node* body = Sun && Sun->Position().y > 0 ? Sun.Get() : Moon.Get();
    if (body) {
        LightSource->GetNode().SetPosition(body->Position());
        LightSource->GetNode().SetLocalRotation(body->LocalRotation());
    }
}

} // namespace Brickvale
