/*
 * Builds one scene in the constructor and judges pictures of it by colour. The walls come first,
 * since the porch and the furniture hang on them. Look then sets the time of day, lets light and
 * circuits settle, renders a frame and saves it, and ColorAt reads the picture where a world point
 * falls. ColorAt projects through the camera as it stands at that moment, so a picture has to be
 * measured before Look moves the camera elsewhere.
 */
#include "blocks/BuildingTest.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "support/render/RenderTest.h"

#include <gmock/gmock.h>

using namespace Brickvale;
using namespace Engine;
using namespace Testing::Blocks;

namespace {

/// A cottage with a garden, built by a player's edits from every class of block, and drawn by the block shader.
class CottageTest : public Testing::BuildingTest {
protected:
    static constexpr uint32_t kRedLamp = 91;
    static constexpr uint32_t kGreenLamp = 92;
    static constexpr uint32_t kBlueLamp = 93;

    CottageTest() {
        terrain.useLOD = false;
        BuildWalls();
        BuildRoof();
        BuildPorch();
        BuildGarden();
        Furnish();
        sun.GetNode().SetRotation(Quaternion::FromEuler(48, 35, 0));
        sun.shadows = LightShadows::Soft;
        camera.clearMode = ClearMode::Color;
    }

    /// Heights count from the floor.
    static Vector3 At(float x, float y, float z) { return {x, kFloor + y, z}; }

    // Both corners belong to the box. Height -1 is the ground's top layer, so a box there replaces
    // ground instead of standing on it.
    void Box(Vector3Int low, Vector3Int high, uint32_t value) {
        const Vector3Int lift(0, kFlatGround + 1, 0);
        Fill(low + lift, high + lift, value);
    }

    Image Look(Vector3 from, Vector3 towards, bool byDay, std::string_view name) {
        terrain.SkyColor = byDay ? Color::White() : Color(0.06f, 0.07f, 0.14f);
        camera.backgroundColor = byDay ? Color(0.62f, 0.8f, 0.96f) : Color(0.04f, 0.05f, 0.12f);
        sun.intensity = byDay ? 1 : 0.2f;
        camera.GetNode().SetPosition(from);
        camera.GetNode().LookAt(towards);
        // Before the frame, so that the new sky light and the lamp of the porch's sensor are
        // already in the picture.
        Tick();
        Step();
        const Image picture = renderer.Capture();
        Testing::SaveShot(picture, name);
        return picture;
    }

    // Scales the 8 by 8 pixels around the point down to one, so that a single texel does not
    // decide. A point at pixel (640, 360) takes columns 636 to 643 and rows 356 to 363.
    Color ColorAt(const Image& picture, Vector3 point) const {
        const Vector3Int pixel = FloorToInt(camera.WorldToScreenPoint(point));
        return ToColor(picture.Cropped(pixel.x - 4, pixel.y - 4, 8, 8).Resized(1, 1).At(0, 0));
    }

    // These members are initialised before the constructor's body runs, which already uses the
    // camera and the sun.
    Renderer& renderer = Testing::AddOffscreenRenderer(app, 1280, 720);
    Camera& camera = root.AddChild("Camera").AddComponent<Camera>();
    Light& sun = root.AddChild("Sun").AddComponent<Light>();

private:
    void BuildWalls() {
        Box({3, 0, 8}, {12, 0, 14}, 48);
        Box({3, 1, 8}, {12, 3, 14}, 180);
        // Hollows the solid boxes into walls one cell thick, so it comes after them and before the
        // fittings.
        Box({4, 0, 9}, {11, 3, 13}, 0);
        Box({4, -1, 9}, {11, -1, 13}, 34);
        for (const int x : {3, 12}) {
            Box({x, 0, 8}, {x, 3, 8}, kLog);
            Box({x, 0, 14}, {x, 3, 14}, kLog);
            Box({x, 1, 10}, {x, 2, 12}, x == 3 ? 26 : 22);
        }
        for (float x = 4; x <= 11; ++x) {
            // The side that a log is attached to sets its direction, so these lie across while the
            // corner posts stand.
            Place(kLog, At(x, 3, 8), Side::Left);
        }
        for (const float x : {5.0f, 10.0f}) {
            Place(465, At(x, 1, 8));
        }
        // The opening, two cells wide and two high, is emptied before its two blocks go in. Use
        // then acts on the right one only.
        Box({7, 0, 8}, {8, 1, 8}, 0);
        Place(442, At(7, 0, 8));
        Place(442, At(8, 0, 8));
        Use(At(8, 0, 8));
    }

