#pragma once

#include "engine/core/Ref.h"
#include "engine/gui/GuiDevice.h"

#include <string>

namespace Engine {
class NetworkManager;
}

namespace Brickvale {

/// A line at the bottom of the screen that says whom a workshop scene's session is with and how many figures are in
/// it. Main thread only.
class SessionStatusLine final : public Engine::GuiComponent {
public:
    Engine::Ref<Engine::NetworkManager> manager;
    /// The host's address as the player gave it; empty on the host.
    std::string host;

    /// What the line says now.
    std::string Text() const;

protected:
    void OnGui() override;
};

} // namespace Brickvale
