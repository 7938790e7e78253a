/*
 * Covers the older fog manager and two fades, one that drives an overlay and one that is a bare
 * number. The fog test feeds a table of looks and ranges through one manager and reads the global
 * fog after a frame. The fade tests start a fade, let time pass and check that it arrives exactly,
 * stops, and calls back once per fade.
 */
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextLabel.h"
#include "presentation/EnvManager.h"
#include "presentation/FadeLogic.h"
#include "presentation/FloatFade.h"
#include "support/EngineTest.h"

#include <cmath>

using namespace Engine;
using namespace Brickvale;

namespace {

using Modifier = KVEnvironment::FogModifier;

class OlderFog : public Testing::EngineTest {
protected:
    Fog& fog = RenderSettings::Current().fog;
    Camera& eye = root.AddChild("Eye").AddComponent<Camera>();

    OlderFog() {
        eye.isMain = true;
        fog.enabled = true;
        // A colour that none of the other looks uses, so a return to it can be recognised.
        fog.color = Color::Red();
    }
};

TEST_F(OlderFog, EnvManagerSetsTheFogByTheLookAndFollowsTheViewer) {
    Node& node = root.AddChild("Env");
    Node& clouds = node.AddChild("Clouds");
    auto& manager = node.AddComponent<EnvManager>();
    manager.cloudsplane = clouds;
    EXPECT_EQ(EnvManager::Instance(), &manager);
    eye.GetNode().SetPosition({40, 70, -12});

    struct Case {
        Modifier modifier;
        float range;
        float opaqueness;
        float density;
        Color color;
    };
    // Density is sqrt(-ln(share)) / distance, with the share of light left at that distance. Air
    // uses the given pair: 0.5 at 64 gives about 0.013. Light fog keeps the range but fixes the
    // share at 0.1. Water fixes both, 0.001 at 32, whatever range is passed. Air after water must
    // bring the first colour back, so the order of the rows counts.
    const Case cases[] = {
        {Modifier::Air, 64, 0.5f, std::sqrt(std::log(2.0f)) / 64, Color::Red()},
        {Modifier::LightFog, 64, 0.5f, std::sqrt(-std::log(0.1f)) / 64, {0.75f, 0.75f, 0.75f, 1}},
        {Modifier::Water, 200, 0.5f, std::sqrt(-std::log(0.001f)) / 32, Color::Blue()},
        {Modifier::Air, 128, 0.9f, std::sqrt(-std::log(0.9f)) / 128, Color::Red()},
        // Out of bounds: no fog at all, and the thickest fog there is, rather than an undefined one.
        {Modifier::Air, 64, 2, 0, Color::Red()},
        {Modifier::Air, 0, 0, std::sqrt(-std::log(1e-6f)) / 0.01f, Color::Red()},
    };
    for (const Case& c : cases) {
        manager.modifier = c.modifier;
        manager.SetFog(c.range, c.opaqueness);
        Step();
        // The tolerance is relative, so the row without fog demands exactly zero.
        EXPECT_NEAR(fog.density, c.density, c.density * 1e-4f) << c.range << " " << c.opaqueness;
        EXPECT_EQ(fog.color, c.color);
        EXPECT_TRUE(fog.enabled);
    }
    EXPECT_EQ(node.Position(), eye.GetNode().Position());
    // The clouds keep over the viewer's x and z, but their height of 300 does not follow the
    // viewer's 70.
    EXPECT_EQ(clouds.Position(), Vector3(40, 300, -12));
    EXPECT_TRUE(clouds.IsActive());
}

/// The overlay's node, with a picture and a text.
class Fading : public Testing::EngineTest {
protected:
    Node& overlay = root.AddChild("Overlay");
    FadeLogic& fade = overlay.AddComponent<FadeLogic>();
    int finished = 0;
    int called = 0;

    Fading() {
        fade.fadeImage = overlay.AddComponent<SpriteRenderer>();
        fade.infoText = overlay.AddComponent<TextLabel>();
        fade.fadeSpeed = 2;
        fade.fadeFinished.Subscribe(overlay, [this] {
            ++finished;
            // Listeners run after the overlay has been hidden, so one that shows it again is not
            // undone.
            EXPECT_FALSE(overlay.IsActive());
        });
        // Starts hidden, so a fade has to bring the overlay up itself.
        overlay.SetActive(false);
    }
};

TEST_F(Fading, FadeLogicShowsItsOverlayUntilItArrivesAndThenHidesItAndReportsOnce) {
    fade.Fade(true, "Saving", [this] { ++called; });
    EXPECT_TRUE(overlay.IsActive());
    // At a speed of 2 per second the full way takes half a second, so a quarter of a second is
    // halfway.
    StepSeconds(0.25f);
    EXPECT_NEAR(fade.CurFadeAmount(), 0.5f, 0.05f);
    EXPECT_NEAR(fade.fadeImage->color.a, fade.CurFadeAmount(), 1e-6f);
    EXPECT_EQ(fade.infoText->text, "Saving");
    EXPECT_TRUE(fade.CatchesPointer());
    StepSeconds(0.5f);
    EXPECT_FALSE(overlay.IsActive());
    EXPECT_EQ(fade.CurFadeAmount(), 1);
    EXPECT_EQ(std::pair(finished, called), std::pair(1, 1));

    // This one starts dark and clears: no fade runs at first, yet the amount sinks to 0 by itself,
    // and the listener and the callback are both told again.
    fade.SetFull([this] { ++called; });
    EXPECT_TRUE(overlay.IsActive());
    EXPECT_FALSE(fade.Fading());
    StepSeconds(0.75f);
    EXPECT_EQ(fade.CurFadeAmount(), 0);
    EXPECT_FALSE(fade.CatchesPointer() || overlay.IsActive());
    EXPECT_EQ(std::pair(finished, called), std::pair(2, 2));
}

TEST_F(Fading, FloatFadeArrivesAtTheEndOfItsDirectionAndCallsBackOnce) {
    struct Case {
        float start;
        bool towardsOne;
        float arrival;
        float end;
    };
    // The default speed is 0.5 per second: from 0.9 to 1 takes 0.1 / 0.5 = 0.2 seconds, and from
    // 0.5 it takes a full second. The last row already stands at its goal.
    const Case cases[] = {{0.9f, true, 0.2f, 1}, {0.1f, false, 0.2f, 0}, {0.5f, true, 1, 1}, {0, false, 0, 0}};
    frameSeconds = 0.01f;
    for (const Case& c : cases) {
        FloatFade value(c.start);
        int calls = 0;
        EXPECT_EQ(value.Update(), c.start);
        value.Fade(c.towardsOne, [&calls] { ++calls; });
        float seconds = 0;
        // The limit of 5 seconds keeps a fade that never arrives from hanging the test.
        while (value.enabled && seconds < 5) {
            Step();
            seconds += frameSeconds;
            value.Update();
        }
        // A fade with no way to go still needs one update to notice its arrival, hence at least
        // one frame.
        EXPECT_NEAR(seconds, std::max(c.arrival, frameSeconds), 0.015f) << c.start;
        EXPECT_EQ(value.curFadeAmount, c.end);
        // One more update after the arrival must neither move the value nor call back again.
        EXPECT_EQ(value.Update(), c.end);
        EXPECT_EQ(calls, 1);
    }
}

} // namespace
