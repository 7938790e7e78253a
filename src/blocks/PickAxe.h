#pragma once

#include "blocks/BlockClass.h"

namespace Brickvale {

/// Removes the block that it is aimed at, by that block's own rules.
class PickAxe final : public BlockClass<PickAxe> {
public:
    bool IsTool() const override { return true; }

    Engine::Node* CreateGameObject() const override {
        return alternativeIconMesh ? &CloneAlternativeIconMesh() : nullptr;
    }

protected:
    bool SetOrRemoveInner(Chunk3D& ch, const Engine::Vector3& pos, const Engine::Ray& r, const Engine::RaycastHit& hit,
                          const Engine::RaycastHit& hitSub, bool addToChunk) const override;
};

} // namespace Brickvale
