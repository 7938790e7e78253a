/*
 * Checks shadows and post-processing through what they do to simple pictures: a wall that darkens,
 * edges that turn grey, colours that shift. Two fixtures extend Stage, one with a light and a wall
 * for shadows, the other with a fresh post-processing profile. Each capture is a frame, which
 * matters for effects that carry something over from earlier frames, such as cached shadows,
 * motion blur and temporal anti-aliasing. Helpers like IsShaded and Centre capture too, so calling
 * them moves those effects on.
 */
#include "engine/render/Light.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Stage.h"

#include <algorithm>

using namespace Engine;
using namespace Testing;

namespace {

/// Pixels that are neither black nor white, in a scene that holds nothing else.
int CountGreys(const Image& picture, int firstColumn = 0, int lastColumn = 159) {
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        // Both columns are included, hence the 1. The default last column needs a picture at least
        // 160 pixels wide.
        const auto row = picture.Row(y).subspan(firstColumn, lastColumn - firstColumn + 1);
        count +=
            static_cast<int>(std::ranges::count_if(row, [](Color32 pixel) { return pixel.g > 20 && pixel.g < 235; }));
    }
    return count;
}

/// A wall 10 units ahead, lit from the left at 45 degrees: what hangs 2 units before it shades it 2 units further
/// right.
class Shadows : public Stage {
protected:
    Light& light = root.AddChild("Sun").AddComponent<Light>();
    MeshRenderer& wall = Add(UnitMeshes::Quad(), Material::Lit(Color::Gray()), {0, 0, 10}, 30);

    Shadows() {
        // Light that moves equally far right and ahead shifts a shadow by the depth between caster
        // and wall: from x = 0 at depth 8 to x = 2 at depth 10.
        light.GetNode().LookAt({1, 0, 1});
        light.shadows = LightShadows::Soft;
        // Parallel lines of sight keep the x of an object and of the wall behind it the same on
        // screen, so a caster does not cover its own shadow two units to the right.
        camera.orthographic = true;
    }

    // Draws a frame and compares the wall at height 0 with the same column at height 4, which the
    // low casters of these tests leave lit. The margin of 15 out of 255 keeps small differences
    // from counting as shade.
    bool IsShaded(float x) {
        const Image picture = Capture();
        return PixelAt(picture, {x, 0, 10}).r + 15 < PixelAt(picture, {x, 4, 10}).r;
    }
};

TEST_F(Shadows, FallBehindACasterUnlessAnythingSwitchesThemOff) {
    MeshRenderer& caster = Add(UnitMeshes::Quad(), Material::Lit(), {0, 0, 8});
    EXPECT_TRUE(IsShaded(2));
    EXPECT_FALSE(IsShaded(-2));

    // Changes one value, looks for the shadow, then restores the value and looks again. The second
    // look proves that the value was the cause, and it gives the next switch a shaded scene to
    // start from.
    const auto switchesOff = [this](auto& value, auto off) {
        const auto before = std::exchange(value, off);
        const bool shaded = IsShaded(2);
        value = before;
        return !shaded && IsShaded(2);
    };
    EXPECT_TRUE(switchesOff(light.shadows, LightShadows::None));
    EXPECT_TRUE(switchesOff(settings.shadows, false));
    // The wall is 10 units away, beyond a shadow distance of 9.
    EXPECT_TRUE(switchesOff(settings.pipeline->shadowDistance, 9.0f));
    EXPECT_TRUE(switchesOff(caster.shadowCasting, ShadowCasting::Off));
    EXPECT_TRUE(switchesOff(wall.receiveShadows, false));

    caster.shadowCasting = ShadowCasting::ShadowsOnly;
    EXPECT_TRUE(IsShaded(2));
    // Straight ahead the caster would stand before the wall. A colour equal to the lit wall shows
    // that the caster itself is not drawn, while its shadow remains.
    EXPECT_EQ(Centre(), PixelAt(Capture(), {0, 4, 10}));
}

TEST_F(Shadows, AreCastByWhatTheCameraDoesNotSee) {
    // Behind the camera, and off to the side by as much as the light takes its shadow across.
    Add(UnitMeshes::Quad(), Material::Lit(), {-13, 0, -5});
    EXPECT_TRUE(IsShaded(2));
    EXPECT_FALSE(IsShaded(-2));
}

