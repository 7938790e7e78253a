#pragma once

#include "engine/core/Component.h"
#include "engine/input/Key.h"

#include <optional>
#include <string>

namespace Brickvale {

/// A key of the on-screen keyboard. It types the text of the label on its node's first child.
class VirtualKeyLogic final : public Engine::Component {
public:
    /// Its counterpart on a physical keyboard, where that is not named like the label.
    std::optional<Engine::Key> kc;

    const std::string& GetKeyString() const;
    std::optional<Engine::Key> GetKeyCode() const;
    void OnPressVKL() const;
};

} // namespace Brickvale
