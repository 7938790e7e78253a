#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {
class TextLabel;
}

namespace Brickvale {

class KVButtonLogic;

/// What a player may type to join by address: an IPv4 or IPv6 address, optionally with a port, as "a.b.c.d:port"
/// or "[v6]:port".
struct JoinAddress {
    std::string host;
    /// 0 stands for the transport's own port.
    uint16_t port = 0;

    static std::optional<JoinAddress> Parse(std::string_view text);
};

/// An entry of the join screen: lets the player type a host's address or an invite code, and connects to it.
class CustomIPJoinLogic final : public Engine::Component {
public:
    enum class InputType : int32_t { IP, Code };

    InputType panelType = InputType::IP;
    /// Its text is the entry.
    Engine::Ref<Engine::TextLabel> entry;
    /// Clicked when a join by address starts.
    Engine::Ref<KVButtonLogic> parentButton;

    /// A valid address is also kept in the settings.
    void EnterIP();
    void EnterCode();
    void ConnectByIP();
    void ConnectByCode();

private:
    void OnEnable() override;
    void AcceptAddress(const std::string& typed);
};

} // namespace Brickvale
