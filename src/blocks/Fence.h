#pragma once

#include "blocks/BlockClass.h"
#include "blocks/Heading.h"

namespace Brickvale {

/// Links to the fences and solid blocks beside it. Variant: one bit for each link.
class Fence final : public BlockClass<Fence> {
public:
    static constexpr HeadingCodes kLinks{.forward = 1, .right = 8, .left = 2, .back = 4};

protected:
    bool SetOrRemoveInner(Chunk3D& ch, const Engine::Vector3& pos, const Engine::Ray& r, const Engine::RaycastHit& hit,
                          const Engine::RaycastHit& hitSub, bool addToChunk) const override;
};

} // namespace Brickvale
