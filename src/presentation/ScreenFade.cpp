/*
 * Runs timed fades, and queued actions at their end. Do queues an action and starts a fade out
 * unless a fade is running; when Fade reaches its end it raises FadeFinished, empties the queue
 * and, with autoFadeIn, starts the way back. RefreshOverlay shows the strongest level on the quad.
 * Round each rendering, the camera's events narrow what it draws under a full fade and then put
 * its settings back.
 */
#include "presentation/ScreenFade.h"

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "ui/UiLayer.h"

#include <algorithm>

using namespace Engine;

namespace Brickvale {
namespace {

/// Mixed-reality capture copies the eye camera under this name, and its picture is never faded.
constexpr std::string_view kCaptureCameraPrefix = "OculusMRC_";
constexpr float kOverlayHalfSize = 2;

} // namespace

void ScreenFade::Do(Action action, bool forceNoFade) {
    if (!useFade || forceNoFade) {
        // Without a fade the action runs before Do returns, and is passed true as it would be
        // after a fade out.
        action(true);
        return;
    }
    mToDoActions.push_back(std::move(action));
    // The running fade empties the queue at its end. If that is a fade in, the action is passed
    // false.
    if (!mFade.IsRunning()) {
        FadeOut();
    }
}

void ScreenFade::FadeIn() {
    // This test ends the chain of automatic fades: a fade out leaves the level at 1 and so starts
    // a fade in, which leaves it at 0 and starts nothing.
    if (mAnimatedFadeAlpha != 0) {
        StartFade(1, 0);
    }
}

void ScreenFade::FadeOut() {
    StartFade(0, 1);
}

void ScreenFade::SetUIFade(float level) {
    mUIFadeAlpha = Clamp01(level);
    RefreshOverlay();
}

void ScreenFade::SetExplicitFade(float level) {
    mExplicitFadeAlpha = level;
    RefreshOverlay();
}

float ScreenFade::CurrentAlpha() const {
    return std::max({mExplicitFadeAlpha, mAnimatedFadeAlpha, mUIFadeAlpha});
}

void ScreenFade::OnStart() {
    if (GetNode().name.starts_with(kCaptureCameraPrefix)) {
        Destroy();
        return;
    }
    BuildOverlay();
    ClearLevels();
    RefreshOverlay();
    WatchCamera();
}

void ScreenFade::OnEnable() {
    if (!fadeOnStart) {
        ClearLevels();
    }
}

void ScreenFade::OnDestroy() {
    if (mCamera) {
        mCamera->BeforeRender.Unsubscribe(*this);
        mCamera->AfterRender.Unsubscribe(*this);
    }
    if (mFadeRenderer) {
        mFadeRenderer->GetNode().Destroy();
    }
}

void ScreenFade::StartFade(float start, float end) {
    // Two at once would never end: each, finding the screen dimmed by the other, would fade in again.
    mFade.Stop();
    mFade = StartRoutine(Fade(start, end));
}

Routine ScreenFade::Fade(float start, float end) {
    mFading = true;
    // A fadeTime of 0 skips the loop and the division, and goes straight to the end level.
    for (float elapsed = 0; elapsed < fadeTime;) {
        elapsed += Time::UnscaledDelta();
        mAnimatedFadeAlpha = Lerp(start, end, elapsed / fadeTime);
        RefreshOverlay();
        co_await EndOfFrame();
    }
    // The exact end matters, as FadeIn compares the level with 0 and LeaveOutTheHiddenView asks
    // for at least 1.
    mAnimatedFadeAlpha = end;
    RefreshOverlay();
    mFading = false;

    // One more frame, so that the dark picture is on the screen while slow actions run.
    co_await EndOfFrame();
    FadeFinished.Raise(end == 1);
    RunWaitingActions(end == 1);
    if (autoFadeIn) {
        FadeIn();
    }
}

void ScreenFade::RunWaitingActions(bool dark) {
    while (!mToDoActions.empty()) {
        // The queue is emptied before its actions run, so an action may add to it without
        // disturbing this loop. The outer loop then runs what was added.
        for (const Action& action : std::exchange(mToDoActions, {})) {
            Guarded("ScreenFade", [&] { action(dark); });
        }
    }
}

void ScreenFade::BuildOverlay() {
    if (!shader) {
        shader = Shader::Find("Kelvaris/Unlit Transparent Color");
    }
    if (!shader) {
        Log::Error("No Shader in ScreenFade. Please assign one!");
        return;
    }
    auto material = std::make_shared<Material>(shader);
    material->MakeTransparent();
    // Without the depth test the quad, one unit ahead, also covers what is nearer to the eye.
    material->depthTest = false;

    MeshBuilder quad;
    quad.AddQuad(Vector3::Forward(), Vector3::Right() * kOverlayHalfSize, Vector3::Up() * kOverlayHalfSize);
    Node& node = GetNode().AddChild("FadeObject");
    node.SetLayer(kUiLayer);
    mFadeRenderer = node.AddComponent<MeshRenderer>(quad.Build(), std::move(material));
    mFadeRenderer->sortingOrder = sortingPriority;
}

void ScreenFade::ClearLevels() {
    mExplicitFadeAlpha = mAnimatedFadeAlpha = mUIFadeAlpha = 0;
}

void ScreenFade::RefreshOverlay() {
    if (!mFadeRenderer) {
        return;
    }
    Material& material = *mFadeRenderer->GetMaterial();
    material.SetMainColor(fadeColor.WithAlpha(CurrentAlpha()));
    material.renderQueue = renderQueue;
    // At level 0 the quad is not drawn at all.
    mFadeRenderer->SetEnabled(CurrentAlpha() > 0);
}

/// Under a fade that hides it whole, the view is not drawn: on a slow renderer that frees most of a loading frame.
void ScreenFade::WatchCamera() {
    mCamera = GetNode().GetComponent<Camera>();
    if (mCamera) {
        mCamera->BeforeRender.Subscribe(*this, &ScreenFade::LeaveOutTheHiddenView);
        mCamera->AfterRender.Subscribe(*this, &ScreenFade::RestoreTheView);
    }
}

void ScreenFade::LeaveOutTheHiddenView() {
    // The level alone is not enough: if the overlay could not be built or is inactive, nothing
    // would cover the view left out here.
    if (CurrentAlpha() < 1 || !mFadeRenderer || !mFadeRenderer->IsActiveAndEnabled()) {
        return;
    }
    Camera& camera = *mCamera;
    mHiddenView = HiddenView{camera.cullingMask, camera.clearMode, camera.postProcessing, camera.sceneEffects};
    // The fade and what is drawn over it lie on the interface's layer.
    camera.cullingMask &= MaskOf(kUiLayer);
    camera.clearMode = ClearMode::Color;
    camera.postProcessing = false;
    camera.sceneEffects = false;
}

void ScreenFade::RestoreTheView() {
    // Holds a value only when this rendering was narrowed. Taking it out means that old settings
    // are not written over changes made to the camera later on.
    if (const std::optional<HiddenView> view = std::exchange(mHiddenView, std::nullopt)) {
        mCamera->cullingMask = view->cullingMask;
        mCamera->clearMode = view->clearMode;
        mCamera->postProcessing = view->postProcessing;
        mCamera->sceneEffects = view->sceneEffects;
    }
}

} // namespace Brickvale
