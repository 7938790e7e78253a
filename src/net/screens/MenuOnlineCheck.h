#pragma once

#include "engine/core/Component.h"

namespace Brickvale {

class KVButtonLogic;

/// Tells the player when the network goes and comes back, ends a session that has lost it, and switches the buttons
/// that need it.
class MenuOnlineCheck final : public Engine::Component {
public:
    std::vector<Engine::Ref<KVButtonLogic>> onlineButtons;

private:
    void OnCreate() override;
    void OnAvailabilityChanged(bool available);
};

} // namespace Brickvale
