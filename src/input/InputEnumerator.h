#pragma once

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "engine/input/Joystick.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace Brickvale {

/// Looks every two seconds for joysticks that have come or gone.
class InputEnumerator final : public Engine::Singleton<InputEnumerator> {
public:
    /// Both carry the joystick's slot and its lower-case name. A slot that changes hands reports only the newcomer.
    Engine::Event<int, const std::string&> OnJoyStickConnected;
    Engine::Event<int, const std::string&> OnJoyStickDisconnected;

    /// When set, it lists the joysticks in the system's place.
    std::function<std::vector<std::string>()> joyEnumCB;

    /// By slot; a free slot has an empty name.
    std::vector<std::string> GetJoystickNames() const;
    /// Looks now.
    void RefreshController();

protected:
    void OnUpdate() override;

private:
    static constexpr float kCheckSeconds = 2;

    std::array<std::string, Engine::Joystick::kSlotCount> mCurrentControllers;
    float mSecondsToCheck = kCheckSeconds;
};

} // namespace Brickvale
