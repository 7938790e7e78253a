#include "world/terrain/ConversionMapping.h"

#include "engine/core/Node.h"
#include "world/materials/Materials.h"

namespace Brickvale::ConversionMapping {

namespace {

/// The direction used to be one bit from bit 8 on, and is now a number there. The first two directions agree.
constexpr int kDirectionShift = 8;
constexpr uint32_t kFirstChangedVariant = 3U << kDirectionShift;

uint32_t OldVariant(uint32_t variant) {
    const uint32_t direction = variant >> kDirectionShift;
    return (1U << (kDirectionShift + direction - 1)) + variant % (1U << kDirectionShift);
}

} // namespace

Map CreateMapping(const Materials& materials) {
    constexpr uint32_t kVariantCount = Materials::MAXMATERIALS / BlockValue::kIdCount;
    Map mapping;
    for (const BlockBase* type : materials.GetNode().GetComponentsInChildren<BlockBase>(Engine::Inactive::Include)) {
        if (type->IsFacing() && type->mVariant >= kFirstChangedVariant && type->mVariant < kVariantCount) {
            mapping[BlockValue::Make(type->mBlockID, OldVariant(type->mVariant))] =
                BlockValue::Make(type->mBlockID, type->mVariant);
        }
    }
    return mapping;
}

} // namespace Brickvale::ConversionMapping
