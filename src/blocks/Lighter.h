/*
 * Declares a block action that overrides just the step which places or removes at the aimed cell.
 */
#pragma once

#include "blocks/BlockAction.h"

namespace Brickvale {

/// Sets TNT alight.
class Lighter final : public BlockClass<Lighter, BlockAction> {
protected:
    bool SetOrRemoveInner(Chunk3D& ch, const Engine::Vector3& pos, const Engine::Ray& r, const Engine::RaycastHit& hit,
                          const Engine::RaycastHit& hitSub, bool addToChunk) const override;
};

} // namespace Brickvale
