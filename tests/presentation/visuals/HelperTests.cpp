/*
 * Checks the small presentation helpers one at a time: particle scaling and culling, distance
 * culling, texture and mesh coordinates, and parts that move with time. A test puts its helper on
 * a node under the root, runs frames or calls the helper directly, then reads the neighbouring
 * component it acts on. The fixture's main camera stays at the origin, so a node's position is
 * also its offset from the viewer. Several tests also make sure that a shared mesh or material
 * stays unchanged.
 */
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "presentation/DistanceCull.h"
#include "presentation/FireflyControl.h"
#include "presentation/LODParticles.h"
#include "presentation/ParticleSystemScaler.h"
#include "presentation/QuadTextureUV.h"
#include "presentation/Repeat.h"
#include "presentation/Rotate.h"
#include "presentation/SetUVToWorld.h"
#include "presentation/SimpleWaterAnimation.h"
#include "presentation/TextAutoBillboard.h"
#include "presentation/TexturePadder.h"
#include "support/EngineTest.h"

using namespace Engine;
using namespace Brickvale;

namespace {

class Helpers : public Testing::EngineTest {
protected:
    Helpers() { root.AddChild("Eye").AddComponent<Camera>().isMain = true; }

    Node& NodeAt(Vector3 position) {
        Node& node = root.AddChild("Thing");
        node.SetPosition(position);
        return node;
    }
};

TEST_F(Helpers, ScaledParticlesChangeNoiseAndLimitOnlyInWorldSpace) {
    // At half size gravity halves in both spaces. In world space noise strength and speed limit
    // halve as well, while noise frequency doubles, 1 / 0.5 = 2, so the pattern shrinks along with
    // the effect.
    for (const auto& [space, factor] : {std::pair(SimulationSpace::Local, 1.0f), {SimulationSpace::World, 0.5f}}) {
        Node& node = NodeAt({});
        const ParticleSettings& settings =
            node
                .AddComponent<ParticleSystem>(ParticleSettings{
                    .space = space, .gravity = 1, .noiseStrength = 1, .noiseFrequency = 1, .speedLimit = 1})
                .settings;
        node.AddComponent<ParticleSystemScaler>();
        // One frame passes at full size first, so the shrinking reaches the scaler as a change.
        Step();
        node.SetLocalScale(Vector3::One() / 2);
        Step();
        EXPECT_EQ(std::tuple(settings.gravity, settings.noiseStrength, settings.noiseFrequency, settings.speedLimit),
                  std::tuple(0.5f, factor, 1 / factor, factor));
    }
}

TEST_F(Helpers, OnlyTheNearestEffectsPlayAndAFreedPlaceIsTaken) {
    std::vector<LODParticles*> effects;
    for (int i = 0; i < 71; ++i) {
        // The first 70 stand 0.4 apart, from 2 to 29.6. The last is so far off that its squared
        // distance, 1e40, exceeds the range of a float, and it still has to be ranked last.
        Node& node = NodeAt({i < 70 ? 2 + 0.4f * static_cast<float>(i) : 1e20f, 0, 0});
        node.AddComponent<ParticleSystem>();
        effects.push_back(&node.AddComponent<LODParticles>());
        effects.back()->simplifiedObject = node.AddChild("Simple");
        effects.back()->simplifiedObject->SetActive(false);
    }
    Step(25);
    for (size_t i = 0; i < effects.size(); ++i) {
        // There are 64 places, and nearness decides who gets them. An effect without a place shows
        // its simplified object instead.
        EXPECT_EQ(effects[i]->GetNode().GetComponent<ParticleSystem>()->IsEmitting(), i < 64) << i;
        EXPECT_EQ(effects[i]->simplifiedObject->IsActive(), i >= 64) << i;
    }
    // The pointer at index 0 dangles from here on and must not be used. The effect at index 64,
    // the nearest one without a place, moves up.
    effects[0]->GetNode().DestroyNow();
    Step(25);
    EXPECT_TRUE(effects[64]->IsPlaying());
}

TEST_F(Helpers, EveryFireflyFollowsTheNight) {
    for (int i = 0; i < 2; ++i) {
        Node& node = NodeAt({});
        // The right side of an assignment is evaluated first, so the particle system is on the
        // node before its control is added.
        node.AddComponent<FireflyControl>().pSystem =
            node.AddComponent<ParticleSystem>(ParticleSettings{.playOnEnable = false});
    }
    // Night comes first because the systems do not play on their own: they have to be started and
    // then stopped. The flag is static, so one write reaches both nodes, and the loop leaves it
    // false.
    for (const bool night : {true, false}) {
        FireflyControl::isNight = night;
        Step();
        for (const ParticleSystem* system : scene.FindComponents<ParticleSystem>()) {
            EXPECT_EQ(system->IsEmitting(), night);
        }
    }
}

TEST_F(Helpers, DistanceCullingIgnoresHeight) {
    Node& node = NodeAt({});
    const auto& renderer = node.AddComponent<MeshRenderer>();
    node.AddComponent<DistanceCull>();
    // The order matters, because 64 lies between the distance for showing and the one for hiding.
    // Coming from 70 the node stays hidden there, and coming from 50 it stays drawn.
    for (const auto& [x, drawn] : {std::pair(70.0f, false), {64.0f, false}, {50.0f, true}, {64.0f, true}}) {
        // At 500 units below the eye the node would be out of reach if height counted.
        node.SetPosition({x, -500, 0});
        Step();
        EXPECT_EQ(renderer.IsEnabled(), drawn) << x;
    }
}

TEST_F(Helpers, WorldUVsAreProjectedAlongEachFaceAndLeaveTheSharedMeshAlone) {
    Node& node = NodeAt({10, 0, 0});
    auto& renderer = node.AddComponent<MeshRenderer>(UnitMeshes::Cube(), Material::Unlit(Color::Red()));
    renderer.materials.push_back(Material::Unlit(Color::Red()));
    auto& projector = node.AddComponent<SetUVToWorld>();
    projector.scale = 0.5f;
    projector.materialToUse = Material::Lit();
    projector.preserveColor = true;
    projector.RecalcUVs();

    const Mesh& mesh = *renderer.mesh;
    for (size_t i = 0; i < mesh.VertexCount(); ++i) {
        const Vector3 point = node.TransformPoint(mesh.Positions()[i]) / 2;
        const Vector3 normal = mesh.Normals()[i];
        // The axis along the normal is dropped: a face looking along x takes (z, y), one along y
        // takes (x, z), and one along z takes (x, y). The points are in world space and halved by
        // the scale of 0.5.
        EXPECT_EQ(mesh.UVs(0)[i], normal.x != 0 ? Vector2(point.z, point.y) : normal.y != 0 ? point.XZ() : point.XY());
    }
    // The cube is shared by its other users, so the projector has to write its coordinates into a
    // mesh of its own.
    EXPECT_NE(renderer.mesh, UnitMeshes::Cube());
    EXPECT_EQ(renderer.materials[0], renderer.materials[1]);
    EXPECT_EQ(renderer.materials[0]->shader, projector.materialToUse->shader);
    EXPECT_EQ(renderer.materials[0]->MainColor(), Color::Red());
}

TEST_F(Helpers, PaddingMirrorsEachTileIntoItsBorder) {
    Image atlas(8, 4);
    for (uint8_t y = 0; y < 4; ++y) {
        for (uint8_t x = 0; x < 8; ++x) {
            // Each pixel stores its own coordinates, so a wrong copy shows which pixel it came
            // from.
            atlas.At(x, y) = {x, y, 0, 255};
        }
    }
    const Image padded = TexturePadder::Pad(Texture(atlas), 2, 1, 1)->ToImage();
    ASSERT_EQ(padded.Width(), 16);
    // For each place in a padded tile, the source pixel in the tile of 4. The outer two on either
    // side mirror the edge: places 0 and 1 read pixels 1 and 0, places 6 and 7 read 3 and 2. At x
    // = 9 the second tile begins at 4 and place 1 adds 0, so pixel 4 is expected.
    constexpr int kSourceOf[] = {1, 0, 0, 1, 2, 3, 3, 2};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(padded.At(x, y), atlas.At(x / 8 * 4 + kSourceOf[x % 8], kSourceOf[y]));
        }
    }

    std::vector<Vector2> uvs{{3, 3}, {4, 4}};
    TexturePadder::ChangeTextureCoordinates(uvs, {0.0625f, 0.0625f}, {0.25f, 0.5f}, true);
    // The first corner lands 1/64 beyond (0.25, 0.5), and the second half a unit further on both
    // axes. The whole number 3 drops out, yet 4 remains the far edge of that tile and does not
    // wrap back to its start.
    EXPECT_EQ(uvs, (std::vector<Vector2>{Vector2(17, 33) / 64, Vector2(49, 65) / 64}));
}

