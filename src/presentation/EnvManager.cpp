/*
 * Keeps an environment node at the viewer and writes the scene's fog settings each frame. The fog
 * found at creation is stored as the baseline, and each update places the node and the cloud
 * plane, then works out density and colour from the modifier. Table-top mode changes both steps.
 */
#include "presentation/EnvManager.h"

#include "engine/render/Camera.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "input/vr/BoardManager.h"
#include "session/GameLogic.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr float kLightFogOpaqueness = 0.1f;
constexpr float kWaterOpaqueness = 0.001f;
constexpr float kWaterRange = 32;

} // namespace

void EnvManager::SetFog(float range, float opaqueness) {
    targetRange = range;
    fogOpaqueness = opaqueness;
}

bool EnvManager::Dust() const {
    return dustRenderer && dustRenderer->IsEnabled();
}

void EnvManager::SetDust(bool drawn) {
    if (dustRenderer) {
        dustRenderer->SetEnabled(drawn);
    }
}

void EnvManager::OnCreate() {
    if (dustParticles) {
        dustRenderer = dustParticles->GetNode().GetComponent<ParticleRenderer>();
    }
    // Read before the first UpdateFog, which overwrites these same settings; read later, a water
    // tint could pass for the scene's own colour.
    const Fog& fog = RenderSettings::Current().fog;
    fogEnabledStart = fog.enabled;
    startColor = fog.color;
}

void EnvManager::OnUpdate() {
    const GameLogic* hub = GameLogic::Instance();
    const bool tableTop = hub && hub->IsTableTopMode();
    FollowViewer(tableTop);
    UpdateFog(tableTop);
}

void EnvManager::FollowViewer(bool tableTop) {
    const BoardManager* board = tableTop ? BoardManager::Instance() : nullptr;
    const Camera* eye = Camera::Main();
    if (board && board->terrainTarget) {
        GetNode().SetPosition(board->terrainTarget->Position());
    } else if (eye) {
        GetNode().SetPosition(eye->GetNode().Position());
    }
    if (cloudsplane) {
        cloudsplane->SetActive(!tableTop);
        // Only x and z follow the eye, even while the node itself sits at the board; the height
        // stays at cloudsHeight.
        const Vector3 at = eye ? eye->GetNode().Position() : GetNode().Position();
        cloudsplane->SetPosition({at.x, cloudsHeight, at.z});
    }
}

void EnvManager::UpdateFog(bool tableTop) const {
    Color color = startColor;
    float opaqueness = fogOpaqueness;
    float range = targetRange;
    // Light fog replaces colour and opaqueness but keeps the range, while water replaces all
    // three. Any other modifier uses the fields as set.
    if (modifier == KVEnvironment::FogModifier::LightFog) {
        color = foggyBaseColor;
        opaqueness = kLightFogOpaqueness;
    } else if (modifier == KVEnvironment::FogModifier::Water) {
        color = waterFog;
        opaqueness = kWaterOpaqueness;
        range = kWaterRange;
    }
    Fog& fog = RenderSettings::Current().fog;
    fog.density = KVEnvironment::FogDensity(range, opaqueness);
    // Fog that was off at creation stays off in every mode.
    fog.enabled = !tableTop && fogEnabledStart;
    fog.color = color;
}

} // namespace Brickvale
