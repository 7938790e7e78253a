#pragma once

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace Brickvale {

class BlockTerrain;

/// Edits the first-generation terrain along its node's view: the left mouse button removes the block aimed at, the
/// middle one puts `placedBlock` in front of it, and B throws a `ball`. Main thread only.
class BlockTerrainPicker final : public Engine::Component {
public:
    Engine::Ref<BlockTerrain> terrain;
    uint32_t placedBlock = 20;
    float reach = 64;
    /// Made at the node's root, in front of the view.
    Engine::Template ball;
    /// Blocks a second.
    float throwSpeed = 8;

    /// The new ball, or null without a template.
    Engine::Node* Throw();

    /// Removes the block aimed at, or places one before it. False when the ray meets no block.
    bool Edit(bool place);

protected:
    void OnUpdate() override;
};

} // namespace Brickvale
