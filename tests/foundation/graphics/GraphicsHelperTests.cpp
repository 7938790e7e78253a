/*
 * Checks graphics helpers mostly against results worked out by hand: fades, ray casts, picture
 * sampling, display modes, float packing, normal maps and screenshots. Tests that need a scene
 * share a fixture that places quads under its root, while the others call the helpers directly.
 * The ray grid is also compared with its own brute-force cast over a scene drawn from a fixed
 * seed, so a failure repeats.
 */
#include "engine/formats/Image.h"
#include "engine/math/SeededRandom.h"
#include "engine/render/AlphaGroup.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTarget.h"
#include "foundation/graphics/CanvasGroupFader.h"
#include "foundation/graphics/KVCommonEngine.h"
#include "foundation/graphics/PictureHelpers.h"
#include "foundation/graphics/RayGrid3D.h"
#include "support/EngineTest.h"
#include "support/TemporaryFolder.h"
#include "support/render/RenderTest.h"

#include <gmock/gmock.h>

namespace KVCommon {
namespace {

using namespace Engine;

class GraphicsHelpers : public Testing::EngineTest {
protected:
    // Gives back the renderer so that a test can put it in a grid's `meshes` or change its
    // material. The mesh is one unit wide, so `size` is also the side length in world units.
    MeshRenderer& AddQuad(Vector3 position, Quaternion rotation = {}, float size = 1) {
        Node& node = root.AddChild("Quad");
        node.SetPose(position, rotation);
        node.SetLocalScale(Vector3::One() * size);
        return node.AddComponent<MeshRenderer>(UnitMeshes::Quad(), Material::Unlit());
    }
};

TEST_F(GraphicsHelpers, AFadeTurnsBackMidWayAndDropsItsCallback) {
    // A frame is a quarter of the fade time, so a whole fade takes four steps. Both times are
    // exact binary fractions, which lets `alpha` be compared with 0.5 without a tolerance.
    frameSeconds = 0.0625f;
    Node& panel = root.AddChild("Panel");
    const AlphaGroup& group = panel.AddComponent<AlphaGroup>();
    auto& fader = panel.AddComponent<CanvasGroupFader>();
    fader.fadeTime = 0.25f;
    Step();
    EXPECT_FALSE(panel.IsActive());

    std::string finished;
    fader.FadeIn([&] { finished += "in "; });
    Step(4);
    EXPECT_EQ(finished, "in ");
    fader.FadeOut([&] { finished += "dropped "; });
    Step(2);
    EXPECT_EQ(group.alpha, 0.5f);
    // The fade out is half done, so turning back takes two steps, and the fade out started by the
    // callback takes four more: six in all. "dropped" must not appear, because the new fade
    // replaces the old callback.
    fader.FadeIn([&] { fader.FadeOut([&] { finished += "out"; }); });
    Step(6);
    EXPECT_EQ(finished, "in out");
    EXPECT_FALSE(panel.IsActive() || fader.IsInFade());
}

TEST_F(GraphicsHelpers, TheGridHitsWheneverTheBruteForceCastDoes) {
    SeededRandom random(3);
    RayGrid3D grid(4);
    for (int quad = 0; quad < 60; ++quad) {
        grid.meshes.emplace_back(
            AddQuad(random.InsideUnitSphere() * 30, Quaternion::LookRotation(random.OnUnitSphere()), 9));
    }
    // One large quad square across the middle gives many rays something to hit, whatever the
    // random ones do.
    grid.meshes.emplace_back(AddQuad({0, 0, 8}, {}, 20));
    grid.Build();

    int hits = 0;
    for (int cast = 0; cast < 2000; ++cast) {
        // Rays start up to 80 units out, often beyond the quads, and aim at a point within 40 of
        // the centre, so some enter the grid from outside and some miss it.
        const Vector3 origin = random.InsideUnitSphere() * 80;
        const Ray ray(origin, random.InsideUnitSphere() * 40 - origin);
        const bool isHit = grid.RaycastBrute(ray, false).has_value();
        ASSERT_EQ(grid.Raycast(ray, false).has_value(), isHit) << cast;
        hits += isHit;
    }
    // Agreement would prove little if nearly all rays missed.
    EXPECT_GT(hits, 300);
    // A ray without a direction must end as a miss.
    EXPECT_FALSE(grid.Raycast(Ray({1, 1, 1}, {}), false));
}

TEST_F(GraphicsHelpers, ARebuiltGridForgetsItsOldExtentAndSeesThroughClearTexels) {
    RayGrid3D grid(9);
    EXPECT_TRUE(log.Contains("ERROR : Split Depth : 9 needs to be within 1 and 8"));
    // The first build reaches far to the left. If the second kept that extent, the minimum below
    // would have an x of about -900.5 instead of 0.
    grid.meshes = {AddQuad({-900, 0, 0})};
    grid.Build();

    Image halfClear(2, 1, {255, 255, 255, 255});
    // Only the right half of the nearer quad is clear. The quad spans x from 0 to 1, so a ray at
    // 0.2 meets the opaque texel and one at 0.8 the clear one.
    halfClear.At(1, 0).a = 0;
    grid.meshes = {AddQuad({0.5f, 0.5f, 2}), AddQuad({0.5f, 0.5f, 5})};
    grid.meshes[0]->GetMaterial()->SetMainTexture(std::make_shared<Texture>(halfClear));
    grid.Build();

    EXPECT_EQ(grid.Bounds().min, Vector3(0, 0, 2));
    // Hashing a position and turning it back gives the corner of its cell, here each coordinate
    // rounded down.
    EXPECT_EQ(grid.GetPos(grid.HashPos({1.5f, 0.5f, 5.5f})), Vector3(1, 0, 5));
    EXPECT_EQ(grid.Raycast(Ray({0.2f, 0.4f, 0}, Vector3::Forward()), true)->t, 2);
    // With the flag set, the ray passes the clear texel at 2 and stops at the quad behind it.
    // Without the flag, the same ray stops at 2.
    EXPECT_EQ(grid.Raycast(Ray({0.8f, 0.4f, 0}, Vector3::Forward()), true)->t, 5);
    EXPECT_EQ(grid.Raycast(Ray({0.8f, 0.4f, 0}, Vector3::Forward()), false)->t, 2);
}

TEST(MatSimple, StaysInItsRowAtTheRightEdge) {
    const MatSimple picture{2, 2, {Color::Red(), Color::Green(), Color::Blue(), Color::White()}};
    // Coordinates are fractions of the picture. An x of 1 scales to column 2, which must be held
    // to column 1: otherwise index 2 would give blue from the next row.
    EXPECT_EQ(picture.GetPixel(1, 0), Color::Green());
    EXPECT_EQ(picture.GetPixel(-5, 0.5f), Color::Blue());
    EXPECT_EQ(picture.GetPixel(1, 1), Color::White());
}

TEST(KVCommonEngine, OffersSevenResolutionsAtTheRateOfTheWidestModes) {
    const std::vector<DisplayMode> modes = {{1280, 720, 75}, {1920, 1080, 60}, {1920, 1080, 144}};
    const std::vector<DisplayMode> offered = KVCommonEngine::GetResolutions({1920, 1080}, modes);
    ASSERT_EQ(offered.size(), 7u);
    // The size matches 83% of the screen with fractions dropped: 1593.6 by 896.4. The only listed
    // mode that fits within it is 1280 by 720, and 75 is that mode's rate.
    EXPECT_EQ(std::tuple(offered[1].width, offered[1].height, offered[1].refreshRate), std::tuple(1593, 896, 75));
}

TEST(KVCommonEngine, FloatsSurviveFourChannels) {
    using namespace KVCommonEngine;
    // Going through `Color32` rounds each channel to eight bits, so the value survives only if the
    // channels share its digits between them.
    EXPECT_NEAR(DecodeFloatRGBA(ToColor(ToColor32(EncodeFloatRGBA(0.123456f)))), 0.123456f, 1e-6f);
    for (const float value : {-250.0f, 0.0f, 499.0f}) {
        EXPECT_NEAR(DecodeFloatRGBA2(EncodeFloatRGBA2(value)), value, 0.001f);
    }
}

TEST(PictureHelpers, NormalsLeanAwayFromRisingGround) {
    Image heights(3, 2, {0, 0, 0, 255});
    heights.At(2, 0) = heights.At(2, 1) = {255, 255, 255, 255};
    const Image normals = KVCommonHelper::ConvertToNormalMap(Texture(heights), 0.01f)->ToImage();
    EXPECT_EQ(normals.At(0, 0), (Color32{128, 128, 255, 255}));
    // The ground rises to the right, so the normal leans left by 45 degrees: (-0.707, 0, 0.707).
    // Mapped from -1..1 to 0..255, that gives 37, 128 and 218.
    EXPECT_EQ(normals.At(1, 0), (Color32{37, 128, 218, 255}));
}

TEST_F(GraphicsHelpers, PicturesAreReadBackAndSaved) {
    Testing::AddOffscreenRenderer(app, 32, 16);
    Camera& camera = root.AddChild("Camera").AddComponent<Camera>();
    camera.isMain = true;
    // The quad's lower edge is level with the camera, so it fills only the upper half of the view,
    // and a picture turned upside down would show.
    AddQuad({0, 5, 2}, {}, 10).GetMaterial()->SetMainColor({0.2f, 0, 0});

    const Testing::TemporaryFolder folder;
    const std::filesystem::path workingDirectory = std::filesystem::current_path();
    // The screenshot goes to the working directory, so that is moved to the temporary folder for
    // the call and put back before the folder goes out of scope.
    std::filesystem::current_path(folder.Path());
    KVCommonHelper::DoScreenshot(2, "_big");
    std::filesystem::current_path(workingDirectory);
    const std::filesystem::path saved = *std::filesystem::directory_iterator(folder.Path());
    EXPECT_THAT(saved.filename().string(), testing::MatchesRegex("Game_[0-9]{8}_[0-9]{6}_big.png"));
    // Twice 32 by 16 is 64 by 32, so this is the last pixel. A red of 0.2 is stored as 0.2 * 255 =
    // 51.
    EXPECT_EQ(LoadImage(saved).At(63, 31).r, 51);

    camera.target = std::make_shared<RenderTarget>(4, 4);
    camera.Render();
    // The sRGB curve turns a linear 0.2 into about 0.4845, which is stored as 124.
    EXPECT_EQ(KVCommonHelper::ToTexture2D(*camera.target, true, true)->ToImage().At(0, 0).r, 124);
}

} // namespace
} // namespace KVCommon
