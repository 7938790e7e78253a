#include "net/screens/CustomIPJoinLogic.h"

#include "engine/network/transport/Transport.h"
#include "engine/text/TextLabel.h"
#include "net/BrickvaleNetManager.h"
#include "net/KVNatPunchHUD.h"
#include "session/GameLogic.h"
#include "ui/KVButtonLogic.h"
#include "ui/KeyboardLogic.h"
#include "ui/OptionsMenu.h"

#include <charconv>

using namespace Engine;

namespace Brickvale {

std::optional<JoinAddress> JoinAddress::Parse(std::string_view text) {
    if (IpAddress::Parse(text)) {
        return JoinAddress{std::string(text), 0};
    }
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view host = text.substr(0, colon);
    const std::string_view portText = text.substr(colon + 1);
    const bool bracketed = host.starts_with('[') && host.ends_with(']');
    if (bracketed) {
        host = host.substr(1, host.size() - 2);
    }
    // Without brackets, the colons of an IPv6 address leave no room for a port.
    const std::optional<IpAddress> address = IpAddress::Parse(host);
    if (!address || address->IsV4() == bracketed || portText.empty()) {
        return std::nullopt;
    }
    uint16_t port = 0;
    const auto [stop, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (error != std::errc() || stop != portText.data() + portText.size() || port == 0) {
        return std::nullopt;
    }
    return JoinAddress{std::string(host), port};
}

void CustomIPJoinLogic::EnterIP() {
    Log::Info("EnterIP");
    GameLogic& hub = *GameLogic::Instance();
    hub.OpenKeyboardInput([this, &hub] { AcceptAddress(hub.inputText); }, TextContentType::Alphanumeric, entry->text);
    KeyboardLogic& keyboard = *KeyboardLogic::Instance();
    keyboard.pointKey->SetActive(true);
    // Its other layout holds the colon of a port.
    keyboard.switchKey->SetActive(true);
}

void CustomIPJoinLogic::EnterCode() {
    Log::Info("Enter Invite Code");
    GameLogic& hub = *GameLogic::Instance();
    hub.OpenKeyboardInput([this, &hub] { entry->text = hub.inputText; }, TextContentType::Name, entry->text);
    KeyboardLogic::Instance()->pointKey->SetActive(true);
    KeyboardLogic::Instance()->maxLength = KVNatPunch::kInviteCodeLength;
}

void CustomIPJoinLogic::ConnectByIP() {
    const std::optional<JoinAddress> address = JoinAddress::Parse(entry->text);
    if (!address) {
        Log::Error("IP Address not valid");
        return;
    }
    Uri uri = BrickvaleNetManager::Instance()->transport->ServerUri();
    uri.host = address->host;
    if (address->port != 0) {
        uri.port = address->port;
    }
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
    if (!JoinAddress::Parse(typed)) {
        Log::Error("IP Address not valid");
        hub.ShowNotification("IP Address not valid", GameLogic::kNoticeSeconds, true);
        return;
    }
    entry->text = typed;
    hub.optionsMenu->customConnectIP = typed;
    hub.optionsMenu->Save();
}

} // namespace Brickvale
