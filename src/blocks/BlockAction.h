#pragma once

#include "blocks/BlockClass.h"

namespace Brickvale {

/// A tool that the player carries out with the first of its `chunkLocalPrefabs`.
class BlockAction : public BlockClass<BlockAction> {
public:
    enum class ActionType : uint8_t { Spawn, Projectile, Lighter };

    ActionType actionType = ActionType::Spawn;

    bool IsTool() const override { return true; }
    using MeshBlock::CreateGameObject;
    Engine::Node* CreateGameObject() const override;
};

} // namespace Brickvale
