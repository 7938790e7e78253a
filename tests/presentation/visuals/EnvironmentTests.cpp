/*
 * Drives a day sky through chosen hours and reads back what it does to the light, the sky bodies,
 * the fog, the ambient colour and the lens; the last test covers pipeline quality. The fixture
 * sets up physics, a main camera and a sky whose own clock stands still, so a test sets an hour,
 * lets frames run and compares. Much of the outcome lands in the global render settings, so a
 * value needed after the hour changes has to be copied first.
 */
#include "content/scenes/DaySky.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "input/vr/VRManager.h"
#include "presentation/KVEnvironment.h"
#include "presentation/PostProcessingController.h"
#include "presentation/QualityWrapper.h"
#include "support/EngineTest.h"

using namespace Engine;
using namespace Brickvale;

namespace {

class Environment : public Testing::EngineTest {
protected:
    Physics& physics = app.AddDevice<Physics>();
    Camera& eye = root.AddChild("Eye").AddComponent<Camera>();
    KVEnvironment& sky = AddDaySky(root);
    const Fog& fog = RenderSettings::Current().fog;

    Environment() {
        eye.isMain = true;
        sky.playerCam = eye;
        // With the clock stopped, the hour a test sets stays put however many frames it runs. The
        // clock test sets its own scale.
        sky.timeScale = 0;
    }

    void SetHour(float hour) {
        // The sky's clock counts minutes since midnight, so 17 becomes 1020.
        sky.timeOfDay = hour * 60;
        Step(2);
    }

