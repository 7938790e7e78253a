#pragma once

#include "engine/math/Vector.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Brickvale {

struct KVGamePadButton {
    /// Held now.
    bool isPressed = false;
    /// Went down this frame.
    bool isTriggered = false;
    /// Went up this frame.
    bool isReleased = false;

    /// Takes this frame's state, and derives the edges from the last frame's.
    void Set(bool down) { *this = {down, down && !isPressed, !down && isPressed}; }
    void Merge(const KVGamePadButton& other);
    void Reset() { *this = {}; }

    bool operator==(const KVGamePadButton&) const = default;
};

/// Up to `None`, the buttons of a `KVGamePadProxy`. The identifiers beyond name no button, and are never held.
enum class KVInputIdentifier : int32_t {
    // clang-format off
    Action1, Action2, Action3, Action4, Start, Menu, LeftStickButton, RightStickButton,
    DPadLeft, DPadRight, DPadDown, DPadUp, LeftBumper, RightBumper, LeftTrigger, RightTrigger,
    LeftStickLeft, LeftStickRight, LeftStickDown, LeftStickUp,
    RightStickLeft, RightStickRight, RightStickDown, RightStickUp,
    Command, Back, Select, System, Options, Pause, Share, Home,
    View, None = View,
    TiltX, TiltY, TiltZ, ScrollWheel, TouchPadTap, TouchPadXAxis, TouchPadYAxis,
    Analog0, Analog19 = Analog0 + 19, Button0, Button19 = Button0 + 19,
    Count
    // clang-format on
};

/// Two sticks and a set of buttons: a device, a player's slot that merges devices, or the merge of all slots.
class KVGamePadProxy {
public:
    static constexpr size_t kButtonCount = static_cast<size_t>(KVInputIdentifier::None) + 1;

    /// The length below which a stick reads as centred. `InputSimplifier` sets it for all proxies.
    inline static float deadZone = 0.2f;

    /// x right and y up, each nominally from -1 to 1.
    Engine::Vector2 leftStick;
    Engine::Vector2 rightStick;
    Engine::Vector2 touchpad;
    std::array<KVGamePadButton, kButtonCount> button;
    /// How far a stick must go to press its direction's button.
    float digitalThreshold = 0.4f;
    bool interpretLeftAnalogAlsoDigital = true;

    explicit KVGamePadProxy(std::string name = "undefined", int index = -1) : mName(std::move(name)), mIndex(index) {}
    virtual ~KVGamePadProxy() = default;

    /// Takes the dead zone out of a stick, so that its length rises from 0 at the zone's edge.
    static Engine::Vector2 GetProcessedStickInput(Engine::Vector2 raw);

    const std::string& GamePadName() const { return mName; }
    /// The joystick's slot, or -1.
    int GamePadIndex() const { return mIndex; }
    virtual bool IsRealDevice() const { return false; }
    virtual std::string_view ClassName() const { return "KVGamePadProxy"; }

    /// Any identifier; one that names no button is at rest.
    const KVGamePadButton& Button(KVInputIdentifier identifier) const;
    /// All buttons merged into one.
    KVGamePadButton AnyKey() const;

    /// The step of one frame. A device reads its joystick first.
    virtual void Update() { ProcessInputToDigital(); }
    void Reset();
    /// Adds the other's sticks and merges in its buttons.
    void Merge(const KVGamePadProxy& other);
    /// Sets the eight direction buttons from the sticks.
    void ProcessInputToDigital();

    /// The identifier must name a button.
    KVGamePadButton& operator[](KVInputIdentifier identifier) { return button.at(static_cast<size_t>(identifier)); }

private:
    void SetDirectionButtons(KVInputIdentifier left, Engine::Vector2 stick, Engine::Vector2 lastStick);

    std::string mName;
    int mIndex;
    Engine::Vector2 mLastLeftStick;
    Engine::Vector2 mLastRightStick;
};

} // namespace Brickvale
