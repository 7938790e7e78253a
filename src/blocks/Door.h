#pragma once

#include "blocks/BlockClass.h"
#include "blocks/Heading.h"

namespace Brickvale {

/// Two cells high; opens and closes when used. Variant: bits 0-1 where the builder looked, and the flags below.
class Door final : public BlockClass<Door> {
public:
    static constexpr HeadingCodes kHeadings{.forward = 3, .right = 2, .left = 1, .back = 0};
    static constexpr uint32_t kHeadingMask = 3;
    static constexpr uint32_t kOpen = 4;
    static constexpr uint32_t kUpper = 16;
    /// A door of the same kind stood to its left, so it is hinged on the right.
    static constexpr uint32_t kPaired = 32;

    bool IsTrigger() const override { return true; }
    Chunk3D* Trigger(ChunkTerrain& t, const Engine::Vector3& pos) const override;
    void NeighbourChanged(Chunk3D& ch, const Engine::Vector3& pos, AttachmentPoint neighbourSide,
                          const BlockBase& newNeighbour) const override;
    uint32_t GetVariant(const Chunk3D* ch, const Engine::Vector3& pos, const Engine::Ray& r,
                        const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub) const override;
    uint32_t GetMaterialVariant(const Chunk3D* ch, const Engine::Vector3& pos, const Engine::Ray& r,
                                const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub) const override;

protected:
    bool SetOrRemoveInner(Chunk3D& ch, const Engine::Vector3& pos, const Engine::Ray& r, const Engine::RaycastHit& hit,
                          const Engine::RaycastHit& hitSub, bool addToChunk) const override;

private:
    Engine::Vector3 OtherHalf(const Engine::Vector3& pos) const;
};

} // namespace Brickvale
