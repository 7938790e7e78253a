#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Singleton.h"
#include "engine/math/Color.h"
#include "engine/render/Camera.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {
class Camera;
class MeshRenderer;
class Shader;
} // namespace Engine

namespace Brickvale {

/// Darkens the view with a quad in front of the eye camera, on whose node it sits. The overlay shows the darkest of
/// three levels: that of the timed fades, an explicit one and the interface's. Fades ignore the time scale.
class ScreenFade final : public Engine::Singleton<ScreenFade> {
public:
    /// Is told whether the screen is fully dark.
    using Action = std::function<void(bool dark)>;

    /// Seconds of one fade.
    float fadeTime = 2;

    /// Its alpha is not used.
    Engine::Color fadeColor{0.01f, 0.01f, 0.01f};

    /// Keeps the levels when the component is enabled again.
    bool fadeOnStart = true;

    /// Fades back in after the waiting actions have run.
    bool autoFadeIn = true;

    /// When false, `Do` runs its action at once.
    bool useFade = true;

    /// Looked up at the start unless it is set.
    std::shared_ptr<Engine::Shader> shader;
    int renderQueue = 5000;
    int sortingPriority = 0;

    /// True when the fade ended in darkness.
    Engine::Event<bool> FadeFinished;

    /// Fades out and runs the action in the dark. During a fade, the action waits for the end of that one instead.
    void Do(Action action, bool forceNoFade = false);
    /// Forgets the actions that wait for a fade to end, as they no longer apply.
    void DropWaitingActions() { mToDoActions.clear(); }

    /// Fades from full darkness, unless the timed fades have left the screen clear.
    void FadeIn();
    void FadeOut();
    void OnLevelFinishedLoading(int) { FadeIn(); }

    void SetUIFade(float level);
    void SetExplicitFade(float level);

    /// A timed fade has yet to reach its end.
    bool IsFading() const { return mFading; }
    float CurrentAlpha() const;

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void StartFade(float start, float end);
    Engine::Routine Fade(float start, float end);
    void RunWaitingActions(bool dark);
    void BuildOverlay();
    void ClearLevels();
    void RefreshOverlay();
    void WatchCamera();
    void LeaveOutTheHiddenView();
    void RestoreTheView();

    Engine::RoutineHandle mFade;
    std::vector<Action> mToDoActions;
    Engine::Ref<Engine::MeshRenderer> mFadeRenderer;
    float mExplicitFadeAlpha = 0;
    float mAnimatedFadeAlpha = 0;
    float mUIFadeAlpha = 0;
    bool mFading = false;

    /// The eye camera, and what it drew before a dark frame drew only what lies over the fade.
    Engine::Ref<Engine::Camera> mCamera;
    struct HiddenView {
        Engine::LayerMask cullingMask;
        Engine::ClearMode clearMode;
        bool postProcessing;
        bool sceneEffects;
    };
    std::optional<HiddenView> mHiddenView;
};

} // namespace Brickvale
