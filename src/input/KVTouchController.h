#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Singleton.h"
#include "engine/gui/GuiDevice.h"
#include "engine/input/Touch.h"
#include "engine/math/Color.h"
#include "engine/math/Shapes.h"
#include "input/KVGamePadProxy.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace Engine {
class ScreenImage;
}

namespace Brickvale {

/// Turns fingers on the screen into a movement stick, a look swipe, taps, long presses and on-screen buttons.
/// What it produces is static, so that readers need no overlay to exist. Positions are pixels from the bottom left.
class KVTouchController : public Engine::Singleton<KVTouchController, Engine::GuiComponent> {
public:
    /// A finger has landed on the button of this index.
    inline static Engine::Event<int> ButtonPressed;
    /// The swipe finger has landed (true) or lifted (false).
    inline static Engine::Event<bool> SwipePressed;
    /// A tap has ended here.
    inline static Engine::Event<Engine::Vector2> SwipePrimary;
    /// A long press fires or repeats (true), or is over (false). Every true is followed by a false.
    inline static Engine::Event<bool> SwipeSecondary;

    /// Of length 1 at most.
    inline static Engine::Vector2 stickLeft;
    /// This frame's look movement; a swipe across the screen adds up to the same whatever the screen's size.
    inline static Engine::Vector2 swipeDelta;
    /// Zero without a swipe finger.
    inline static Engine::Vector2 swipePosition;
    /// Of the finger that landed first.
    inline static Engine::Vector2 primaryPosition;
    /// When it says that a finger has landed on the user interface, that finger can only click.
    inline static std::function<bool(Engine::Vector2)> overUICallback;

    /// Every finger is a click: no stick, no buttons, no marker.
    bool clickOnly = false;
    /// Off, a finger anywhere is a plain pointer: there is no stick and no long press.
    bool canMoveAndSwipe = true;
    /// Ignores the mouse while the overlay is enabled.
    bool disableMouse = false;
    /// Draws the fingers, the areas and the outputs. It takes effect when the overlay is next enabled.
    bool showDebug = false;

    /// In fractions of the screen. In the last ones, the stick does not start and a finger does not click.
    Engine::Rect moveRect{0, 0, 0.5f, 0.5f};
    Engine::Rect swipeRect{0, 0.25f, 0.5f, 0.5f};
    std::vector<Engine::Rect> swipeNonClickRect{{0.65f, 0, 0.25f, 0.35f}};

    /// The share of the stick's radius within which it reads zero.
    float moveDeadZone = 0.3f;
    float swipeSpeed = 0.15f;
    /// Seconds that a finger must rest for a long press.
    float secondaryModeTime = 0.75f;
    /// Inches that a finger must travel to swipe.
    float swipeThreshold = 0.035f;

    /// Holds the images. It is scaled so that `kCanvasHeight` of its units fill the screen's height.
    Engine::Ref<Engine::Node> canvas;
    static constexpr float kCanvasHeight = 720;
    Engine::Ref<Engine::ScreenImage> stickBkg;
    Engine::Ref<Engine::ScreenImage> stick;
    Engine::Ref<Engine::ScreenImage> swipe;
    /// Read once, at creation.
    std::vector<Engine::Ref<Engine::ScreenImage>> buttons;
    Engine::Color inactiveButColor{1, 1, 1, 0.5f};

    /// At rest for an index that names no button, and without an overlay.
    static KVGamePadButton Button(int index);
    /// Does nothing for an index that names no button.
    void SetButtonShown(int index, bool shown);

    int TouchCount() const { return static_cast<int>(mTrackedTouches.size()); }
    /// The finger that may yet tap, swipe or press long, if one is down.
    std::optional<int> SwipeFingerId() const { return mSwipe ? std::optional(mSwipe->id) : std::nullopt; }
    bool IsInSwipeNonClick(Engine::Vector2 position) const;
    bool IsInClickableArea(Engine::Vector2 position) const { return !canMoveAndSwipe || !IsInSwipeNonClick(position); }

    /// Ends a long press from outside: the finger only swipes from now on.
    void RestrictSecondaryMode();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnGui() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool IsInSecondaryMode() const { return mSwipe && mSwipe->mode == SwipeMode::Secondary; }
    /// How far the swipe finger is on its way to a long press, from 0 to 1.
    float SecondaryProgress() const;
    /// Unless the finger is where it must not click.
    void RaiseSecondaryClick();

private:
    enum class SwipeMode { Undecided, Secondary, Swiping };

    struct Finger {
        int id;
        Engine::Vector2 start;
    };

    struct SwipeFinger : Finger {
        SwipeMode mode = SwipeMode::Undecided;
        float heldSeconds = 0;
    };

    struct OnScreenButton {
        Engine::Ref<Engine::ScreenImage> image;
        bool shown = true;
        KVGamePadButton state;
        std::optional<int> finger;
    };

    void RefreshCanvas();
    void BeginTouch(const Engine::Touch& touch);
    bool PressButtons(const Engine::Touch& touch);
    void BeginSwipe(const Engine::Touch& touch, bool showMarker);
    void MoveStick(Engine::Vector2 position);
    void MoveSwipe(Engine::Vector2 position);
    void EndTouch(int id);
    void EndSwipe();
    void EndLostTouches(std::span<const Engine::Touch> touches);

    std::vector<int> mTrackedTouches;
    std::vector<OnScreenButton> mButtons;
    std::optional<Finger> mStick;
    std::optional<SwipeFinger> mSwipe;
    /// `SwipeSecondary` has said true, and not yet false.
    bool mSecondaryRaised = false;
    float mDpi = 150;
    /// By touch id: where the debug view last showed each finger.
    std::map<int, Engine::Vector2> mDrawnPositions;
};

} // namespace Brickvale
