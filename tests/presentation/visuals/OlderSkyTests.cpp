/*
 * Tests the older sky by setting its clock and reading what one frame makes of it: orbits, light,
 * gradient textures, stars, clouds and the cube map drawn from it. The fixture hands the sky its
 * bodies, cloud plane and light and stops the clock. Tests then either jump to an hour or set a
 * multiplier and let the sky run. Results are read from the nodes as well as from the global
 * render settings, so a frame must pass between a change and its check.
 */
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "foundation/ColorExt.h"
#include "presentation/Sky.h"
#include "presentation/SkyBoxUpdate.h"
#include "support/EngineTest.h"

#include <cmath>

using namespace Engine;
using namespace Brickvale;
namespace Colors = KVCommon::ColorExt;

namespace {

class OlderSky : public Testing::EngineTest {
protected:
    Node& node = root.AddChild("Sky");
    Sky& sky = node.AddComponent<Sky>();

    OlderSky() {
        sky.Sun = node.AddChild("Sun");
        sky.Moon = node.AddChild("Moon");
        sky.Planet = node.AddChild("Planet");
        AddBody(sky.Planet->AddChild("Body"));
        sky.Stars = AddBody(node.AddChild("Stars"));
        sky.GradientSphere = AddBody(node.AddChild("Gradient"));
        sky.AuroraLayer1 = AddBody(node.AddChild("Aurora"));
        sky.clouds = node.AddChild("Clouds");
        // The cloud plane's scale sets the size of the tile that its drift wraps in, and the two
        // sides differ so that mixed-up axes show.
        sky.clouds->SetLocalScale({80, 40, 1});
        sky.LightSource = root.AddChild("Light").AddComponent<Light>();
        sky.timeMultiplier = 0;
    }

    // Gives a node a quad with an unlit material of its own, so that tinting one body leaves the
    // others alone.
    static Node& AddBody(Node& body) {
        body.AddComponent<MeshRenderer>(UnitMeshes::Quad(), Material::Unlit());
        return body;
    }

    /// Sets the clock to that hour and lets the sky catch up.
    void ShowHour(float hour) {
        // The clock counts minutes from noon, not from midnight: 6 o'clock is -360.
        sky.time = (hour - 12) * 60;
        Step();
    }

    // The gradient runs from the horizon in row 0 up to the zenith in row 7, and one column is
    // enough to read it.
    Color Row(int row) const { return sky.SkyGradientTexture()->GetPixel(0, row); }

