#pragma once

#include "blocks/BlockClass.h"

namespace Brickvale {

/// Paints a block with the ink that is its own variant. Of its model, the part named "paint" shows the ink.
class InkTool final : public BlockClass<InkTool> {
public:
    bool IsTool() const override { return true; }
    using MeshBlock::CreateGameObject;
    Engine::Node* CreateGameObject() const override;
    void CreateIconTexture() override;

    /// Never refuses, and tells no neighbour.
    using MeshBlock::SetOrRemove;
    Chunk3D* SetOrRemove(ChunkTerrain& t, const Engine::Vector3& pos, const Engine::Ray& r,
                         const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub,
                         bool addToChunk) const override;

protected:
    bool SetOrRemoveInner(Chunk3D& ch, const Engine::Vector3& pos, const Engine::Ray& r, const Engine::RaycastHit& hit,
                          const Engine::RaycastHit& hitSub, bool addToChunk) const override;
};

} // namespace Brickvale
