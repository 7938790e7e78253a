#pragma once

#include "engine/core/Component.h"

namespace Engine {
class TextLabel;
}

namespace Brickvale {

class KVButtonLogic;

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
