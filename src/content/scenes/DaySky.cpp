/*
 * Fills a node "Environment" with a `KVEnvironment` that holds the day's colour curves and a
 * reference to each body of the sky. AddDaySky switches fog on and hands the new child to FillSky,
 * which loads the curves, makes the light and the reflection probe, then the bodies, and last the
 * lens flare and the drifting specks. The bodies are transparent, and their render queue follows
 * SkyOrder, so that order and not their distance decides what covers what. The caller still has to
 * set `playerCam` on the environment that it gets back.
 */
#include "content/scenes/DaySky.h"

#include "content/scenes/SkyMeshes.h"
#include "engine/core/Paths.h"
#include "engine/formats/Files.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderSettings.h"
#include "presentation/FireflyControl.h"
#include "presentation/KVEnvironment.h"
#include "presentation/LensFlareSync.h"
#include "world/materials/BlockLayers.h"

#include <nlohmann/json.hpp>

using namespace Engine;

namespace Brickvale {
namespace {

/// From the back to the front.
enum class SkyOrder { Stars, Aurora, Planet, Moon, Sun, Clouds, Floor };

// Stars, clouds, aurora and floor are scaled by this number, so it is their radius only as long as
// their meshes are built at unit size.
constexpr float kSkyRadius = 1500;
constexpr float kPlanetDiameter = 520;
constexpr Color kMoonColor{0.88f, 0.88f, 0.84f};
constexpr Color kAuroraColor{0.15f, 0.95f, 0.6f};
constexpr Color kPlanetColor{1, 0.93f, 0.84f};
constexpr Color kFloorColor{0.42f, 0.33f, 0.26f};
constexpr Color kWaterTint{0.16f, 0.5f, 0.72f};

/// How far below the eye of a table-top giant the floor lies.
constexpr float kFloorDepth = 130;

// Turns each row of the table into one key for each of four gradients. The key's place is the hour
// divided by 24, so 6 o'clock lands at 0.25 and 18 o'clock at 0.75. A missing column, or a colour
// that does not start as a hexadecimal number, throws and ends the building of the scene.
void LoadDaylight(KVEnvironment& environment) {
    for (const auto& row : nlohmann::json::parse(ReadTextFile(AssetPath("sky/daylight.json")))) {
        const auto key = [&row](const char* column) {
            const auto rgb = static_cast<uint32_t>(std::stoul(row.at(column).get<std::string>(), nullptr, 16));
            return Gradient::Key{row.at("hour").get<float>() / 24, Color::FromHex(rgb)};
        };
        environment.skyUpper.AddKey(key("upper"));
        environment.skyLower.AddKey(key("lower"));
        environment.skyAtmosphere.AddKey(key("atmosphere"));
        environment.skyLightColor.AddKey(key("light"));
    }
    environment.sunCurve = {{0, 0, 0, 6}, {0.15f, 0.55f, 1, 1}, {0.6f, 0.72f}};
    // The first and the last key both hold 0.5, so there is no jump where the end of the curve
    // meets its start. It peaks at 0.6 and is down to 0 at 0.2 and again at 0.95.
    environment.auroraCurve = {{0, 0.5f}, {0.08f, 0.6f}, {0.2f, 0}, {0.95f, 0}, {1, 0.5f}};
    environment.summerTimeRatio = 0.68f;
    environment.waterFog = kWaterTint;
}

std::shared_ptr<Material> SkyMaterial(std::string_view shader, SkyOrder order, Color color = Color::White(),
                                      BlendMode blend = BlendMode::Alpha) {
    auto material = Material::Create(shader);
    material->SetMainColor(color);
    material->MakeTransparent(blend);
    // The position in SkyOrder is added to the queue: Stars gets the background queue itself, Sun
    // 4 more and Floor 6 more. Moving an entry of the enum therefore changes which body covers
    // which.
    material->renderQueue = RenderQueue::kBackground + static_cast<int>(order);
    // Several of these meshes surround the viewer, who sees them from within, so neither face may
    // be dropped.
    material->cull = CullMode::None;
    material->inSky = true;
    return material;
}

Node& AddBody(Node& parent, std::string name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
              float scale = 1) {
    Node& node = parent.AddChild(std::move(name));
    node.SetLocalScale(Vector3::One() * scale);
    node.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return node;
}

// Needs the node of the sun, as the flare and its sync are both added there. The alphas of the
// ghosts lie between 0.12 and 0.22, which keeps them faint.
void AddLensFlare(Node& sun) {
    sun.AddComponent<LensFlare>(ParticleRenderer::SoftDot()).ghosts = {{0.45f, 0.05f, {1, 0.85f, 0.5f, 0.2f}},
                                                                       {0.75f, 0.028f, {0.6f, 1, 0.7f, 0.22f}},
                                                                       {1.25f, 0.08f, {0.6f, 0.7f, 1, 0.15f}},
                                                                       {1.55f, 0.04f, {1, 0.6f, 0.7f, 0.2f}},
                                                                       {1.95f, 0.15f, {1, 0.8f, 0.5f, 0.12f}}};
    sun.AddComponent<LensFlareSync>().adaptSpeed = 6;
}

Node& AddPlanet(Node& parent) {
    const auto material = SkyMaterial("sky/Planet", SkyOrder::Planet, kPlanetColor);
    // Overrides the two-sided drawing of SkyMaterial. The sphere is transparent, and its far half
    // would otherwise blend through the near one.
    material->cull = CullMode::Back;
    Node& planet = parent.AddChild("Planet");
    planet.SetLocalRotation(Quaternion::FromEuler(-8, 0, 22));
    // The radius of 0.5 gives the sphere a diameter of 1, so that the scale is the planet's
    // diameter.
    AddBody(planet, "Body", MeshBuilder().AddSphere({}, 0.5f, 20).Build(), material, kPlanetDiameter);
    // Body and ring share one material and so one render queue. The sorting order of 1 settles the
    // tie and draws the ring after the body.
    AddBody(planet, "Ring", SkyMeshes::PlanetRing(), material, kPlanetDiameter).GetComponent<Drawable>()->sortingOrder =
        1;
    return planet;
}

Node& AddFloor(Node& parent) {
    const auto material = SkyMaterial("Unlit", SkyOrder::Floor, kFloorColor);
    Node& floor = AddBody(parent, "Floor", SkyMeshes::FadingDisc(), material, kSkyRadius);
    floor.SetLocalPosition(Vector3::Down() * kFloorDepth);
    return floor;
}

/// Specks that drift in a box round the viewer, each fading in and out.
ParticleSystem& AddMotes(Node& parent, std::string name, ParticleSettings settings, BlendMode blend) {
    // Shape and fade are the same for both kinds of speck, so what a caller sets for them is
    // overwritten. A speck that lives 4 seconds fades in over the first 1.2 and fades out from 2.8
    // on, and so never pops in or out.
    settings.shape = EmitterShape::Box;
    settings.colorOverLife =
        Gradient{{0, {1, 1, 1, 0}}, {0.3f, Color::White()}, {0.7f, Color::White()}, {1, {1, 1, 1, 0}}};
    Node& node = parent.AddChild(std::move(name));
    node.AddComponent<ParticleRenderer>(Material::Particle(ParticleRenderer::SoftDot(), blend));
    return node.AddComponent<ParticleSystem>(std::move(settings));
}

void AddDustAndFireflies(KVEnvironment& environment) {
    const ParticleSettings dust{.rate = 8,
                                .boxSize = {18, 8, 18},
                                .lifetime = {4, 7},
                                .speed = {0.05f, 0.2f},
                                .size = {0.025f, 0.045f},
                                .color = {1, 0.97f, 0.88f, 0.4f},
                                .noiseStrength = 0.25f};
    // With a rate of 8 and lifetimes between 4 and 7, about 44 specks are in the air at once (8
    // times 5.5).
    environment.dustParticles = AddMotes(environment.GetNode(), "Dust", dust, BlendMode::Alpha);

    const ParticleSettings glow{.playOnEnable = false,
                                .rate = 7,
                                .boxSize = {36, 4, 36},
                                .lifetime = {3, 6},
                                .speed = {0.1f, 0.4f},
                                .size = {0.08f, 0.13f},
                                .color = {0.85f, 1, 0.35f},
                                .noiseStrength = 0.9f};
    ParticleSystem& fireflies = AddMotes(environment.GetNode(), "Fireflies", glow, BlendMode::Additive);
    // The fireflies do not play on their own, unlike the dust. The control on the same node gets
    // their system to run it.
    fireflies.GetNode().AddComponent<FireflyControl>().pSystem = fireflies;
}

void FillSky(Node& node) {
    auto& environment = node.AddComponent<KVEnvironment>();
    LoadDaylight(environment);
    environment.skyboxMaterial = Material::Create("sky/Gradient");
    environment.skyLight = node.AddChild("SkyLight").AddComponent<Light>();
    // Leaves out the layer of the blocks shown in the interface, so that the hour of the day does
    // not change their look.
    environment.skyLight->cullingMask = ~MaskOf(kBlockUiLayer);
    environment.SetShadows(true);
    node.AddChild("ReflectionProbe").AddComponent<ReflectionProbe>();

    environment.sun = AddBody(node, "Sun", UnitMeshes::Quad(), SkyMaterial("sky/Sun", SkyOrder::Sun));
    environment.moon = AddBody(node, "Moon", UnitMeshes::Quad(), SkyMaterial("sky/Moon", SkyOrder::Moon, kMoonColor));
    environment.clouds =
        AddBody(node, "Clouds", SkyMeshes::Clouds(), SkyMaterial("sky/Clouds", SkyOrder::Clouds), kSkyRadius);
    environment.stars =
        AddBody(node, "Stars", SkyMeshes::Stars(),
                SkyMaterial("sky/Stars", SkyOrder::Stars, Color::White(), BlendMode::Additive), kSkyRadius);
    environment.aurora =
        AddBody(node, "Aurora", SkyMeshes::Aurora(),
                SkyMaterial("sky/Aurora", SkyOrder::Aurora, kAuroraColor, BlendMode::Additive), kSkyRadius);
    environment.planet = AddPlanet(node);
    environment.floor = AddFloor(node);
    // Has to come after the sun is made, since the reference is followed here.
    AddLensFlare(*environment.sun);
    AddDustAndFireflies(environment);
}

} // namespace

KVEnvironment& AddDaySky(Node& parent) {
    // The switch is part of the current render settings and not of the new node, so it counts for
    // the whole scene.
    RenderSettings::Current().fog.enabled = true;
    return *parent.AddChild("Environment", FillSky).GetComponent<KVEnvironment>();
}

} // namespace Brickvale
