#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Singleton.h"
#include "engine/math/Shapes.h"

#include <cstdint>
#include <vector>

namespace Engine {
class Camera;
class InputAction;
} // namespace Engine

namespace Brickvale {

class TriggerLogic;

/// The container of all menu panels. It fades in and out, finds the trigger that a fingertip, the mouse, a finger or
/// the gamepad points at, clicks it, and frees or captures the cursor.
class FloatingMenuLogic final : public Engine::Singleton<FloatingMenuLogic> {
public:
    enum class InputMethod : int32_t { None, Desktop, Touch, Gamepad };
    /// What a click comes from.
    enum class Hand : int32_t { Any, Right, Left };

    /// Behind the panels, in a game only. Optional.
    Engine::Ref<Engine::Node> uiBackground;
    /// Seconds.
    float menuFadeTime = 0.25f;
    /// The player wants the menu open.
    bool showMenu = false;
    /// The menu is open whatever the player wants, as it is outside a game.
    bool showAlways = false;

    /// The container has been hidden.
    Engine::Event<> MenuClosed;

    /// Whether input belongs to the menu: it is open or opening, or a VR fingertip touches a trigger.
    bool IsOpen() const;
    /// Open, or opening, or about to be, by the player's wish or the game's.
    bool IsWantedOpen() const { return showMenu || showAlways; }
    bool InTransition() const { return mMenuTargetTime != mMenuActionTime; }
    InputMethod ActiveInput() const { return mActiveInput; }

    /// Whether the cursor is visible and free. It always is while touch input is forced.
    bool IsGUIMode() const;
    void SetGUIMode(bool guiMode);

    void ToggleUI();
    void ClickUI();

    /// The step of one frame. The hub calls it, so that it also runs while the container is hidden.
    void UpdateInternal();

    /// Clicks the trigger that is pointed at, unless the other hand touches it. True if the menu took the click.
    bool CheckForUIInteraction(Hand hand = Hand::Any);
    /// Points at the trigger under a screen position, and returns it or null.
    TriggerLogic* ScreenPosInTrigger(Engine::Vector2 screenPosition);

    void AddTrigger(TriggerLogic& trigger);
    void RemoveTrigger(TriggerLogic& trigger);
    const std::vector<Engine::Ref<TriggerLogic>>& Triggers() const { return mTriggers; }
    /// The active ones, in the order of `Triggers`.
    const std::vector<Engine::Ref<TriggerLogic>>& GetCurrentTriggers();
    /// The trigger that is pointed at, or null.
    TriggerLogic* LastTrigger() const { return mLastTrigger; }

    /// The active triggers that lie from `from` in a direction of its own space, the best step first.
    std::vector<TriggerLogic*> GetTriggersInDirection(const TriggerLogic& from, Engine::Vector3 direction);
    Engine::Vector3 GetPositionInCurrentPanel(const Engine::Node& node) const;

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ChooseCamera();
    void BindActions();
    void FollowWrist();
    void ApplyFade();

    void UpdateUIInput();
    void PointWithFingertips();
    void PointOnScreen();
    TriggerLogic* PointAlong(const Engine::Ray& ray);
    void NavigateWithGamepad();
    void OnTriggerChanged(TriggerLogic& trigger, bool hovered);

    InputMethod mActiveInput = InputMethod::Desktop;
    InputMethod mLastActiveInput = InputMethod::None;
    Engine::Ref<Engine::Camera> mUiCam;
    Engine::InputAction* mMenuUp = nullptr;
    Engine::InputAction* mMenuDown = nullptr;
    Engine::InputAction* mMenuLeft = nullptr;
    Engine::InputAction* mMenuRight = nullptr;

    /// Where the fade is heading and where it is, from 0 to `menuFadeTime`.
    float mMenuTargetTime = 0.0f;
    float mMenuActionTime = 0.0f;
    /// The scale that the scene gave the container.
    float mFullScale = 1.0f;

    std::vector<Engine::Ref<TriggerLogic>> mTriggers;
    std::vector<Engine::Ref<TriggerLogic>> mCurTriggerCache;
    Engine::Ref<TriggerLogic> mLastTrigger;
    /// The gamepad's selection, which starts from whatever a ray hit last.
    Engine::Ref<TriggerLogic> mGamePadTrigger;
};

} // namespace Brickvale
