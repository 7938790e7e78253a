/*
 * Describes three one-shot particle effects as templates: chips, a building puff and footstep
 * dust. Each function fills in ParticleSettings, starting from Burst or Puff, and Effect binds
 * them to a material that uses the Daylit shader.
 */
#include "content/scenes/ParticleTemplates.h"

#include "engine/core/Paths.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "world/materials/MeshBlock.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr Color kDustColor = Color::FromHex(0xF3E9D6);

std::shared_ptr<Material> DaylitMaterial(std::shared_ptr<Texture> texture) {
    std::shared_ptr<Material> material = Material::Particle(std::move(texture));
    material->shader = Shader::Find("Daylit");
    return material;
}

/// One burst, which waits to be played.
ParticleSettings Burst(int count) {
    // With a rate of 0, the burst at time 0 is the sole source of particles.
    return {.duration = 0.05f, .loop = false, .playOnEnable = false, .rate = 0, .bursts = {{0, count}}};
}

ParticleSettings Puff(int count, float opacity) {
    ParticleSettings puff = Burst(count);
    puff.color = kDustColor.WithAlpha(opacity);
    // Opacity holds for the first 30 percent of a particle's life, then fades to nothing, while
    // the size grows from 0.6 to 1.3 times its start.
    puff.colorOverLife = Gradient{{0.3f, Color::White()}, {1, Color::White().WithAlpha(0)}};
    puff.sizeOverLife = KeyCurve::Linear(0, 0.6f, 1, 1.3f);
    puff.gravity = -0.04f;
    // Both puffs start above this limit, at 4 to 5.5 and at 0.4 to 0.9, so the damping acts on
    // them from the outset.
    puff.speedLimit = 0.3f;
    puff.speedDamping = 0.25f;
    return puff;
}

Template Effect(std::string name, const ParticleSettings& settings, std::shared_ptr<Material> material) {
    // The settings are copied into the builder, but the material is shared by all nodes built from
    // one template.
    return {std::move(name), [settings, material = std::move(material)](Node& node) {
                node.AddComponent<ParticleSystem>(settings);
                node.AddComponent<ParticleRenderer>(material);
            }};
}

} // namespace

Template DestroyBlockParticles() {
    ParticleSettings chips = Burst(22);
    chips.shape = EmitterShape::Box;
    chips.boxSize = Vector3::One() * 0.75f;
    chips.lifetime = {0.35f, 0.7f};
    chips.speed = {1.2f, 3.2f};
    chips.size = {0.1f, 0.24f};
    chips.rotation = {0, 360};
    chips.spin = {-240, 240};
    chips.color = Color::White();
    chips.otherColor = Color(0.7f, 0.7f, 0.7f);
    // Chips keep their full size for 60 percent of their life, then shrink to nothing: one that
    // lives 0.5 s starts shrinking at 0.3 s.
    chips.sizeOverLife = KeyCurve{{0.6f, 1}, {1, 0}};
    chips.gravity = 0.8f;
    // One frame of the sheet has to match one atlas tile, or a chip would show parts of several
    // blocks.
    chips.sheetColumns = chips.sheetRows = MeshBlock::kAtlasTiles;
    return Effect(
        "BlockChips", chips,
        DaylitMaterial(Texture::WriteOnly(LoadImage(AssetPath("atlas/blocks.png")), {.filter = TextureFilter::Point})));
}

Template BuildBlockParticles() {
    ParticleSettings puff = Puff(32, 0.55f);
    puff.radius = 0.45f;
    puff.lifetime = {0.35f, 0.6f};
    puff.speed = {4.0f, 5.5f};
    puff.size = {0.3f, 0.55f};
    return Effect("BuildPuff", puff, DaylitMaterial(ParticleRenderer::SoftDot()));
}

Template DustParticles() {
    ParticleSettings puff = Puff(4, 0.3f);
    puff.radius = 0.15f;
    puff.lifetime = {0.35f, 0.6f};
    puff.speed = {0.4f, 0.9f};
    puff.size = {0.2f, 0.35f};
    return Effect("FootstepDust", puff, DaylitMaterial(ParticleRenderer::SoftDot()));
}

} // namespace Brickvale
