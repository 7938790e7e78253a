/*
 * Drives an overlay's opacity through a FloatFade and reports when it arrives. Fade activates the
 * node, OnUpdate writes the amount as alpha, and OnLateUpdate hides the node before listeners and
 * the callback run.
 */
#include "presentation/FadeLogic.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextLabel.h"

using namespace Engine;

namespace Brickvale {

void FadeLogic::OnStart() {
    if (fadeImage) {
        colImage = fadeImage->color;
        fadeImage->SetEnabled(true);
    }
    if (infoText) {
        colText = infoText->color;
        infoText->SetEnabled(true);
    }
}

void FadeLogic::Fade(bool towardsOne, std::string info, std::function<void()> done) {
    if (infoText) {
        infoText->text = std::move(info);
    }
    fadeFinishedCB = std::move(done);
    mArrived = false;
    // Arrival only sets a flag, so OnUpdate can still write the final alpha before the node is
    // hidden.
    mFade.Fade(towardsOne, [this] { mArrived = true; });
    GetNode().SetActive(true);
}

void FadeLogic::SetFull(std::function<void()> done) {
    Fade(false, {}, std::move(done));
    // Must follow Fade, which starts from whatever amount is current.
    mFade.curFadeAmount = 1;
}

void FadeLogic::OnUpdate() {
    mFade.fadeSpeed = fadeSpeed;
    const float amount = mFade.Update();
    if (fadeImage) {
        fadeImage->color = {colImage.r, colImage.g, colImage.b, amount};
    }
    if (infoText) {
        infoText->color = {colText.r, colText.g, colText.b, amount};
    }
}

void FadeLogic::OnLateUpdate() {
    if (mArrived) {
        Finish();
    }
}

void FadeLogic::Finish() {
    mArrived = false;
    GetNode().SetActive(false);
    fadeFinished.Raise();
    if (fadeFinishedCB) {
        // Emptied before the call, because the callback may start another fade and store its own.
        std::function<void()> done = std::move(fadeFinishedCB);
        fadeFinishedCB = {};
        done();
    }
}

} // namespace Brickvale
