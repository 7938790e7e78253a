/*
 * Swaps the shared fog settings just before the camera on this node renders and puts them back
 * just after. The two handlers work as a pair, since the saved fields hold the only copy of the
 * scene's values.
 */
#include "presentation/FogOverride.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

using namespace Engine;

namespace Brickvale {

void FogOverride::OnEnable() {
    mCamera = GetNode().GetComponent<Camera>();
    if (mCamera) {
        mCamera->BeforeRender.Subscribe(*this, &FogOverride::Apply);
        mCamera->AfterRender.Subscribe(*this, &FogOverride::Restore);
    }
}

void FogOverride::OnDisable() {
    if (mCamera) {
        mCamera->BeforeRender.Unsubscribe(*this);
        mCamera->AfterRender.Unsubscribe(*this);
    }
}

void FogOverride::Apply() {
    Fog& fog = RenderSettings::Current().fog;
    previousFogStartDistance = fog.start;
    previousFogEndDistance = fog.end;
    previousFogColor = fog.color;
    // Built from the colour saved for this render, so changes to the scene's fog colour carry
    // through; the distances are replaced outright.
    fog.color = previousFogColor * customFogColor;
    fog.start = customFogStartDistance;
    fog.end = customFogEndDistance;
}

void FogOverride::Restore() const {
    Fog& fog = RenderSettings::Current().fog;
    fog.start = previousFogStartDistance;
    fog.end = previousFogEndDistance;
    fog.color = previousFogColor;
}

} // namespace Brickvale