    // Both slopes climb one cell and move one cell inwards at each rise: rows 7 and 15 at rise 0,
    // rows 10 and 12 at rise 3, which leaves row 11 for the ridge. The gables shrink with them,
    // from rows 8 to 14 down to row 11 alone.
    void BuildRoof() {
        for (int rise = 0; rise < 4; ++rise) {
            Box({3, 4 + rise, 8 + rise}, {3, 4 + rise, 14 - rise}, 36);
            Box({12, 4 + rise, 8 + rise}, {12, 4 + rise, 14 - rise}, 35);
            for (float x = 2; x <= 13; ++x) {
                Place(kSlope, At(x, 4 + rise, 7 + rise));
                // Turned the other way, so that this side rises towards the ridge too.
                Place(kSlope, At(x, 4 + rise, 15 - rise), Side::Bottom, Vector3::Back());
                Place(416, At(x, 8, 11));
            }
        }
        Box({2, 7, 11}, {13, 7, 11}, 31);
        // Cuts through the front slope at height 6, so the slopes have to be there first.
        Box({10, 5, 9}, {10, 8, 9}, 48);
        Place(463, At(10, 9, 9));
    }

    void BuildPorch() {
        Box({7, -1, -2}, {8, -1, 7}, 59);
        for (const float x : {0.0f, 15.0f}) {
            Place(kPillar, At(x, 0, 1));
            Place(kPillar, At(x, 1, 1));
            Place(x < 7 ? kRedLamp : kBlueLamp, At(x, 2, 1));
        }
        for (const float x : {6.0f, 9.0f}) {
            // Back means the support one cell further along z, here the front wall in row 8.
            Place(kTorch, At(x, 1, 7), Side::Back);
            Place(701, At(x < 7 ? 7 : 8, 2, 7), Side::Back);
        }
        for (float y = 0; y < 4; ++y) {
            Place(kIvy, At(11, y, 7), Side::Back);
        }
        // A circuit that works by darkness: the sensor feeds a wire along the ground, which turns
        // up the wall in cell (4, 0, 7), where one cell holds both its sides, and ends at the
        // bulb.
        Place(kSensor, At(2, 0, 7));
        Place(kWire, At(3, 0, 7));
        Place(kWire, At(4, 0, 7));
        Place(kWire, At(4, 0, 7), Side::Back);
        Place(kWire, At(4, 1, 7), Side::Back);
        Place(kBulb, At(4, 2, 7), Side::Back);
        Place(kPumpkinLantern, At(10, 0, 6));
    }

