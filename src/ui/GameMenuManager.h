#pragma once

#include "engine/core/Node.h"
#include "engine/core/Singleton.h"

#include <cstdint>
#include <vector>

namespace Brickvale {

class MaterialSelectionLogic;

/// Switches the menu between its full form and the reduced ones of the tutorial and the demo.
class GameMenuManager final : public Engine::Singleton<GameMenuManager> {
public:
    enum class GameMenuMode : int32_t { None, Full, Tutorial, Demo };

    /// The entries that each mode hides.
    std::vector<Engine::Ref<Engine::Node>> tutorialDisabledGO;
    std::vector<Engine::Ref<Engine::Node>> demoDisabledGO;
    /// Shown only in the demo.
    Engine::Ref<Engine::Node> demoMenu;
    /// Is rebuilt for each mode.
    Engine::Ref<MaterialSelectionLogic> selectionLogic;

    GameMenuMode Mode() const { return mMode; }
    void SwitchMode(GameMenuMode mode);

private:
    GameMenuMode mMode = GameMenuMode::None;
};

} // namespace Brickvale
