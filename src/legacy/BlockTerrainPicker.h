#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace Brickvale {

class BlockTerrain;

/// Edits the first-generation terrain along its node's view: the left mouse button removes the block aimed at, the
/// middle one puts `placedBlock` in front of it. Main thread only.
class BlockTerrainPicker final : public Engine::Component {
public:
    Engine::Ref<BlockTerrain> terrain;
    uint32_t placedBlock = 20;
    float reach = 64;

    /// Removes the block aimed at, or places one before it. False when the ray meets no block.
    bool Edit(bool place);

protected:
    void OnUpdate() override;
};

} // namespace Brickvale
