#pragma once

#include "blocks/BlockClass.h"
#include "blocks/Heading.h"

namespace Brickvale {

/// A flat decoration. Variant: one bit for each wall that it clings to, or `kOnCeiling` and the builder's heading.
class Decal final : public BlockClass<Decal> {
public:
    static constexpr HeadingCodes kSides{.forward = 1, .right = 2, .left = 4, .back = 8};
    static constexpr uint32_t kOnCeiling = 16;

    bool IsAttachmentValid(const Chunk3D* ch, const Engine::Vector3& pos, const Engine::RaycastHit& hit,
                           const Engine::RaycastHit& hitSub) const override;
    uint32_t GetMaterialVariant(const Chunk3D* ch, const Engine::Vector3& pos, const Engine::Ray& r,
                                const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub) const override;

protected:
    bool SetOrRemoveInner(Chunk3D& ch, const Engine::Vector3& pos, const Engine::Ray& r, const Engine::RaycastHit& hit,
                          const Engine::RaycastHit& hitSub, bool addToChunk) const override;

private:
    bool IsAttachmentValidInner(const Chunk3D& ch, const Engine::Vector3& pos) const;
};

} // namespace Brickvale
