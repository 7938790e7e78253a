#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "input/KVGamePadProxy.h"

#include <optional>

namespace Brickvale {

struct ClickedEventArgs {
    KVInputIdentifier button;
    /// In fractions of the screen; its middle for a button.
    Engine::Vector3 pos{0.5f, 0.5f, 0};
};

/// Turns four buttons of one player, and the two mouse buttons, into presses and clicks. The primary and the secondary
/// action repeat their click while held for long, and then report `abortAction` when let go.
class InputActionHandler final : public Engine::Component {
public:
    /// Every frame while an action's button is held. Without a subscriber here, no press ever becomes a long one.
    Engine::Event<const ClickedEventArgs&> Pressed;
    Engine::Event<const ClickedEventArgs&> Clicked;

    /// A player's slot, or negative for all input.
    int controllerIndex = -1;
    KVInputIdentifier primaryAction = KVInputIdentifier::Action1;
    KVInputIdentifier secondaryAction = KVInputIdentifier::Action1;
    KVInputIdentifier tertiaryAction = KVInputIdentifier::None;
    KVInputIdentifier action4 = KVInputIdentifier::LeftTrigger;
    KVInputIdentifier abortAction = KVInputIdentifier::None;
    /// Seconds.
    float secondaryModeThresholdTime = 0.5f;
    float secondaryModeRepeatTime = 0.25f;

    /// A finger that is being held, in pixels. While `activated` and not `canceled`, it repeats the secondary action.
    std::optional<Engine::Vector2> touch;
    bool activated = true;
    bool canceled = false;

protected:
    void OnUpdate() override;

private:
    struct Hold {
        float seconds = 0;
        bool isLong = false;
    };

    void Extend(Hold& hold) const;
    bool TakeRepeat(Hold& hold) const;
    void UpdateHeldTouch();

    Hold mPrimaryHold;
    Hold mSecondaryHold;
    Hold mTouchHold;
};

} // namespace Brickvale