TEST_F(Helpers, ANormalMapLeansAwayFromBrightness) {
    Texture slope(Image(3, 1, {0, 0, 0, 255}));
    slope.SetPixel(2, 0, {0.02f, 0.02f, 0.02f});
    const auto map = TexturePadder::NormalMap(slope, 20);
    // A flat spot encodes as 0.5, 0.5, 1. The bright pixel sits at the opposite end, so a lookup
    // that wrapped round the edge would tilt this one.
    EXPECT_EQ(map->Pixels()[0], ToColor32({0.5f, 0.5f, 1, 0.5f}));
    // Red 0.4 decodes to 0.4 * 2 - 1 = -0.2, a lean to the left, away from the brighter pixel on
    // the right.
    EXPECT_NEAR(map->GetPixel(1, 0).r, 0.4f, 0.01f);
}

TEST_F(Helpers, AQuadShowsItsRectangleAndWaterScrollsItsOwnMaterial) {
    const auto shared = Material::Unlit();
    Node& node = NodeAt({});
    const auto& renderer = node.AddComponent<MeshRenderer>(UnitMeshes::Quad(), shared);
    auto& quad = node.AddComponent<QuadTextureUV>();
    quad.start = quad.size = {0.25f, 0.5f};
    node.AddComponent<SimpleWaterAnimation>().flowDir = {1, -1};
    Step(75);
    // Vertex 1 is the lower right corner: start plus the width alone, 0.25 + 0.25 = 0.5, with the
    // height still at its start of 0.5.
    EXPECT_EQ(renderer.mesh->UVs(0)[1], Vector2(0.5f, 0.5f));
    // Offsets wrap into the range from 0 to 1, so the downward flow of -0.25 reads as 0.75, and
    // the detail map's -0.625 as 0.375.
    EXPECT_LT(Distance(renderer.GetMaterial()->TextureOffset(), {0.25f, 0.75f}), 0.02f);
    EXPECT_LT(Distance(renderer.GetMaterial()->TextureOffset("_DetailAlbedoMap"), {0.625f, 0.375f}), 0.02f);
    EXPECT_EQ(shared->TextureOffset(), Vector2());
}

TEST_F(Helpers, BillboardsTurnersAndRepeatersMoveWithTime) {
    Node& label = NodeAt({5, 9, 0}).AddComponent<TextAutoBillboard>().GetNode();
    auto& turner = NodeAt({}).AddComponent<Rotate>();
    turner.timeStep = 2;
    auto& source = NodeAt({}).AddComponent<AudioSource>();
    auto& repeater = source.GetNode().AddComponent<Brickvale::Repeat>();
    repeater.repeatTime = 2;
    repeater.pitchVariance = 0.2f;

    StepSeconds(1.5f);
    EXPECT_EQ(source.pitch, 1);
    StepSeconds(1.5f);
    EXPECT_NE(source.pitch, 1);
    // The variance is the full width of the band, so 0.2 allows 0.1 to either side. The repeat
    // falls at 2 seconds, between the two checks.
    EXPECT_NEAR(source.pitch, 1, 0.1f);
    // The label faces along the line from the eye to itself and stays upright, although it hangs 9
    // units up.
    EXPECT_LT(Angle(label.Forward(), Vector3::Right()), 0.1f);
    EXPECT_LT(Angle(turner.GetNode().Rotation(), Quaternion::FromEuler(27.5f, 2, 0)), 0.1f);
}

} // namespace
