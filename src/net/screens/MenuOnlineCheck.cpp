#include "net/screens/MenuOnlineCheck.h"

#include "net/BrickvaleNetManager.h"
#include "session/GameLogic.h"
#include "ui/KVButtonLogic.h"

namespace Brickvale {

void MenuOnlineCheck::OnCreate() {
    BrickvaleNetManager::Instance()->NetAvailabilityChanged.Subscribe(*this, &MenuOnlineCheck::OnAvailabilityChanged);
}

void MenuOnlineCheck::OnAvailabilityChanged(bool available) {
    GameLogic& hub = *GameLogic::Instance();
    hub.ShowNotification(available ? "Network has been restored" : "Network is unavailable", GameLogic::kNoticeSeconds,
                         true);
    // A host needs no network to go on with its world, and leaving would throw away what is not saved.
    const bool hostsAWorld = hub.IsNetworkServer() && hub.gameScene->IsActive();
    if (!available && hub.IsNetworkActive() && !hostsAWorld) {
        hub.GotoMain(true);
    }
    for (KVButtonLogic* button : onlineButtons) {
        button->SetAvailable(available);
    }
}

} // namespace Brickvale
