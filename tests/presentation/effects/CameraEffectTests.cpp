/*
 * Draws small scenes with one camera effect at a time and reads back pixels, triangle counts or
 * settings. Several effects change shared state, such as the render settings, lights or the camera
 * itself, just for their own camera's drawing. Those tests therefore look at two moments: while
 * the camera draws, through a BeforeRender handler or the picture, and after the capture, when the
 * old values must be back.
 */
#include "engine/render/Light.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shader.h"
#include "engine/render/Stage.h"
#include "foundation/ColorExt.h"
#include "presentation/BloomComponent.h"
#include "presentation/DepthSnapShot.h"
#include "presentation/FogOverride.h"
#include "presentation/NoShadowCam.h"
#include "presentation/ScreenFade.h"
#include "presentation/ShadowToggler.h"

using namespace Engine;
using namespace Brickvale;
using namespace Testing;

namespace {

/// A light grey square in the middle of a black view.
class Bloom : public Stage {
protected:
    static constexpr float kGrey = 0.8f;

    BloomComponent& bloom = camera.GetNode().AddComponent<BloomComponent>();

    // Color::Gray() is 0.5, so the factor of 1.6 makes the square 0.8 bright, above a threshold of
    // 0.5 and below one of 1.
    Bloom() { AddQuad(Color::Gray() * (2 * kGrey), {0, 0, 10}, 3); }

    struct Glow {
        int inside;
        int beside;
    };

