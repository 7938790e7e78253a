/*
 * Probes ahead of the node for the distance to focus on, moves the depth of field there over a
 * short time and sets the exposure from the sun. UpdateFocus records the target and starts
 * ChangeFocus only when none is running. The running routine reads the target anew on each frame,
 * so a target that moves bends the change under way.
 */
#include "presentation/PostProcessingController.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/PostProcessProfile.h"
#include "presentation/KVEnvironment.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr float kProbeGrowthPerScale = 0.05f;
constexpr float kFarAperture = 5;
constexpr float kCloseUpApertureGain = 12;
constexpr float kFocalLength = 75;

/// A viewer scaled beyond this sees the world as a model, through a wide-open lens.
constexpr float kGiantScale = 2;
constexpr float kGiantFocalLength = 50;
constexpr float kGiantFocalLengthPerScale = 1.5f;

} // namespace

void PostProcessingController::OnUpdate() {
    if (!postFxProfile) {
        return;
    }
    if (postFxProfile->depthOfField.active) {
        UpdateFocus();
    }
    UpdateExposure();
}

float PostProcessingController::ProbeDistance() const {
    const Physics& physics = GetDevice<Physics>();
    const Ray ray(GetNode().Position(), GetNode().Forward());
    // The probe thickens with the viewer: a radius of 0.5 becomes 0.525 at scale 1 and 0.75 at
    // scale 10.
    const float radius = (GetNode().WorldScale().x * kProbeGrowthPerScale + 1) * sphereCastRadius;
    const auto hit = useSphereCast ? physics.SphereCast(ray, radius, maxDistance) : physics.Raycast(ray, maxDistance);
    return hit ? Clamp(Distance(ray.origin, hit->point), minDistance, maxDistance) : maxDistance;
}

void PostProcessingController::UpdateFocus() {
    const float distance = ProbeDistance();
    if (Approximately(distance, postFxProfile->depthOfField.focusDistance) ||
        Approximately(distance, mTargetDistance)) {
        return;
    }
    mTargetDistance = distance;
    if (!mFocusChange.IsRunning()) {
        mFocusChange = StartRoutine(ChangeFocus());
    }
}

Routine PostProcessingController::ChangeFocus() {
    const float start = postFxProfile->depthOfField.focusDistance;
    // A focusSpeed of 0 skips the loop, and with it the division, so the focus jumps to its
    // target.
    for (float elapsed = 0; elapsed < focusSpeed;) {
        SetFocus(Lerp(start, mTargetDistance, elapsed / focusSpeed));
        elapsed += Time::Delta();
        co_await NextFrame();
    }
    SetFocus(mTargetDistance);
}

void PostProcessingController::SetFocus(float distance) {
    PostProcessProfile::DepthOfField& lens = postFxProfile->depthOfField;
    const float scale = GetNode().WorldScale().x;
    const bool giant = scale > kGiantScale;
    lens.focusDistance = distance;
    // Closer than one unit the aperture value rises: 14 at a distance of 0.25, but 5 from 1
    // onwards.
    lens.aperture = giant ? 1 : kFarAperture + kCloseUpApertureGain * Clamp01(1 - distance);
    lens.focalLength = giant ? scale * kGiantFocalLengthPerScale + kGiantFocalLength : kFocalLength;
}

void PostProcessingController::UpdateExposure() const {
    if (const KVEnvironment* environment = KVEnvironment::Instance()) {
        // The exposure falls from 1 without sun to 0.5 at an intensity of 0.5, and stays there
        // above that.
        postFxProfile->colorAdjustments.postExposure = 1 - 0.5f * Clamp01(2 * environment->SunIntensity());
    }
}

} // namespace Brickvale
