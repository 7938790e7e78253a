#include "presentation/FadeLogic.h"

#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextLabel.h"

#include <algorithm>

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
    fading = towardsOne;
    fadeFinishedCB = std::move(done);
    GetNode().SetActive(true);
}

void FadeLogic::SetFull(std::function<void()> done) {
    Fade(false, {}, std::move(done));
    curFadeAmount = 1;
}

void FadeLogic::OnUpdate() {
    const float change = Time::Delta() * fadeSpeed;
    curFadeAmount = std::clamp(curFadeAmount + (fading ? change : -change), 0.0f, 1.0f);
    if (fadeImage) {
        fadeImage->color = {colImage.r, colImage.g, colImage.b, curFadeAmount};
    }
    if (infoText) {
        infoText->color = {colText.r, colText.g, colText.b, curFadeAmount};
    }
}

void FadeLogic::OnLateUpdate() {
    if (curFadeAmount == (fading ? 1.0f : 0.0f)) {
        Finish();
    }
}

void FadeLogic::Finish() {
    GetNode().SetActive(false);
    fadeFinished.Raise();
    if (fadeFinishedCB) {
        std::function<void()> done = std::move(fadeFinishedCB);
        fadeFinishedCB = {};
        done();
    }
}

} // namespace Brickvale
