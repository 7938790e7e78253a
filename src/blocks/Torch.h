/*
 * Declares a block whose variant number is an index into kSupports, so reordering that array
 * changes what placed values mean.
 */
#pragma once

#include "blocks/BlockClass.h"

namespace Brickvale {

/// Stands on the floor or hangs on a wall of anything that collides.
class Torch final : public BlockClass<Torch> {
public:
    /// What each variant leans on.
    static constexpr std::array kSupports{AttachmentPoint::Bottom, AttachmentPoint::Left, AttachmentPoint::Right,
                                          AttachmentPoint::Front, AttachmentPoint::Back};

    using MeshBlock::SetOrRemove;
    // Declaring this overload would hide the inherited ones, hence the using-declaration above;
    // the shorter form does the actual writing.
    Chunk3D* SetOrRemove(ChunkTerrain& t, const Engine::Vector3& pos, const Engine::Ray& r,
                         const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub,
                         bool addToChunk) const override;
    // Passes without a chunk, as there is no neighbour to look at.
    bool IsAttachmentValid(const Chunk3D* ch, const Engine::Vector3& pos, const Engine::RaycastHit& hit,
                           const Engine::RaycastHit& hitSub) const override;
    // Ranges from 0 to 4, whatever was hit.
    uint32_t GetVariant(const Chunk3D* ch, const Engine::Vector3& pos, const Engine::Ray& r,
                        const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub) const override;
    uint32_t GetMaterialVariant(const Chunk3D* ch, const Engine::Vector3& pos, const Engine::Ray& r,
                                const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub) const override;
};

} // namespace Brickvale
