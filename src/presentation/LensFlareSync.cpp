/*
 * Eases the flare's brightness towards the sun's strength, or towards 0 when the sun is down,
 * something blocks the view, or there is no environment or main camera. The flare is switched off
 * altogether in VR.
 */
#include "presentation/LensFlareSync.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "input/vr/VRManager.h"
#include "presentation/KVEnvironment.h"

using namespace Engine;

namespace Brickvale {

Engine::LensFlare& LensFlareSync::LensFlare() const {
    auto* flare = GetNode().GetComponent<Engine::LensFlare>();
    BV_ASSERT(flare != nullptr);
    return *flare;
}

void LensFlareSync::OnEnable() {
    LensFlare().SetEnabled(!VRManager::IsVREnabled());
}

void LensFlareSync::OnStart() {
    OnEnable();
}

void LensFlareSync::OnDisable() {
    // Looks the flare up directly, because LensFlare() asserts that it exists and it may already
    // be gone here.
    if (auto* flare = GetNode().GetComponent<Engine::LensFlare>()) {
        flare->SetEnabled(false);
    }
}

void LensFlareSync::OnUpdate() {
    float& intensity = LensFlare().intensity;
    // At a speed of 1, a frame of 0.02 seconds closes 2% of the gap.
    intensity = Lerp(intensity, TargetIntensity(), Time::Delta() * adaptSpeed);
}

float LensFlareSync::TargetIntensity() const {
    const KVEnvironment* environment = KVEnvironment::Instance();
    const Camera* eye = Camera::Main();
    if (!environment || !eye || environment->SunIntensity() <= 0) {
        return 0;
    }
    const Vector3 from = eye->GetNode().Position();
    const Vector3 toFlare = GetNode().Position() - from;
    // The ray ends at the flare, so objects behind it do not count as blocking.
    return GetDevice<Physics>().Raycast({from, toFlare}, Length(toFlare)) ? 0 : environment->SunIntensity();
}

} // namespace Brickvale
