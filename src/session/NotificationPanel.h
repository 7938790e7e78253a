#pragma once

#include "engine/core/Component.h"
#include "engine/core/SystemTimer.h"

#include <string>

namespace Engine {
class TextLabel;
}

namespace KVCommon {
class CanvasGroupFader;
}

namespace Brickvale {

/// The short message that fades in before the player's eyes. Its node has an alpha group, and a label below it.
class NotificationPanel final : public Engine::Component {
public:
    /// Replaces the message that is showing. `seconds` counts from the end of the fade.
    void Show(std::string message, float seconds);
    bool IsShown() const;

private:
    void OnCreate() override;

    Engine::Ref<Engine::TextLabel> mLabel;
    Engine::Ref<KVCommon::CanvasGroupFader> mFader;
    Engine::SystemTimer mHideTimer;
};

} // namespace Brickvale
