#pragma once

#include "world/materials/BlockValue.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Brickvale {

class BlockBase;

/// The block type of every block value. Only the variants that exist take memory.
class BlockTable {
public:
    /// The number of block values that can have a type of their own.
    static constexpr uint32_t kSize = 1U << 21;

    /// Until the value 255 is claimed, a type without geometry answers for the unclaimed ones.
    BlockTable();

    /// The type of a block value or of a whole cell. Any number may be passed: an unclaimed one gives the type of 255.
    BlockBase& operator[](uint32_t cell) const {
        BlockBase* type = Find(cell);
        return type != nullptr ? *type : *mFallback;
    }

    /// Null when no type has claimed the value.
    BlockBase* Find(uint32_t cell) const {
        const std::vector<BlockBase*>& variants = mVariants[BlockValue::IdOf(cell)];
        const uint32_t variant = BlockValue::VariantOf(cell);
        return variant < variants.size() ? variants[variant] : nullptr;
    }

    /// `value` must be below `kSize`.
    void Set(uint32_t value, BlockBase& type);

    /// Every type that has claimed a value, by id and then by variant.
    std::vector<BlockBase*> All() const;

private:
    std::array<std::vector<BlockBase*>, BlockValue::kIdCount> mVariants;
    BlockBase* mFallback;
};

} // namespace Brickvale
