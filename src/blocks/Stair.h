#pragma once

#include "blocks/BlockClass.h"
#include "blocks/Heading.h"

namespace Brickvale {

/// Stairs and slopes. They rise away from the builder, and form corners with those of their kind that already stand.
/// Variant: bits 0-1 the heading or, for the three kinds of corner, bit 0 "towards -z" and bit 1 "towards -x".
class Stair final : public BlockClass<Stair> {
public:
    static constexpr HeadingCodes kHeadings{.forward = 0, .right = 1, .left = 2, .back = 3};
    static constexpr uint32_t kHeadingMask = 3;
    static constexpr uint32_t kUpsideDown = 4;
    static constexpr uint32_t kOuterCorner = 8;
    static constexpr uint32_t kInnerCorner = 16;
    /// Slopes only, and never upside down: an upright wedge in the corner between two walls.
    static constexpr uint32_t kWedge = 24;

    uint32_t GetVariant(const Chunk3D* ch, const Engine::Vector3& pos, const Engine::Ray& r,
                        const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub) const override;
    uint32_t GetMaterialVariant(const Chunk3D* ch, const Engine::Vector3& pos, const Engine::Ray& r,
                                const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub) const override;

protected:
    bool SetOrRemoveInner(Chunk3D& ch, const Engine::Vector3& pos, const Engine::Ray& r, const Engine::RaycastHit& hit,
                          const Engine::RaycastHit& hitSub, bool addToChunk) const override;

private:
    uint32_t JoinNeighbours(const ChunkTerrain& t, const Engine::Vector3& pos, uint32_t heading) const;
};

} // namespace Brickvale
