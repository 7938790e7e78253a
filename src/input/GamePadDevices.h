#pragma once

#include "engine/input/Control.h"
#include "input/KVGamePadProxy.h"

#include <memory>

namespace Brickvale {

/// The proxy that suits a joystick, by its lower-case name.
std::unique_ptr<KVGamePadProxy> CreateGamePad(int index, const std::string& nameLowerCase);

/// Any gamepad.
class GenericGamePad : public KVGamePadProxy {
public:
    /// What presses one of the proxy's buttons: nothing, a joystick button, or an axis pushed one way.
    struct Source {
        enum class Kind { None, Button, Axis };

        Kind kind = Kind::None;
        int number = 0;
        float sign = 1;
    };
    /// For `Action1` to `RightTrigger`.
    using Sources = std::array<Source, 16>;

    /// How far an axis must go to press its button.
    float analogButThreshold = 0.5f;

    explicit GenericGamePad(int index, std::string name = "wireless controller");

    bool IsRealDevice() const override { return true; }
    std::string_view ClassName() const override { return "GenericGamePad"; }
    void Update() override;

protected:
    Source& SourceOf(KVInputIdentifier identifier) { return mButtonList.at(static_cast<size_t>(identifier)); }

    Sources mButtonList;
};

/// A `GenericGamePad` under another name, for a hub's own factory to hand out.
class NewInputGamePad final : public GenericGamePad {
public:
    explicit NewInputGamePad(int index) : GenericGamePad(index, "new input controller") {}

    std::string_view ClassName() const override { return "NewInputGamePad"; }
};

/// A console's pad, which nothing on a desktop fills.
class SwitchGamePad final : public KVGamePadProxy {
public:
    bool IsRealDevice() const override { return true; }
    std::string_view ClassName() const override { return "SwitchGamePad"; }
};

/// One hand's VR controller, or a one-handed remote with a touch pad that can be clicked.
class OculusController final : public GenericGamePad {
public:
    /// With `simulateRemoteWithTouch`, the left stick of an ordinary controller stands in for a remote's touch pad.
    OculusController(int index, std::string name, bool simulateRemoteWithTouch = false);

    bool IsLeft() const { return mIsLeft; }
    std::string_view ClassName() const override { return "OculusController"; }
    void Update() override;

private:
    void ReadTouchPad();
    /// -1 or 1 while the finger is on the pad's left or right edge, else 0.
    float TouchedEdge() const;

    bool mIsLeft;
    bool mIsRemote;
    bool mSimulatesRemote;
};

/// One of a pair of motion controllers, whose buttons the system spreads over the fifth and the sixth joystick.
class PSMoveController final : public KVGamePadProxy {
public:
    PSMoveController(int index, std::string name);

    bool IsRealDevice() const override { return true; }
    std::string_view ClassName() const override { return "PSMoveController"; }
    void Update() override;

private:
    bool mIsLeft;
};

/// All joysticks read as one pad, without the hub.
namespace XboxPadInput {

/// One of `Engine::PadButton`.
Engine::ButtonState Button(int padButton);
/// One of `Engine::PadAxis`, from the joystick that pushes it furthest.
float Axis(int padAxis);

} // namespace XboxPadInput

} // namespace Brickvale