TEST_F(Shadows, FollowSmallAndLargeCastersAndTheLightButAreNotRedrawnWithoutCause) {
    for (const float width : {1.0f, 20.0f}) {
        // The wide one reaches out of view, so that it counts as scenery.
        MeshRenderer& caster = Add(UnitMeshes::Quad(), Material::Lit(), {0.5f - width / 2, 0, 8});
        caster.GetNode().SetLocalScale({width, 1, 1});
        EXPECT_TRUE(IsShaded(2));
        // Nothing has changed since the capture inside IsShaded, so this frame must reuse the
        // shadows.
        Capture();
        EXPECT_EQ(renderer.Statistics().shadowTriangles, 0u);

        // The shadow's right edge moves from 2.5 to -0.5, which frees x = 2 and covers x = -1.
        caster.GetNode().SetPosition(caster.GetNode().Position() + Vector3::Left() * 3);
        EXPECT_FALSE(IsShaded(2));
        EXPECT_TRUE(IsShaded(-1));

        // The light now goes two units sideways for each unit of depth and shifts the shadow by 4,
        // so the caster at -3 shades x = 1.
        light.GetNode().LookAt({2, 0, 1});
        EXPECT_TRUE(IsShaded(1));
        light.GetNode().LookAt({1, 0, 1});
        caster.GetNode().DestroyNow();
        EXPECT_FALSE(IsShaded(-1));
    }
}

TEST_F(Shadows, OfHeavySceneryAreRenewedOverSeveralFramesWithoutAGap) {
    MeshBuilder heavy;
    for (int i = 0; i < 6000; ++i) {
        // Tiny quads far to the left add 12000 triangles to each mesh without shading a point that
        // is tested.
        heavy.AddQuad({-20, 0, 0}, {0.001f, 0, 0}, {0, 0.001f, 0});
    }
    const auto mesh = heavy.AddQuad({}, {0.3f, 0, 0}, {0, 0.3f, 0}).Build();
    Node* last = nullptr;
    for (const float x : {-4.0f, -3.0f, -2.0f, -1.0f, 0.0f}) {
        last = &Add(mesh, Material::Lit(), {x, 0, 8}).GetNode();
    }
    EXPECT_TRUE(IsShaded(2));
    const size_t everything = renderer.Statistics().shadowTriangles;

    // The shadow of this caster belongs at x = 5 from now on. The others stay, and the one at -1
    // has to shade x = 1 in each frame of the renewal.
    last->SetPosition({3, 0, 8});
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(IsShaded(1));
        // IsShaded has captured once, so this is the work of a single frame.
        EXPECT_LT(renderer.Statistics().shadowTriangles, everything / 2);
    }
    // This capture is the fourth frame after the move, and by then the renewal has to be complete.
    EXPECT_TRUE(IsShaded(5));
    EXPECT_FALSE(IsShaded(2));
}

class Effects : public Stage {
protected:
    // Refers to the profile that the settings own. Putting another profile into the settings would
    // leave this reference behind.
    PostProcessProfile& profile = *(settings.postProfile = std::make_shared<PostProcessProfile>());

    Effects() { camera.postProcessing = true; }
};

TEST_F(Effects, ThatAreOffCostNoPass) {
    AddQuad(Color::White(), {0, 0, 3});
    camera.allowHdr = true;
    Capture();
    // The quad is the one call, so neither HDR nor an empty profile may add a pass.
    EXPECT_EQ(renderer.Statistics().drawCalls, 1u);

    profile.bloom.active = true;
    camera.postProcessing = false;
    Capture();
    EXPECT_EQ(renderer.Statistics().drawCalls, 1u);
}

TEST_F(Effects, BloomSpreadsOnlyWhatIsBrighterThanWhite) {
    AddQuad({4, 0, 0}, {-1, 0, 3}, 0.6f);
    AddQuad(Color::Green(), {1, 0, 3}, 0.6f);
    profile.bloom.active = true;
    // The point lies 0.1 above the quad's edge. Without HDR the red of 4 is cut to 1 and is no
    // longer brighter than white, so nothing spreads.
    EXPECT_TRUE(IsColor(PixelAt(Capture(), {-1, 0.4f, 3}), Color::Black()));

    camera.allowHdr = true;
    const Image picture = Capture("bloom");
    EXPECT_GT(PixelAt(picture, {-1, 0.4f, 3}).r, 20);
    EXPECT_EQ(PixelAt(picture, {1, 0.4f, 3}).g, 0);
}

TEST_F(Effects, TheVignetteDarkensOnlyTheCorners) {
    camera.backgroundColor = Color::White();
    profile.vignette = {.active = true, .intensity = 0.5f};
    EXPECT_TRUE(IsColor(Centre(), Color::White()));
    EXPECT_TRUE(IsColor(Capture().At(0, 0), Color::Gray()));
}

TEST_F(Effects, ExposureCountsInStopsAndRecoversHdrColours) {
    AddQuad({1.2f, 0.4f, 0.2f}, {0, 0, 3});
    camera.allowHdr = true;
    profile.colorAdjustments = {.active = true, .postExposure = -2.2f};
    // Exposure works on linear light: 2^-2.2 there is a factor of 0.5 on the shown colour with a
    // gamma of 2.2. The red of 1.2 becomes 0.6; had it been cut to 1 first, it would be 0.5.
    EXPECT_TRUE(IsColor(Centre(), {0.6f, 0.2f, 0.1f}));
    profile.colorAdjustments.saturation = 0;
    // The grey is weighted from the shown colour: 0.299 * 0.6 + 0.587 * 0.2 + 0.114 * 0.1 = 0.308.
    EXPECT_TRUE(IsColor(Centre(), {0.308f, 0.308f, 0.308f}));
}

