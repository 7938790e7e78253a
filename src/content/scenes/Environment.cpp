/*
 * Gives the eye camera its picture: shadows, post-processing, a fade and the sky that goes with
 * it. BuildEnvironment takes the eye from the VR rig, while SetUpPictureQuality works on whichever
 * camera it is given and can be used without a hub.
 */
#include "content/scenes/Environment.h"

#include "content/scenes/DaySky.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/RenderSettings.h"
#include "input/vr/VRManager.h"
#include "presentation/KVEnvironment.h"
#include "presentation/PostProcessingController.h"
#include "presentation/QualityWrapper.h"
#include "presentation/ScreenFade.h"
#include "session/GameLogic.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr float kFadeSeconds = 0.35f;
constexpr PipelineSettings kPipeline{.shadowDistance = 44, .shadowMapSize = 1536};

/// Takes back the half stop that the exposure gains even by day.
constexpr Color kDaylightFilter{0.89f, 0.88f, 0.88f};

std::shared_ptr<PostProcessProfile> MakePostProfile() {
    return std::make_shared<PostProcessProfile>(PostProcessProfile{
        .bloom = {.active = true, .threshold = 1.0f, .intensity = 0.7f},
        .vignette = {.active = true, .intensity = 0.24f},
        .depthOfField = {.strength = 0.7f},
        .colorAdjustments = {.active = true, .contrast = 1.1f, .saturation = 1.0f, .filter = kDaylightFilter}});
}

} // namespace

// Writes the shadow settings into the existing pipeline object but puts a new profile in place of
// the old one. Renderer settings and controller share that profile, so what the controller changes
// in it reaches the picture. Call this once per camera, as each call adds another controller.
void SetUpPictureQuality(Camera& eye) {
    RenderSettings& settings = RenderSettings::Current();
    *settings.pipeline = kPipeline;
    settings.postProfile = MakePostProfile();
    eye.GetNode().AddComponent<PostProcessingController>().postFxProfile = settings.postProfile;
}

void BuildEnvironment(GameLogic& hub) {
    Camera& eye = *VRManager::Instance()->centerEyeCam;
    SetUpPictureQuality(eye);
    hub.qw = hub.GetNode().AddComponent<QualityWrapper>();
    eye.GetNode().AddComponent<ScreenFade>().fadeTime = kFadeSeconds;
    AddDaySky(hub.GetNode()).playerCam = eye;
}

} // namespace Brickvale
