/*
 * Returns to the game menu whenever the floating container is hidden during a game, and shows the
 * owner settings only while the player owns the game.
 */
#include "ui/BrickvaleMenuLogic.h"

#include "session/GameLogic.h"
#include "ui/FloatingMenuLogic.h"

namespace Brickvale {

void BrickvaleMenuLogic::OnStart() {
    Init();
    FloatingMenuLogic::Instance()->MenuClosed.Subscribe(*this, &BrickvaleMenuLogic::OnMenuClosed);
}

void BrickvaleMenuLogic::OnUpdate() {
    if (matchOwnerSettings) {
        matchOwnerSettings->SetActive(GameLogic::Instance()->IsGameOwner());
    }
}

void BrickvaleMenuLogic::OnMenuClosed() {
    if (GameLogic::Instance()->InGame()) {
        ShowPanel("GameMenu");
    }
}

} // namespace Brickvale