    static Color Opaque(Color color) { return {color.r, color.g, color.b, 1}; }
};

// Compares channel by channel and lets the worst one decide, which leaves room for the rounding to
// 8 bits in a texture. On failure both colours are printed.
testing::AssertionResult Near(Color a, Color b) {
    const float error = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    if (error < 0.01f) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") against ("
                                       << b.r << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

TEST_F(OlderSky, StartsAtNoonWithTheSunHighAndPaintsTheDaysColours) {
    Step();
    EXPECT_DOUBLE_EQ(sky.HorizonTime(), 12);
    EXPECT_FLOAT_EQ(sky.Time24(), 12);

    // Noon puts the sun at 0.33 of a half turn, about 59 degrees, and not overhead: x is about
    // 50.9, y about 85.2 and z about -0.86. The moon stands opposite.
    const float angle = 0.33f * kPi;
    const Vector3 orbit{std::cos(angle) * 100, std::sin(angle) * 99, -std::sin(angle) * 100 * 0.01f};
    EXPECT_LT(Distance(sky.Sun->LocalPosition(), orbit), 1e-3f);
    EXPECT_LT(Distance(sky.Moon->LocalPosition(), -orbit), 0.1f);
    EXPECT_FLOAT_EQ(sky.LightSource->intensity, 1);
    EXPECT_TRUE(Near(sky.LightSource->color, Colors::kWhite));
    EXPECT_EQ(sky.LightSource->GetNode().Position(), sky.Sun->Position());

    EXPECT_TRUE(Near(Row(7), Opaque(Colors::kDarkBlue)));
    EXPECT_TRUE(Near(Row(5), Opaque(Colors::kCornflowerBlue)));
    EXPECT_TRUE(Near(Row(3), Opaque(Colors::kLightBlue)));
    EXPECT_TRUE(Near(Row(0), {0.5f, 0.5f, 0.5f, 1}));
    // The water gradient keeps just the blue channel here and leaves alpha at zero.
    EXPECT_TRUE(Near(sky.WaterGradientTexture()->GetPixel(3, 0), {0, 0, Colors::kDarkBlue.b, 0}));
    EXPECT_TRUE(Near(RenderSettings::Current().fog.color, Colors::kLightBlue));
    EXPECT_TRUE(Near(RenderSettings::Current().ambientSky, {0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(sky.GradientSphere->GetComponent<Drawable>()->GetMaterial()->MainTexture(), sky.SkyGradientTexture());
}

TEST_F(OlderSky, FadesTheStarsOverTheNightAndLightsFromTheMoonWhenTheSunIsDown) {
    // The night runs across midnight, so the stars must be full on both sides of it, at 23.75 as
    // well as at 0.
    const std::pair<float, float> starsByHour[] = {{0, 1}, {3, 1}, {12, 0}, {18, 0}, {23.75f, 1}};
    for (const auto& [hour, alpha] : starsByHour) {
        ShowHour(hour);
        EXPECT_NEAR(sky.stars.a, alpha, 0.02f) << hour;
        EXPECT_NEAR(sky.Stars->GetComponent<Drawable>()->GetMaterial()->GetColor("_TintColor").a, alpha, 0.02f);
    }
    ShowHour(6);
    // The light reaches zero at sunrise, which hides its jump from one body to the other.
    EXPECT_NEAR(sky.LightSource->intensity, 0, 1e-5f);
    ShowHour(2);
    EXPECT_LT(sky.Sun->Position().y, 0);
    EXPECT_EQ(sky.LightSource->GetNode().Position(), sky.Moon->Position());
    // The atmosphere is black at night: the planet's rim takes that colour instead of being stretched without end.
    EXPECT_TRUE(Near(sky.rimColor, Colors::kBlack));
}

TEST_F(OlderSky, DriftsTheCloudsWithTheWindAndWrapsThemRoundTheirTile) {
    sky.timeMultiplier = 60;
    sky.windDir = {1, -0.5f};
    // 40 frames of 1/240 second make a sixth of a second. The multiplier is in sky minutes per
    // second, so that is 60 / 6 = 10 minutes.
    frameSeconds = 1.0f / 240;
    Step(40);
    // Ten minutes of sky time drift a tile of 10 by 5 a hundred tiles across and fifty along, back to its start.
    EXPECT_LT(Length(sky.clouds->LocalPosition()), 0.05f);
    Step();
    // The drift has just come back to its start, so one more frame shows its step directly. Along
    // z it is a quarter as long and reversed, because both the wind and the scale are half as
    // large there.
    EXPECT_NEAR(sky.clouds->LocalPosition().x, 2.5f, 0.05f);
    EXPECT_NEAR(sky.clouds->LocalPosition().z, -0.625f, 0.05f);
    EXPECT_DOUBLE_EQ(sky.HorizonTime(), 12 + sky.time / 60);
}

TEST_F(OlderSky, LeavesCloudsWithoutATileWhereTheyAre) {
    // A tile of zero width leaves nothing to wrap by, and dividing by it would give no valid
    // position. The clouds then stay put on both axes, even though the other side has a size.
    sky.clouds->SetLocalScale({0, 40, 1});
    sky.clouds->SetLocalPosition({3, 50, 4});
    sky.timeMultiplier = 60;
    Step(3);
    EXPECT_EQ(sky.clouds->LocalPosition(), Vector3(3, 50, 4));
}

TEST_F(OlderSky, TurnsTheStarDomeWithTheSunInSmallSteps) {
    for (const float hour : {1.0f, 9.5f, 20.0f}) {
        ShowHour(hour);
        const Vector3 euler = sky.Stars->Rotation().ToEuler();
        // The dome turns in steps of 1/25 degree, so the angle times 25 must be close to a whole
        // number.
        const float steps = euler.x * 25;
        EXPECT_NEAR(steps, std::round(steps), 0.05f) << hour;
    }
}

TEST_F(OlderSky, CubeMapDrawsEveryFaceWhileTheSkyRacesAndOneAFrameOtherwise) {
    auto& update = node.AddComponent<SkyBoxUpdate>();
    update.skyBox = std::make_shared<Material>();
    update.skyCam = node.AddChild("SkyCamera").AddComponent<Camera>();
    update.rp = node.AddChild("Probe").AddComponent<ReflectionProbe>();
    update.oneFacePerFrame = true;
    update.Resolution = 8;
    update.SetEnabled(false);
    // Switching the component off and on lets it set itself up again, now with the fields above
    // filled in. The cube map depends on them.
    update.SetEnabled(true);
    ASSERT_TRUE(update.CubeMap() && update.CubeMap()->IsCube());

    sky.timeMultiplier = 1;
    Step();
    // Each bit of the mask stands for one drawn face.
    EXPECT_EQ(std::popcount(update.DrawnFaces()), 1);
    EXPECT_EQ(update.skyBox->GetTexture("_Tex"), update.CubeMap());
    EXPECT_EQ(RenderSettings::Current().reflections, update.CubeMap());

    // At 7200 sky minutes a second, five days, faces drawn in different frames would show
    // different skies, so all six are drawn together despite the setting.
    sky.timeMultiplier = 60 * 60 * 2;
    Step();
    EXPECT_EQ(update.DrawnFaces(), 0x3Fu);
    update.oneFacePerFrame = false;
    sky.timeMultiplier = 1;
    Step();
    EXPECT_EQ(update.DrawnFaces(), 0x3Fu);
}

} // namespace
