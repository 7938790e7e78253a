#pragma once

#include "engine/core/Component.h"

namespace Engine {
class TextLabel;
}

namespace Brickvale {

/// Keeps two labels up to date with the world's clock and the player's place on the map.
class StatusUILogic final : public Engine::Component {
public:
    Engine::Ref<Engine::TextLabel> clockText;
    Engine::Ref<Engine::TextLabel> coordText;

protected:
    void OnLateUpdate() override;
};

} // namespace Brickvale
