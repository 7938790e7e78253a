#pragma once

#include "engine/core/Component.h"

namespace Brickvale {

/// Marks something in the sky that twinkles, with the brightness below which it may go dark. It has no behaviour.
class Blink final : public Engine::Component {
public:
    float updateThreshold = 0.5f;
};

} // namespace Brickvale
