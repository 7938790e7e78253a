/*
 * Changes the global level-of-detail bias and shadow switch just while the camera on its node
 * renders, then puts both back so that other cameras keep their settings.
 */
#include "presentation/NoShadowCam.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

using namespace Engine;

namespace Brickvale {

void NoShadowCam::OnEnable() {
    mCamera = GetNode().GetComponent<Camera>();
    if (mCamera) {
        mCamera->BeforeRender.Subscribe(*this, &NoShadowCam::BeforeRendering);
        mCamera->AfterRender.Subscribe(*this, &NoShadowCam::AfterRendering);
    }
}

void NoShadowCam::OnDisable() {
    if (mCamera) {
        mCamera->BeforeRender.Unsubscribe(*this);
        mCamera->AfterRender.Unsubscribe(*this);
    }
}

void NoShadowCam::BeforeRendering() {
    RenderSettings& settings = RenderSettings::Current();
    // Saved before scaling, so that AfterRendering restores the exact value and the factor does
    // not build up from frame to frame.
    originalLodBias = settings.lodBias;
    settings.lodBias *= LodBiasFactor;
    backupShadowQuality = settings.shadows;
    if (disableShadows) {
        settings.shadows = false;
    }
}

void NoShadowCam::AfterRendering() const {
    RenderSettings& settings = RenderSettings::Current();
    settings.lodBias = originalLodBias;
    // Restored whether or not shadows were disabled, so disableShadows may change in between.
    settings.shadows = backupShadowQuality;
}

} // namespace Brickvale