    Node& AddWall(Vector3 centre) {
        return root.AddChild("Wall", [&](Node& node) {
            node.SetPosition(centre);
            node.AddComponent<BoxCollider>();
        });
    }
};

TEST_F(Environment, TheLightFollowsWhicheverOfSunAndMoonIsUp) {
    sky.sunCurve = KeyCurve::Constant(0.5f);
    eye.GetNode().SetPosition({500, 80, -300});
    SetHour(12);
    EXPECT_NEAR(sky.SunIntensity(), 0.861f, 0.001f);
    EXPECT_FLOAT_EQ(sky.skyLight->intensity, 0.7f);
    // The light must shine along the line from the sun to the viewer. The eye stands well away
    // from the origin, so a light aimed at the origin is not simply taken for granted.
    EXPECT_LT(Angle(sky.skyLight->GetNode().Forward(), eye.GetNode().Position() - sky.sun->Position()), 0.1f);
    EXPECT_FALSE(sky.stars->IsActive() || sky.aurora->IsActive());
    // Held by value, because the settings are overwritten once midnight is shown.
    const Color dayAmbient = RenderSettings::Current().ambientSky;

    SetHour(0);
    EXPECT_NEAR(sky.stars->GetComponent<Drawable>()->GetMaterial()->MainColor().a, 0.707f, 0.001f);
    EXPECT_FLOAT_EQ(sky.skyLight->intensity, 0.2f);
    EXPECT_LT(Angle(sky.skyLight->GetNode().Forward(), eye.GetNode().Position() - sky.moon->Position()), 0.1f);
    EXPECT_TRUE(sky.stars->IsActive() && sky.aurora->IsActive());
    EXPECT_LT(RenderSettings::Current().ambientSky.g, dayAmbient.g / 2);

    // The curve is still a constant 0.5 here, so the zero at these two hours cannot come from the
    // curve.
    for (const float hour : {6.0f, 22.0f}) {
        SetHour(hour);
        EXPECT_NEAR(sky.SunIntensity(), 0, 1e-4f);
    }
}

TEST_F(Environment, ThePlanetShowsOnlyInTheAfternoonAndPassthroughEmptiesTheSky) {
    for (const auto& [hour, shows] : {std::pair(9.0f, false), {17.0f, true}, {23.0f, false}}) {
        SetHour(hour);
        EXPECT_EQ(sky.planet->IsActive(), shows) << hour;
    }
    VRManager::SetPTEnabled(true);
    // 17 is an hour at which the planet was just seen to show, so its absence below is due to
    // passthrough.
    SetHour(17);
    // The switch is static, so it is turned off before the checks. No frame runs in between, which
    // leaves the bodies as passthrough left them.
    VRManager::SetPTEnabled(false);
    for (const Node* body : {sky.sun, sky.moon, sky.clouds, sky.planet, sky.floor}) {
        EXPECT_FALSE(body->IsActive()) << body->name;
    }
}

TEST_F(Environment, ItsOwnClockWrapsAndPaintsTheGradient) {
    sky.skyUpper = {{0, Color::Red()}};
    sky.skyLower = {{0, Color::Blue()}};
    sky.timeOfDay = 1439;
    sky.timeScale = 2;
    // The scale is in sky minutes per second: 1439 + 2 * 1.1 = 1441.2, which wraps at 1440 to 1.2.
    StepSeconds(1.1f);
    EXPECT_NEAR(sky.timeOfDay, 1.2f, 0.05f);
    // Pure red above and pure blue below make the mix readable: this pixel takes 0.66 of the upper
    // colour and 0.33 of the lower, and the two shares add up to the alpha of 0.99.
    EXPECT_EQ(RenderSettings::Current().skybox->MainTexture()->Pixels()[9], ToColor32({0.66f, 0, 0.33f, 0.99f}));
    EXPECT_EQ(log.Count("Render Reflection Probe"), 1u);
}

TEST_F(Environment, FogFollowsRangeSkyAndWater) {
    sky.SetFog(144, 0.3f);
    SetHour(12);
    const Color air = sky.AtmoSky() * 0.5f + sky.skyLight->color * 0.5f;
    EXPECT_TRUE(fog.enabled);
    EXPECT_EQ(fog.color, air);
    // Squared exponential fog lets exp(-(density * distance)^2) through. Solved for 0.3 at
    // distance 144, the density is about 1.097 / 144 = 0.0076.
    EXPECT_FLOAT_EQ(fog.density, std::sqrt(-std::log(0.3f)) / 144);

    sky.modifier = KVEnvironment::FogModifier::Water;
    Step();
    EXPECT_EQ(fog.color, air * sky.waterFog);
    // Water ignores the 0.3 and lets 0.001 through at half the range, 72, which gives about 2.63 /
    // 72 = 0.0365.
    EXPECT_FLOAT_EQ(fog.density, std::sqrt(-std::log(0.001f)) / 72);
}

TEST_F(Environment, APresetTakesOverAfterItsTransitionWhichARepeatDoesNotRestart) {
    sky.environmentFX = {{.name = "Cave"}};
    KVEnvironment::SetEnvironment("Cave");
    StepSeconds(14.9f);
    EXPECT_EQ(sky.CurrentEnvConfig().name, "");
    // The transition lasts about 15 seconds, and 14.9 have passed. Had this second call restarted
    // it, the preset would not be in force 0.2 seconds later.
    KVEnvironment::SetEnvironment("Cave");
    StepSeconds(0.2f);
    EXPECT_EQ(sky.CurrentEnvConfig().name, "Cave");

    // A name that is not in the list is no error: after the same transition the unnamed
    // configuration is back.
    KVEnvironment::SetEnvironment("Unknown");
    StepSeconds(15.1f);
    EXPECT_EQ(sky.CurrentEnvConfig().name, "");
}

TEST_F(Environment, WithoutASkyboxItDisablesItself) {
    EXPECT_FALSE(root.AddChild("Bare").AddComponent<KVEnvironment>().IsEnabled());
    EXPECT_TRUE(log.Contains("No Skybox Material assigned. Disabling behaviour"));
}

TEST_F(Environment, TheFlareFadesWhileSomethingHidesTheSun) {
    const auto& flare = *sky.sun->GetComponent<LensFlare>();
    StepSeconds(2);
    EXPECT_NEAR(flare.intensity, sky.SunIntensity(), 0.01f);
    // Five units from the origin towards the sun, which puts the wall between the eye and the sun.
    AddWall(Normalized(sky.sun->Position()) * 5);
    StepSeconds(2);
    EXPECT_NEAR(flare.intensity, 0, 0.01f);
}

TEST_F(Environment, FocusFollowsWhatIsLookedAtAndExposureTheSun) {
    const auto profile = std::make_shared<PostProcessProfile>();
    // The assignment yields the profile's own member, so this reference shows what the controller
    // writes later.
    const auto& lens = profile->depthOfField = {.active = true};
    auto& controller = eye.GetNode().AddComponent<PostProcessingController>();
    controller.postFxProfile = profile;
    StepSeconds(0.2f);
    EXPECT_EQ(lens.focusDistance, 300);
    EXPECT_EQ(profile->colorAdjustments.postExposure, 0.5f);

    Node& wall = AddWall({0, 0, 2.5f});
    SetHour(0);
    // Two frames after the wall appears the focus is still far away, so it glides to its target
    // and does not jump.
    EXPECT_GT(lens.focusDistance, 100);
    StepSeconds(0.2f);
    // The box reaches half a unit from its centre, so its near face lies at 2.5 - 0.5 = 2.
    EXPECT_NEAR(lens.focusDistance, 2, 0.05f);
    EXPECT_EQ(lens.aperture, 5);
    EXPECT_EQ(profile->colorAdjustments.postExposure, 1);

    controller.useSphereCast = false;
    wall.SetPosition({0, 0, 1});
    StepSeconds(0.2f);
    EXPECT_NEAR(lens.aperture, 11, 0.1f);

    eye.GetNode().SetLocalScale(Vector3::One() * 4);
    wall.SetPosition({0, 0, 9});
    StepSeconds(0.2f);
    EXPECT_EQ(std::pair(lens.aperture, lens.focalLength), std::pair(1.0f, 56.0f));
}

TEST_F(Environment, QualityChangesACopyAndScalesShadowsFromTheirBase) {
    const auto original = RenderSettings::Current().pipeline;
    auto& quality = root.AddComponent<QualityWrapper>();
    quality.ChangeShadowFactor(2);
    quality.ChangeShadowFactor(2);
    quality.ChangeRenderScale(0.1f);
    // Two calls with factor 2 give twice the distance, not four times, as each starts from the
    // base value. Comparing with the original also shows that it was left alone: had it been
    // changed too, both sides would have grown.
    EXPECT_EQ(RenderSettings::Current().pipeline->shadowDistance, 2 * original->shadowDistance);
    EXPECT_FLOAT_EQ(quality.CurrentRenderScale(), 1.1f);

    // The flag is set inside the builder callback, before the node is handed back, and the wrapper
    // then has no pipeline to work on.
    auto& off = *root.AddChild("Off", [](Node& node) { node.AddComponent<QualityWrapper>().disabled = true; })
                     .GetComponent<QualityWrapper>();
    off.SetMSAA(4);
    EXPECT_EQ(off.CurrentMSAASampleCount(), -1);
    EXPECT_TRUE(log.Contains("[QualityWrapper](SetMSAA): Current Pipeline is null"));
}

} // namespace
