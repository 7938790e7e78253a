#pragma once

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "input/KVGamePadProxy.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Engine {
class Input;
}

namespace Brickvale {

/// The mouse, with the movement keys as its left stick.
struct KVMouseProxy {
    /// Pixels from the bottom left.
    Engine::Vector2 lastMousePos;
    /// This frame's motion, in tens of pixels.
    Engine::Vector2 moveDelta;
    /// This frame's notches, times ten.
    int wheelDelta = 0;
    Engine::Vector2 leftStick;
    /// Left, right and middle.
    std::array<KVGamePadButton, 3> button;

    const KVGamePadButton& Left() const { return button[0]; }
    const KVGamePadButton& Right() const { return button[1]; }

    void Update(const Engine::Input& input);
};

/// Gives every joystick a proxy, and merges those that are assigned into four player slots and one proxy for all input.
/// It assigns none by itself. It needs the `Input` device, and an `InputEnumerator` to learn of joysticks.
class InputSimplifier final : public Engine::Singleton<InputSimplifier> {
public:
    enum class InputMethod { None, Desktop, Touch, Gamepad };
    using GamePadFactory = std::function<std::unique_ptr<KVGamePadProxy>(int index, const std::string& nameLowerCase)>;

    static constexpr size_t kPlayerSlotCount = 4;

    Engine::Event<> OnInputChanged;
    /// Both carry slot 0 and the device, which is freed after it has disconnected.
    Engine::Event<int, KVGamePadProxy&> OnGamepadConnected;
    Engine::Event<int, KVGamePadProxy&> OnGamepadDisconnected;

    /// A left click counts as a touch, and the cursor stays free.
    bool simulateTouches = false;
    bool lockCursor = true;
    /// The mouse belongs to a menu: the cursor is free and the mouse proxy rests. It follows the floating menu.
    bool guiMode = false;
    float deadZone = 0.2f;
    /// When set, it makes the proxies in place of `CreateGamePad`.
    GamePadFactory gamePadFactory;

    KVMouseProxy mouse;
    KVGamePadProxy keyboard{"Keyboard"};
    std::array<KVGamePadProxy, kPlayerSlotCount> playerSlots;
    KVGamePadProxy allInput{"AllInput"};

    /// A player's slot, or all input for a negative index. Throws `std::out_of_range`.
    const KVGamePadProxy& Controller(int controllerIndex) const;

    bool IsPaused() const { return mPaused; }
    /// Pausing lets go of everything at once.
    void SetPaused(bool paused);

    InputMethod ActiveInput() const { return mActiveInput; }
    void SetActiveInput(InputMethod method);

    /// Takes a connected device or `keyboard`, out of whichever slot had it. Throws `std::out_of_range`.
    void AssignGamePadToPlayerSlot(KVGamePadProxy& gamePad, int playerSlot);

protected:
    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Connect(int index, const std::string& name);
    void Disconnect(int index, const std::string& name);
    void ReadMouseAndKeyboard(const Engine::Input& input);
    void MergeSlots();

    /// By joystick slot.
    std::map<int, std::unique_ptr<KVGamePadProxy>> mDevices;
    std::array<std::vector<KVGamePadProxy*>, kPlayerSlotCount> mAssigned;
    InputMethod mActiveInput = InputMethod::None;
    bool mPaused = false;
};

} // namespace Brickvale
