/*
 * Files block types under their id and then their variant; the table holds plain pointers and owns
 * none of the types.
 */
#include "world/materials/BlockTable.h"

#include "world/materials/BlockBase.h"

namespace Brickvale {
namespace {

BlockBase& BlankType() {
    // Static, so the fallback pointer stays valid when a table is copied, moved or replaced.
    static BlockBase blank;
    return blank;
}

} // namespace

BlockTable::BlockTable() : mFallback(&BlankType()) {}

void BlockTable::Set(uint32_t value, BlockBase& type) {
    BV_ASSERT(value < kSize);
    std::vector<BlockBase*>& variants = mVariants[BlockValue::IdOf(value)];
    const size_t variant = BlockValue::VariantOf(value);
    // Grows only, with null in the gaps: value 1070 is id 46, variant 1, so an empty row becomes
    // two long and slot 0 stays null.
    variants.resize(std::max(variants.size(), variant + 1));
    variants[variant] = &type;
    if (value == BlockValue::kFallback) {
        mFallback = &type;
    }
}

std::vector<BlockBase*> BlockTable::All() const {
    std::vector<BlockBase*> types;
    for (const std::vector<BlockBase*>& variants : mVariants) {
        std::ranges::copy_if(variants, std::back_inserter(types),
                             [](const BlockBase* type) { return type != nullptr; });
    }
    return types;
}

} // namespace Brickvale
