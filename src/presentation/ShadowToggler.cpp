/*
 * While enabled, listens to the camera's events before and after rendering and switches the listed
 * lights' shadows between them. Nothing is remembered about a light: the list it is in decides
 * what it gets back.
 */
#include "presentation/ShadowToggler.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

using namespace Engine;

namespace Brickvale {
namespace {

void SetShadows(const std::vector<Ref<Light>>& lights, LightShadows shadows) {
    for (const Ref<Light>& light : lights) {
        if (light) {
            light->shadows = shadows;
        }
    }
}

} // namespace

void ShadowToggler::OnEnable() {
    mCamera = GetNode().GetComponent<Camera>();
    // Without a camera nothing is subscribed, and OnDisable then has nothing to undo.
    if (mCamera) {
        mCamera->BeforeRender.Subscribe(*this, &ShadowToggler::SwitchOff);
        mCamera->AfterRender.Subscribe(*this, &ShadowToggler::SwitchOn);
    }
}

void ShadowToggler::OnStart() {
    if (!mCamera) {
        Log::Warning("No Camera Found");
    }
}

void ShadowToggler::OnDisable() {
    if (mCamera) {
        mCamera->BeforeRender.Unsubscribe(*this);
        mCamera->AfterRender.Unsubscribe(*this);
    }
}

void ShadowToggler::SwitchOff() const {
    SetShadows(SoftLights, LightShadows::None);
    SetShadows(HardLights, LightShadows::None);
}

void ShadowToggler::SwitchOn() const {
    SetShadows(SoftLights, LightShadows::Soft);
    // The hard list comes second, so a light in both lists ends with hard shadows.
    SetShadows(HardLights, LightShadows::Hard);
}

} // namespace Brickvale
