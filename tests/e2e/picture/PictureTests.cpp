/*
 * Checks what the game draws by capturing an offscreen window and comparing colours or small,
 * shrunken pictures. A test first calls Play, which launches the game, enters a flat world and
 * lets it settle, and then changes the scene and captures again. The captures are also saved under
 * a name, so that a failure can be looked at.
 */
#include "engine/render/RenderSettings.h"
#include "input/vr/VRManager.h"
#include "presentation/KVEnvironment.h"
#include "presentation/ScreenFade.h"
#include "support/game/GameTest.h"
#include "support/render/RenderTest.h"

using namespace Engine;
using namespace Brickvale;
using namespace Testing;

namespace {

class GamePictures : public GameTest {
protected:
    // The backend must be chosen before Launch, which Play calls.
    GamePictures() { setup.window.backend = WindowBackend::Offscreen; }

    void Play() {
        Launch();
        GetDevice<Renderer>().drawsEveryFrame = false;
        CreateWorld("Test");
        EnterWorld("Test");
        StepSeconds(2);
    }

    static Color MeanColor(std::string_view name) {
        const Image picture = GetDevice<Renderer>().Capture();
        SaveShot(picture, name);
        // Shrinking the picture to a single pixel gives the average colour of the window.
        return ToColor(picture.Resized(1, 1).At(0, 0));
    }
};

TEST_F(GamePictures, AFadeDarkensTheWholeWindowAndWaterTurnsItBlue) {
    Play();
    const Color inAir = MeanColor("game-in-air");
    EXPECT_GT(inAir.g, 0.4f);

    // Starts as white, so the check for black also fails if the callback is not run.
    Color inTheDark = Color::White();
    ScreenFade::Instance()->Do([&](bool) { inTheDark = MeanColor("game-faded"); });
    StepSeconds(1);
    EXPECT_TRUE(IsColor(ToColor32(inTheDark), Color::Black()));

    constexpr uint32_t kWater = 9;
    const Vector3 feet(8, static_cast<float>(FlatGroundLevel() + 1), 8);
    FlyTo(feet);
    // Fills 5 by 5 cells around the player, four high, so that the eyes are under water too. Cell
    // 37 is x 0, y 1, z 0 from the feet.
    for (int cell = 0; cell < 5 * 5 * 4; ++cell) {
        Terrain().SetBlock(feet + ToFloat(Vector3Int(cell % 5 - 2, cell / 25, cell / 5 % 5 - 2)), kWater);
    }
    Terrain().FinishPipelineDirect();
    Step(3);
    EXPECT_LT(MeanColor("game-under-water").r, inAir.r / 2);
    EXPECT_FALSE(KVEnvironment::Instance()->HasDust());
}

TEST_F(GamePictures, TheTableTopHasAFloorAndLongerShadowsButNoFogOrClouds) {
    Play();
    const RenderSettings& settings = RenderSettings::Current();
    // Noted before the table top is switched on, since that changes the same settings.
    const float shadowDistance = settings.pipeline->shadowDistance;
    Hub().startMode = GameLogic::StartModeEnum::Standalone_NoNetwork;
    Hub().TableTopMode(true, true);
    VRManager::SetPTEnabled(false);
    StepSeconds(2);
    MeanColor("game-table-top");

    EXPECT_FALSE(settings.fog.enabled || KVEnvironment::Instance()->clouds->IsActive());
    EXPECT_TRUE(KVEnvironment::Instance()->floor->IsActive());
    EXPECT_EQ(settings.pipeline->shadowDistance, 2 * shadowDistance);
}

TEST_F(GamePictures, TheBlocksOfTheQuickBarKeepTheirShapeFarFromTheOrigin) {
    Play();
    // The bar's slots at the bottom of the window, blurred a little: far out, the whole bar may move by a pixel.
    const auto bar = [](std::string_view name) {
        const Image picture = GetDevice<Renderer>().Capture();
        SaveShot(picture, name);
        return picture.Cropped(picture.Width() / 2 - 240, 12, 480, 40).Resized(120, 10);
    };
    const float ground = static_cast<float>(FlatGroundLevel() + 1);
    FlyTo({8, ground, 8});
    StepSeconds(1);
    const Image near = bar("quick-bar-near");
    // Exactly 8000 cells further on both axes, so the surroundings repeat and the distance is what
    // differs.
    FlyTo({8008, ground, 8008});
    StepSeconds(1);
    // The shrunken bar has 1200 pixels, so fewer than 24 of them may differ.
    EXPECT_LT(CountDifferences(near, bar("quick-bar-far"), 24), near.Width() * near.Height() / 50);
}

} // namespace
