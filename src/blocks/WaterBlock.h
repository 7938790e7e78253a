#pragma once

#include "blocks/BlockClass.h"

namespace Brickvale {

/// Still water. A cell that is placed under air is a surface, which does not fill it quite.
class WaterBlock final : public BlockClass<WaterBlock> {
public:
    static constexpr uint32_t kSurfaceVariant = 1;
    static constexpr float kSurfaceHeight = 0.9f;

    bool IsPointInside(const Engine::Vector3& position) const override;

protected:
    bool SetOrRemoveInner(Chunk3D& ch, const Engine::Vector3& pos, const Engine::Ray& r, const Engine::RaycastHit& hit,
                          const Engine::RaycastHit& hitSub, bool addToChunk) const override;
};

} // namespace Brickvale
