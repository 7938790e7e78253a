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
    if (!available && hub.IsNetworkActive()) {
        hub.GotoMain(true);
    }
    for (KVButtonLogic* button : onlineButtons) {
        button->SetAvailable(available);
    }
}

} // namespace Brickvale
