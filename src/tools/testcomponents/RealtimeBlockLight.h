#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace Brickvale {

class BlockTerrain;
class Chunk;

/// Finds the first-generation chunk under its node each frame, where a light of its own would be shone into.
/// Main thread only.
class RealtimeBlockLight final : public Engine::Component {
public:
    Engine::Ref<BlockTerrain> testTerrain;
    /// Null where no lit chunk is held.
    Chunk* currChunk = nullptr;
    uint8_t intensity = 14;

protected:
    void OnLateUpdate() override;
};

} // namespace Brickvale
