#include "net/screens/CustomIPJoinLogic.h"

#include "engine/network/transport/Transport.h"
#include "engine/text/TextLabel.h"
#include "net/BrickvaleNetManager.h"
#include "net/KVNatPunchHUD.h"
#include "session/GameLogic.h"
#include "ui/KVButtonLogic.h"
#include "ui/KeyboardLogic.h"
#include "ui/OptionsMenu.h"

using namespace Engine;

namespace Brickvale {

void CustomIPJoinLogic::EnterIP() {
    Log::Info("EnterIP");
    GameLogic& hub = *GameLogic::Instance();
    hub.OpenKeyboardInput([this, &hub] { AcceptAddress(hub.inputText); }, TextContentType::Alphanumeric, entry->text);
    KeyboardLogic::Instance()->pointKey->SetActive(true);
}

void CustomIPJoinLogic::EnterCode() {
    Log::Info("Enter Invite Code");
    GameLogic& hub = *GameLogic::Instance();
    hub.OpenKeyboardInput([this, &hub] { entry->text = hub.inputText; }, TextContentType::Name, entry->text);
    KeyboardLogic::Instance()->pointKey->SetActive(true);
    KeyboardLogic::Instance()->maxLength = KVNatPunch::kInviteCodeLength;
}

void CustomIPJoinLogic::ConnectByIP() {
    if (entry->text.empty()) {
        Log::Error("IP Address not valid");
        return;
    }
    Uri uri = BrickvaleNetManager::Instance()->transport->ServerUri();
    uri.host = entry->text;
    Log::Info("Connect to IP : {}:{}", uri.host, uri.port);
    parentButton->Click();
    GameLogic::Instance()->JoinHostByIP(uri);
}

void CustomIPJoinLogic::ConnectByCode() {
    if (entry->text.empty()) {
        Log::Error("Code not valid");
        return;
    }
    KVNatPunchHUD::Instance()->Connect(entry->text);
}

void CustomIPJoinLogic::OnEnable() {
    if (panelType == InputType::IP) {
        entry->text = GameLogic::Instance()->optionsMenu->customConnectIP;
    }
}

void CustomIPJoinLogic::AcceptAddress(const std::string& typed) {
    GameLogic& hub = *GameLogic::Instance();
    if (!IpAddress::Parse(typed)) {
        Log::Error("IP Address not valid");
        hub.ShowNotification("IP Address not valid", GameLogic::kNoticeSeconds, true);
        return;
    }
    entry->text = typed;
    hub.optionsMenu->customConnectIP = typed;
    hub.optionsMenu->Save();
}

} // namespace Brickvale
