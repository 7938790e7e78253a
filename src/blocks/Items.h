#pragma once

#include "blocks/BlockClass.h"

namespace Brickvale {

/// A type that stands for scene objects. Its icon is drawn from `alternativeIconMesh` and is never cached.
class ItemBlock : public MeshBlock {
public:
    void CreateIconTexture() override;
};

/// Puts its templates at the very point that was aimed at, and leaves the cell alone.
class Animal final : public BlockClass<Animal, ItemBlock> {
protected:
    bool SetOrRemoveInner(Chunk3D& ch, const Engine::Vector3& pos, const Engine::Ray& r, const Engine::RaycastHit& hit,
                          const Engine::RaycastHit& hitSub, bool addToChunk) const override;
};

/// A loose object. It cannot be placed by aiming.
class Objects final : public BlockClass<Objects, ItemBlock> {
public:
    /// Throws `std::logic_error`.
    using MeshBlock::SetOrRemove;
    Chunk3D* SetOrRemove(ChunkTerrain& t, const Engine::Vector3& pos, const Engine::Ray& r,
                         const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub,
                         bool addToChunk) const override;
};

} // namespace Brickvale
