/*
 * Fades a message in, waits, then fades it out, each step started by the callback of the one
 * before.
 */
#include "session/NotificationPanel.h"

#include "engine/core/Node.h"
#include "engine/text/TextLabel.h"
#include "foundation/graphics/CanvasGroupFader.h"

using namespace Engine;

namespace Brickvale {

void NotificationPanel::OnCreate() {
    constexpr float kFadeSeconds = 0.25f;

    mLabel = GetNode().GetComponentInChildren<TextLabel>(Inactive::Include);
    mFader = GetNode().AddComponent<KVCommon::CanvasGroupFader>();
    mFader->fadeTime = kFadeSeconds;
}

void NotificationPanel::Show(std::string message, float seconds) {
    GetNode().SetActive(true);
    mLabel->text = std::move(message);
    // An earlier message's countdown would otherwise fade the new one out too soon.
    mHideTimer.Stop();
    mFader->FadeIn([this, seconds] { mHideTimer.StartOnce(seconds, [this] { mFader->FadeOut(); }); });
}

bool NotificationPanel::IsShown() const {
    // The fader is null until `OnCreate` has run.
    return mFader && mFader->IsInFade();
}

} // namespace Brickvale
