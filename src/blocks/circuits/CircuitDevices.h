#pragma once

#include "blocks/circuits/ElectricsBlock.h"

namespace Brickvale {

/// Swaps itself for its powered variant while energy reaches it.
class ElectricConsumer final : public BlockClass<ElectricConsumer, ElectricsBlock> {
public:
    Chunk3D* Signalize(ChunkTerrain& t, const Engine::Vector3& pos, int energy, uint32_t& next) const override;
};

/// A source that is on in the dark.
class EB_Sensor final : public BlockClass<EB_Sensor, ElectricsBlock> {
public:
    void UpdateLogic(ChunkTerrain& t, ElectricNode& node) const override;
};

/// A source that is switched by using it. Its node takes the `energyLevel` of whichever variant is in the cell.
class BlockToggle final : public BlockClass<BlockToggle, ElectricsBlock> {
public:
    bool IsTrigger() const override { return true; }
    Chunk3D* Trigger(ChunkTerrain& t, const Engine::Vector3& pos) const override;
    void UpdateLogic(ChunkTerrain&, ElectricNode&) const override {}
};

} // namespace Brickvale
