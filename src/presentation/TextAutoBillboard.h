#pragma once

#include "engine/core/Component.h"

namespace Brickvale {

/// Turns its node about the vertical axis so that the main camera can read a text on it.
class TextAutoBillboard final : public Engine::Component {
protected:
    void OnLateUpdate() override;
};

} // namespace Brickvale
