#pragma once

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "engine/math/Color.h"
#include "presentation/FloatFade.h"

#include <functional>
#include <string>

namespace Engine {
class SpriteRenderer;
class TextLabel;
} // namespace Engine

namespace Brickvale {

/// A picture that covers the screen, with a line of information, faded in or out at a fixed speed. It sits on the
/// overlay's node, which is active only while it shows. Main thread only.
class FadeLogic final : public Engine::Singleton<FadeLogic> {
public:
    Engine::Ref<Engine::SpriteRenderer> fadeImage;
    Engine::Ref<Engine::TextLabel> infoText;
    /// Per second.
    float fadeSpeed = 0.5f;

    /// Raised once a fade has arrived, after the overlay has been hidden.
    Engine::Event<> fadeFinished;

    /// From 0, clear, to 1, covered.
    float CurFadeAmount() const { return mFade.curFadeAmount; }

    /// True while moving towards 1.
    bool Fading() const { return mFade.fading; }

    /// Whether the overlay keeps the pointer from what lies behind it.
    bool CatchesPointer() const { return CurFadeAmount() > 0; }

    /// Shows the overlay and moves towards 1 or 0 with that text; `done` is called on arrival.
    void Fade(bool towardsOne, std::string info, std::function<void()> done = {});

    /// Covers the screen at once and fades out.
    void SetFull(std::function<void()> done = {});

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    void Finish();

    FloatFade mFade;
    bool mArrived = false;
    Engine::Color colImage;
    Engine::Color colText;
    std::function<void()> fadeFinishedCB;
};

} // namespace Brickvale
