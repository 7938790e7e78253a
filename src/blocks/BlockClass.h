#pragma once

#include "world/materials/MeshBlock.h"

namespace Brickvale {

/// The base of a concrete class of block types, which makes it copy as itself: `class Door : public BlockClass<Door>`.
template <class Self, class Base = MeshBlock>
class BlockClass : public Base {
public:
    BlockBase& CopyTo(Engine::Node& node) const override {
        return node.AddComponent<Self>(static_cast<const Self&>(*this));
    }
};

/// A mesh block that is defined entirely by its data, such as the colour of its light.
class LightBlock final : public BlockClass<LightBlock> {};

} // namespace Brickvale
