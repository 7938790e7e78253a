#pragma once

#include "ui/MainMenuLogic.h"

namespace Brickvale {

/// The game's panel menus: in a game they always reopen on the game menu.
class BrickvaleMenuLogic final : public MainMenuLogic {
public:
    /// What only the owner of the running game may use.
    Engine::Ref<Engine::Node> matchOwnerSettings;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void OnMenuClosed();
};

} // namespace Brickvale