    /// The square's own brightness, and that of a pixel a little beside it, which only the glow lights.
    Glow Measure() {
        const Image picture = Capture("bloom");
        EXPECT_TRUE(IsColor(picture.At(2, 2), Color::Black()));
        // The square reaches 1.5 to each side, so 1.8 lies just outside it.
        return {PixelAt(picture, {0, 0, 10}).g, PixelAt(picture, {1.8f, 0, 10}).g};
    }
};

TEST_F(Bloom, SpreadsEachPassOfTheBlurByTheThresholdAndTheIntensity) {
    struct Case {
        int pass;
        int passes;
        float threshold;
        float intensity;
        float spread;
    };
    // The cases agree with a base of 0.25 that the first pass divides by (1 - threshold) and the
    // last multiplies by the intensity. Pass 0 of 2 gives 0.25 / 0.5 = 0.5, pass 1 gives 0.25 *
    // 1.25 = 5/16, and a single pass does both: 0.25 * 2 / 0.5 = 1. A threshold of 1 gives 0
    // instead of a division by zero.
    const Case cases[] = {
        {0, 2, 0.5f, 1.25f, 0.5f}, {1, 2, 0.5f, 1.25f, 5 / 16.0f}, {0, 1, 0.5f, 2, 1},
        {0, 3, 0, 1, 0.25f},       {2, 3, 0.8f, 2, 0.5f},          {0, 2, 1, 1.25f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(BloomComponent::BlurSpread(c.pass, c.passes, c.threshold, c.intensity), c.spread)
            << c.pass << " of " << c.passes << " at " << c.threshold;
    }
}

TEST_F(Bloom, AddsWhatLiesAboveTheThresholdAndBlursItIntoTheSurroundings) {
    const int plain = RoundToInt(kGrey * 255);
    const Glow blurred = Measure();
    EXPECT_GT(blurred.inside, plain + 10);
    EXPECT_GT(blurred.beside, 5);

    // Without blur the bright part is still added to the square itself, but less light reaches its
    // surroundings.
    bloom.BlurPasses = 0;
    const Glow sharp = Measure();
    EXPECT_GT(sharp.inside, plain + 10);
    EXPECT_LT(sharp.beside, blurred.beside);

    bloom.BlurPasses = 2;
    bloom.bloomThreshold = 1;
    EXPECT_EQ(Measure().inside, plain);
    // Back to a threshold that lets the glow through, so that only the disabling can explain the
    // plain picture.
    bloom.bloomThreshold = 0.5f;
    bloom.SetEnabled(false);
    const Glow none = Measure();
    EXPECT_EQ(none.inside, plain);
    EXPECT_EQ(none.beside, 0);
}

TEST_F(Stage, FogOverrideGivesOnlyItsOwnCameraItsDistancesAndTint) {
    settings.fog = {.enabled = true, .mode = FogMode::Linear, .color = Color::White(), .start = 0, .end = 1000};
    AddQuad(Color::Black(), {0, 0, 55}, 200);
    camera.GetNode().AddComponent<FogOverride>();
    Camera& other = root.AddChild("Other").AddComponent<Camera>();
    // A target of its own lets this camera's picture be checked apart from the main one.
    other.target = std::make_shared<RenderTarget>(16, 16);

    // Halfway between 10 and 100: half the black of the wall, half the aquamarine of the fog.
    EXPECT_TRUE(IsColor(Centre(), KVCommon::ColorExt::kAquamarine * 0.5f, 0.03f));
    // The shared fog runs from 0 to 1000, so at 55 it covers 5.5 percent of the black wall with
    // white.
    EXPECT_TRUE(IsColor(other.target->ReadPixels().At(8, 8), Color::White() * 0.055f, 0.03f));
    EXPECT_EQ(settings.fog.end, 1000);
    EXPECT_EQ(settings.fog.color, Color::White());
}

/// Notes what the settings and a light are while the camera draws.
class DuringDrawing : public Stage {
protected:
    Light& light = root.AddChild("Sun").AddComponent<Light>();
    // These starting values differ from what the tests expect to note at some point, so a handler
    // that never ran would be noticed.
    bool shadows = true;
    float lodBias = 0;
    LightShadows lightShadows = LightShadows::Soft;

    // Call it after adding the effect, so that this handler is subscribed later than one the
    // effect adds on creation and notes the changed values.
    void Watch() {
        camera.BeforeRender.Subscribe(camera, [this] {
            shadows = settings.shadows;
            lodBias = settings.lodBias;
            lightShadows = light.shadows;
        });
    }
};

TEST_F(DuringDrawing, NoShadowCamDropsShadowsAndScalesDetailForItsCameraOnly) {
    camera.GetNode().AddComponent<NoShadowCam>();
    Watch();
    settings.lodBias = 2;
    // With a bias of 2, drawing must see 2, 1 and 6, and the setting must read 2 again after each
    // capture.
    for (const auto& [disable, factor] : {std::pair(false, 1.0f), {true, 0.5f}, {false, 3.0f}}) {
        NoShadowCam::disableShadows = disable;
        NoShadowCam::LodBiasFactor = factor;
        Capture();
        EXPECT_EQ(shadows, !disable);
        EXPECT_FLOAT_EQ(lodBias, 2 * factor);
        EXPECT_TRUE(settings.shadows);
        EXPECT_FLOAT_EQ(settings.lodBias, 2);
    }
    // These are static and outlive the test, so they are put back for the tests that follow.
    NoShadowCam::disableShadows = false;
    NoShadowCam::LodBiasFactor = 1;
}

TEST_F(DuringDrawing, ShadowTogglerSwitchesItsLightsOffAndBackToTheirListsKind) {
    // Hard at first although it goes into the soft list: after drawing, the light takes the kind
    // of its list and not the one it had before.
    light.shadows = LightShadows::Hard;
    auto& toggler = camera.GetNode().AddComponent<ShadowToggler>();
    toggler.SoftLights = {light};
    Watch();
    Capture();
    EXPECT_EQ(lightShadows, LightShadows::None);
    EXPECT_EQ(light.shadows, LightShadows::Soft);

    toggler.SoftLights.clear();
    toggler.HardLights = {light};
    Capture();
    EXPECT_EQ(light.shadows, LightShadows::Hard);
}

TEST_F(Stage, DepthSnapShotDrawsTheDepthOnceAtStartAndLetsItGo) {
    AddQuad(Color::Red(), {0, 0, 5}, 2);
    Camera& depthCamera = root.AddChild("DepthCamera").AddComponent<Camera>();
    // Disabled, so that it draws only when the snapshot asks it to.
    depthCamera.SetEnabled(false);
    depthCamera.orthographic = true;
    depthCamera.farClip = 10;
    auto& snapshot = root.AddChild("Snap").AddComponent<DepthSnapShot>();
    snapshot.depthMapCam = depthCamera;
    snapshot.shadowMapSize = 32;
    Step();
    ASSERT_TRUE(snapshot.depthMap);
    const Image depth = snapshot.depthMap->ReadPixels();
    const Color32 middle = depth.At(16, 16);
    // Depth is written as grey. The square lies at 5 of a far distance of 10, so its value is well
    // away from both ends, and the corner, where nothing is drawn, stays black.
    EXPECT_EQ(middle.r, middle.b);
    EXPECT_GT(middle.r, 5);
    EXPECT_LT(middle.r, 250);
    EXPECT_TRUE(IsColor(depth.At(0, 0), Color::Black()));

    // The first step has already taken the snapshot; this call releases the map and detaches it
    // from the camera.
    snapshot.DoSnap();
    EXPECT_FALSE(snapshot.depthMap);
    EXPECT_FALSE(depthCamera.target);
}

TEST_F(Stage, AScreenFadeThatHidesTheViewWholeLeavesItUndrawnAndThenGivesItBack) {
    AddQuad(Color::Red(), {0, 0, 5}, 2);
    auto& fade = camera.GetNode().AddComponent<ScreenFade>();
    // Switched on so that the check below can tell whether the fade gives it back.
    camera.postProcessing = true;
    Step();

    fade.SetExplicitFade(1);
    const Image dark = Capture();
    EXPECT_EQ(renderer.Statistics().triangles, 2u) << "only the fade's own quad";
    EXPECT_TRUE(IsColor(dark.At(80, 60), fade.fadeColor.WithAlpha(1)));
    EXPECT_EQ(camera.cullingMask, kAllLayers);
    EXPECT_EQ(camera.clearMode, ClearMode::Sky);
    EXPECT_TRUE(camera.postProcessing);
    EXPECT_TRUE(camera.sceneEffects);

    fade.SetExplicitFade(0.5f);
    const Image dim = Capture();
    // Two triangles for the red square, which is drawn again, and two for the fade over it.
    EXPECT_EQ(renderer.Statistics().triangles, 4u);
    EXPECT_GT(dim.At(80, 60).r, 100);
}

} // namespace
