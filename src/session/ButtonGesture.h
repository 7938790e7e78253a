#pragma once

#include "engine/core/Ref.h"

namespace Engine {
class InputAction;
}

namespace Brickvale {

/// Reads a button that aims while it is held and acts when it is let go. However short the click, it ends in a later
/// frame than it began in, so that there is a frame to aim in.
class ButtonGesture {
public:
    void Bind(Engine::InputAction& action);
    /// Once a frame.
    void Poll();

    /// When both hold, one click has ended and then the next has begun.
    bool Began() const { return mBegan; }
    bool Ended() const { return mEnded; }
    bool IsHeld() const { return mHeld; }
    bool IsFromMouse() const;

private:
    Engine::Ref<Engine::InputAction> mAction;
    bool mBegan = false;
    bool mEnded = false;
    bool mHeld = false;
};

} // namespace Brickvale
