/*
 * Photographs one landscape at chosen hours and judges the sky by mean colours of bands of rows,
 * or by counting the pixels that differ. Shoot sets the hour before it captures, so changes to the
 * fog, the camera or the particles have to be made before it is called.
 */
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "presentation/KVEnvironment.h"
#include "support/landscape/Landscape.h"
#include "support/render/RenderTest.h"

using namespace Engine;
using namespace Brickvale;
using namespace Testing;

namespace {

Color MeanOfRows(const Image& picture, int first, int count) {
    // Shrinking the cropped band to a single pixel yields its mean colour. Row 0 is the bottom of
    // the picture.
    return ToColor(picture.Cropped(0, first, picture.Width(), count).Resized(1, 1).At(0, 0));
}

class SkyPictures : public EngineTest {
protected:
    Landscape landscape{app, 10};

    Image Shoot(float hour, std::string_view name) {
        landscape.SetHour(hour);
        Image picture = landscape.renderer.Capture();
        SaveShot(picture, name);
        return picture;
    }
};

TEST_F(SkyPictures, TheDayHasItsColoursAndTheNightStaysPlayable) {
    // The bands run upwards: ground from row 0 to 249, horizon from 400 to 439, zenith from 660 to
    // 719.
    const auto horizon = [](const Image& picture) { return MeanOfRows(picture, 400, 40); };
    const auto zenith = [](const Image& picture) { return MeanOfRows(picture, 660, 60); };
    const auto ground = [](const Image& picture) { return MeanOfRows(picture, 0, 250); };

    const Image dawn = Shoot(6.5f, "sky-dawn");
    const Image noon = Shoot(12, "sky-noon");
    const Image dusk = Shoot(21.4f, "sky-dusk");
    const Image midnight = Shoot(0, "sky-midnight");
    EXPECT_GT(horizon(dawn).r, horizon(dawn).b);
    EXPECT_GT(horizon(dusk).r, horizon(dusk).b);
    EXPECT_GT(zenith(noon).b, zenith(noon).r + 0.2f);
    // Night is held between two bounds: less than half as bright as noon, yet bright enough to see
    // the ground.
    EXPECT_LT(ground(midnight).g, ground(noon).g / 2);
    EXPECT_GT(ground(midnight).g, 0.08f);

    landscape.environment.modifier = KVEnvironment::FogModifier::Water;
    const Image underWater = Shoot(12, "sky-under-water");
    // Under water the fog covers everything, so the top of the picture must have nearly the colour
    // of the horizon.
    EXPECT_TRUE(IsColor(ToColor32(zenith(underWater)), horizon(underWater), 0.1f));
    EXPECT_EQ(log.Problems(), std::vector<std::string>());

    landscape.environment.modifier = KVEnvironment::FogModifier::Air;
    landscape.camera.GetNode().SetRotation(Quaternion::FromEuler(-8, -70, 0));
    EXPECT_GT(horizon(Shoot(21.4f, "sky-sunset")).r, 0.6f);
    landscape.camera.GetNode().SetRotation(Quaternion::FromEuler(-10, 100, 0));
    const Image withPlanet = Shoot(15, "sky-planet");
    // The hour and the camera stay as they were, so the pixels that change are those the planet
    // covered.
    landscape.environment.planet->SetActive(false);
    EXPECT_GT(CountDifferences(withPlanet, landscape.renderer.Capture(), 20), 2000);
}

TEST_F(SkyPictures, BeyondTheEdgeOfTheLandThereIsOnlyFogAtEveryHour) {
    Node& eye = landscape.camera.GetNode();
    eye.SetPose(eye.Position() + Vector3::Up() * 80, Quaternion::FromEuler(38, 60, 0));
    // Without post-processing the fog reaches the picture in its plain colour and can be compared
    // with the setting.
    landscape.camera.postProcessing = false;
    // Dust and fireflies drift past the eye wherever it is; only what lies beyond the land is looked at.
    for (ParticleSystem* motes : landscape.environment.GetNode().GetComponentsInChildren<ParticleSystem>()) {
        motes->GetNode().SetActive(false);
    }
    for (const float hour : {0.0f, 6.0f, 12.0f, 22.0f}) {
        const Image picture = Shoot(hour, "sky-edge");
        // The fog's colour changes with the hour, so it is read after the shot.
        const Image fog(1280, 30, ToColor32(RenderSettings::Current().fog.color));
        // The strip has 38400 pixels, and fewer than 400 of them, about one in a hundred, may
        // differ from the fog.
        EXPECT_LT(CountDifferences(picture.Cropped(0, 620, 1280, 30), fog), 400) << "at hour " << hour;
    }
}

} // namespace
