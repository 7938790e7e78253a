#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace Brickvale {

/// Logs each frame how the game judges the cell at its node for building. Main thread only.
class BlockTest final : public Engine::Component {
public:
    enum class TestMethod : int32_t { EvalPos = 0, ShowVertexLightValues = 1 };

    TestMethod testMethod = TestMethod::EvalPos;

protected:
    void OnUpdate() override;
};

} // namespace Brickvale