TEST_F(Effects, DepthOfFieldBlursWhatIsOutOfFocus) {
    AddQuad(Color::White(), {-0.4f, 0, 1}, 0.4f);
    // Twenty times as far away and twenty times as large as the near quad, so both look equally
    // big. The near one stays in the left half and this one in the right, where grey edge pixels
    // tell which is blurred.
    AddQuad(Color::White(), {8, 0, 20}, 8);
    profile.depthOfField = {.active = true, .focusDistance = 20, .aperture = 1, .focalLength = 150};
    const Image farFocus = Capture("focus");
    EXPECT_GT(CountGreys(farFocus, 0, 79), 80);

    profile.depthOfField.focusDistance = 1;
    const Image nearFocus = Capture();
    EXPECT_GT(CountGreys(nearFocus, 80, 159), 80);
    EXPECT_LT(CountGreys(nearFocus, 0, 79), CountGreys(farFocus, 0, 79));
}

TEST_F(Effects, MotionBlurSmearsOnlyWhileTheCameraMoves) {
    AddQuad(Color::White(), {0, 0, 3});
    profile.motionBlur.active = true;
    EXPECT_EQ(CountGreys(Capture()), 0);
    camera.GetNode().SetRotation(Quaternion::FromEuler(0, 6, 0));
    EXPECT_GT(CountGreys(Capture()), 200);
    // The camera has not moved since the previous capture, so the blur has to end after one frame.
    EXPECT_EQ(CountGreys(Capture()), 0);
}

TEST_F(Effects, EveryKindOfAntiAliasingBringsASlantedEdgeCloserToTheTruth) {
    AddQuad(Color::White(), {0, 0, 3}, 2).GetNode().SetRotation(Quaternion::FromEuler(0, 0, 12));
    camera.target = std::make_shared<RenderTarget>(1280, 960);
    camera.Render();
    // Eight times the resolution on each axis, scaled down, gives the smooth edge that each mode
    // is measured against.
    const Image truth = camera.target->ReadPixels().Resized(160, 120);
    camera.target = nullptr;
    const auto wrongPixels = [&] { return CountDifferences(Capture(), truth, 60); };
    const int jagged = wrongPixels();
    // Makes sure that the plain picture is wrong in enough places for a comparison to mean
    // something.
    ASSERT_GT(jagged, 100);

    for (const AntiAliasing mode :
         {AntiAliasing::FastApproximateAntialiasing, AntiAliasing::SubpixelMorphologicalAntiAliasing,
          AntiAliasing::TemporalAntiAliasing}) {
        camera.antiAliasing = mode;
        // Temporal anti-aliasing gathers its samples over several frames, so it needs some before
        // it is judged.
        for (int frame = 0; frame < 16; ++frame) {
            Capture();
        }
        EXPECT_LT(wrongPixels(), jagged / 2) << static_cast<int>(mode);
    }
    // Switched off so that the pipeline settings below are measured alone. Each of them assigns
    // the whole pipeline, which also puts the previous one's value back to its default.
    camera.antiAliasing = AntiAliasing::None;
    *settings.pipeline = {.msaaSamples = 4};
    EXPECT_LT(wrongPixels(), jagged / 2);
    *settings.pipeline = {.renderScale = 2};
    EXPECT_LT(wrongPixels(), jagged / 2);
    *settings.pipeline = {.renderScale = 0.25f};
    EXPECT_GT(wrongPixels(), jagged);
}

TEST_F(Effects, AnImageEffectGetsTheFinishedPicture) {
    camera.backgroundColor = Color::Red();
    Image seen;
    Texture blue(Image(1, 1, ToColor32(Color::Blue())));
    // Runs while a frame is drawn and holds references to seen and blue, so no frame may be drawn
    // with it once the test body has ended.
    camera.imageEffect = [&](RenderTarget& source, RenderTarget& destination) {
        seen = source.ReadPixels();
        Renderer::Blit(blue, destination);
    };
    EXPECT_TRUE(IsColor(Centre(), Color::Blue()));
    EXPECT_TRUE(IsColor(seen.At(0, 0), Color::Red()));
}

TEST_F(Effects, GlossMirrorsWhatTheProbeLastSaw) {
    settings.skybox = Material::Unlit(Color::Green());
    Add(UnitMeshes::Sphere(), Material::Lit(Color::Black()), {0, 0, 2}).GetMaterial()->SetFloat("_Gloss", 1);
    // The sky is green already, but gloss shows only what the probe has captured. The sphere's own
    // colour is black, so green below can come from nothing but the reflection.
    EXPECT_EQ(Centre().g, 0);
    root.AddChild("Probe").AddComponent<ReflectionProbe>().Render();
    EXPECT_GT(Centre().g, 8);
}

} // namespace
