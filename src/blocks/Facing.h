#pragma once

#include "blocks/BlockClass.h"

namespace Brickvale {

/// A block that points somewhere. Variant: bits 0-7 the kind, bits 8-10 the direction. It never falls: its support is
/// tested only when it is placed.
class Facing final : public BlockClass<Facing> {
public:
    enum class Direction : uint32_t { Down, Forward, Right, Left, Back, Up };

    static constexpr uint32_t kKindCount = 256;

    /// Without it the direction is always `Down`.
    bool facing = true;
    /// It points into the face that was aimed at, instead of where the builder looks.
    bool supportVertical = false;
    /// A piece with something on top of it turns into the kind `baseVariant`.
    bool supportStacking = false;
    uint32_t baseVariant = 0;

    static constexpr uint32_t VariantOf(uint32_t kind, Direction direction) {
        return kind + kKindCount * static_cast<uint32_t>(direction);
    }

    bool IsFacing() const override { return true; }
    bool IsAttachmentValid(const Chunk3D* ch, const Engine::Vector3& pos, const Engine::RaycastHit& hit,
                           const Engine::RaycastHit& hitSub) const override;
    uint32_t GetMaterialVariant(const Chunk3D* ch, const Engine::Vector3& pos, const Engine::Ray& r,
                                const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub) const override;

protected:
    bool SetOrRemoveInner(Chunk3D& ch, const Engine::Vector3& pos, const Engine::Ray& r, const Engine::RaycastHit& hit,
                          const Engine::RaycastHit& hitSub, bool addToChunk) const override;

private:
    uint32_t Kind() const { return mVariant % kKindCount; }
    Direction DirectionOf(const Engine::Ray& r, const Engine::RaycastHit& hit) const;
    bool CanStand(const Chunk3D& ch, const Engine::Vector3& pos, Direction direction) const;
    uint32_t CellFor(const ChunkTerrain& t, const Engine::Vector3& pos, Direction direction) const;
    void Remove(ChunkTerrain& t, const Engine::Vector3& pos) const;
};

} // namespace Brickvale
