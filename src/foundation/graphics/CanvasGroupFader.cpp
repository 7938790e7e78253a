/*
 * Moves an alpha towards a target on each update and copies it to the group. The fade calls just
 * set the target and callback; the update does the rest.
 */
#include "foundation/graphics/CanvasGroupFader.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/AlphaGroup.h"

namespace KVCommon {

using namespace Engine;

void CanvasGroupFader::FadeIn(std::function<void()> faded) {
    mFinishedFading = std::move(faded);
    mDesiredAlpha = 1;
    GetNode().SetActive(true);
}

void CanvasGroupFader::FadeOut(std::function<void()> faded) {
    mFinishedFading = std::move(faded);
    mDesiredAlpha = 0;
}

void CanvasGroupFader::OnCreate() {
    if (!canGroup) {
        canGroup = GetNode().GetComponentInChildren<AlphaGroup>();
    }
}

void CanvasGroupFader::OnUpdate() {
    // With a fadeTime of 0.5 and a frame of 0.1 s the step is 0.2. A fadeTime of zero or less
    // steps the whole range at once.
    mCurrentAlpha = MoveTowards(mCurrentAlpha, mDesiredAlpha, fadeTime > 0 ? Time::Delta() / fadeTime : 1);
    if (canGroup) {
        canGroup->alpha = mCurrentAlpha;
    }
    if (mCurrentAlpha != mDesiredAlpha) {
        return;
    }

    // Switched off before the callback, which may start the next fade.
    GetNode().SetActive(mCurrentAlpha != 0);
    // Emptied before the call, so a callback stored by a new fade survives.
    if (const std::function<void()> finished = std::exchange(mFinishedFading, {})) {
        finished();
    }
}

} // namespace KVCommon