    void BuildGarden() {
        for (float x = 0; x <= 15; ++x) {
            if (x != 7 && x != 8) {
                Place(461, At(x, 0, 0));
                Paint(At(x, 0, 0), x < 7 ? 0 : 12);
            }
        }
        Box({11, -2, 2}, {14, -1, 4}, 0);
        Box({11, -3, 2}, {14, -3, 4}, 12);
        // Fills the pit of 4 by 3 by 2 cells, the lower layer first. Cell 17 is in layer 1 and
        // goes to x 12, height -1, z 3.
        for (int cell = 0; cell < 24; ++cell) {
            const int layer = cell / 12;
            Place(kWater, At(11 + cell % 4, layer - 2, 2 + cell / 4 % 3));
        }
        for (int plant = 0; plant < 8; ++plant) {
            constexpr std::array kPlants{518U, 555U, 556U, 557U, 558U, 543U, 1567U, 559U};
            const int row = plant / 4;
            Place(kPlants[plant], At(1 + plant % 4, 0, 2 + row * 2));
        }
        Box({-3, 3, 7}, {1, 4, 11}, 189);
        Box({-2, 5, 8}, {0, 5, 10}, 189);
        // Runs up through the lower of the two boxes, so it has to come after it.
        Box({-1, 0, 9}, {-1, 4, 9}, kLog);
        // Step 0 fills rows 8 to 10 at height 0. Step 1 adds rows 9 and 10 at height 1, which
        // leaves row 8 free for its two 409 blocks.
        for (float step = 0; step < 2; ++step) {
            Box({14, 0, 8 + static_cast<int>(step)}, {15, static_cast<int>(step), 10}, 53);
            Place(409, At(14, step, 7 + step));
            Place(409, At(15, step, 7 + step));
        }
        Place(kGreenLamp, At(15, 2, 10));
        Place(768, At(14, 2, 10));
        Place(kSheep, At(5, 0, 5));
    }

    void Furnish() {
        Box({4, 0, 13}, {5, 2, 13}, 47);
        Box({7, -1, 10}, {8, -1, 12}, 253);
        Place(85, At(10, 0, 12));
        Place(275, At(9, 0, 12), Side::Bottom, Vector3::Left());
        Place(702, At(8, 2, 13), Side::Back);
        Place(kSwitch, At(7, 1, 13), Side::Back);
        Place(kWire, At(7, 2, 13), Side::Back);
        Place(kBulb, At(7, 3, 13), Side::Back);
        // Lights the bulb above by hand, so this lamp does not depend on the daylight.
        Use(At(7, 1, 13));
        Place(kSlab, At(6, 0, 13));
        Place(BlockValue::kTnt, At(11, 0, 13));
    }
};

TEST_F(CottageTest, TheSunLightsItByDayAndColouredLampsPoolRoundItAtNight) {
    const Vector3 from = At(3, 4.5f, -5.5f);
    const Vector3 towards = At(7.5f, 2.6f, 8);
    const Vector3 lawn = At(10, 0, -1);
    const Vector3 wall = At(6.5f, 2.5f, 8);

    const Image day = Look(from, towards, true, "cottage_day");
    const Image night = Look(from, towards, false, "cottage_night");
    EXPECT_GT(ColorAt(day, lawn).g, 0.55f);
    EXPECT_GT(ColorAt(day, lawn).g, ColorAt(day, lawn).r + 0.15f);
    // With the next check this bounds the night from both sides: a day value of 0.6 allows 0.08 to
    // 0.36.
    EXPECT_LT(ColorAt(night, lawn).g, ColorAt(day, lawn).g * 0.6f);
    EXPECT_GT(ColorAt(night, lawn).g, 0.08f) << "night is playable";
    EXPECT_GT(ColorAt(night, wall).r, 0.6f);

    const Image posts = Look(At(8, 3, -9), At(8, 1, 1), false, "cottage_posts");
    // Both points lie on the pillars, half a cell below the lamps, where the lamp's own tint has
    // to prevail.
    const Color underRed = ColorAt(posts, At(0.5f, 1.5f, 1));
    const Color underBlue = ColorAt(posts, At(15.5f, 1.5f, 1));
    EXPECT_GT(underRed.r, underRed.b + 0.15f);
    EXPECT_GT(underBlue.b, underBlue.r + 0.15f);

    // The last two pictures are only saved, but whatever drawing them logs still counts below.
    Look(At(7.5f, 1.7f, 9.2f), At(8, 1.3f, 14), true, "cottage_inside");
    Look(At(16, 3.5f, -1), At(9, 1, 7), true, "cottage_pond");
    EXPECT_THAT(log.Problems(), testing::IsEmpty());
}

} // namespace
