#pragma once

#include "engine/core/Component.h"

#include <functional>

namespace Engine {
class AlphaGroup;
}

namespace KVCommon {

/// Fades a panel in and out, and switches its node off once it is invisible. It starts faded out.
class CanvasGroupFader final : public Engine::Component {
public:
    /// Seconds for a whole fade.
    float fadeTime = 0.5f;
    /// Unless it is set, the first group on or below the node.
    Engine::Ref<Engine::AlphaGroup> canGroup;

    /// Both go on from the present alpha, and drop the callback of a fade under way. `faded` runs at the fade's end.
    void FadeIn(std::function<void()> faded = {});
    void FadeOut(std::function<void()> faded = {});

    /// Whether any of the panel shows.
    bool IsInFade() const { return mCurrentAlpha != 0; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    std::function<void()> mFinishedFading;
    float mDesiredAlpha = 0;
    float mCurrentAlpha = 0;
};

} // namespace KVCommon
