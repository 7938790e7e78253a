#pragma once

#include "input/KVTouchController.h"

namespace Engine {
class AlphaGroup;
}

namespace Brickvale {

/// The game's touch overlay: it fades when nobody touches it, shows a long press coming, and repeats it.
class BrickvaleTouchController final : public KVTouchController {
public:
    enum ButtonIndex : int { kJumpButton, kFlyButton, kMenuButton };

    /// Stands in for the swipe marker during a long press.
    Engine::Ref<Engine::ScreenImage> swipeSecondary;
    Engine::Color secondaryColor = Engine::Color::Red();
    /// Seconds.
    float secondaryRepeatTime = 1;
    /// Fades out over a second, `inactiveThreshold` seconds after the last touch.
    bool inactiveFade = false;
    float inactiveThreshold = 2;

    /// Whether the player is using the overlay: it shows, and is not fading.
    bool IsInUse() const { return IsActiveAndEnabled() && mInactiveTime < inactiveThreshold; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void Fade();
    void SetSwipeImage(Engine::ScreenImage& image);

    Engine::Ref<Engine::ScreenImage> mSwipePrimary;
    Engine::Ref<Engine::AlphaGroup> mCanvasGroup;
    float mRepeatTime = 0;
    float mInactiveTime = 0;
};

/// Hides some buttons of the overlay below its node while the floating menu shows.
class TouchControllerExtended final : public Engine::Component {
public:
    std::vector<int> disabledTouchButtonsInMenu;

protected:
    void OnUpdate() override;
};

/// The device's vibrator. A desktop has none, so it does nothing.
namespace Vibration {
inline void Vibrate(int64_t /*milliseconds*/) {}
inline void Vibrate(std::span<const int64_t> /*pattern*/, int /*repeatFrom*/) {}
} // namespace Vibration

} // namespace Brickvale
