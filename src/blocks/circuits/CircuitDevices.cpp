/*
 * Gives circuit devices their behaviour: consumers and toggles swap their block between powered
 * and unpowered variants, and the sensor sets its node's energy from the light.
 */
#include "blocks/circuits/CircuitDevices.h"

#include "blocks/circuits/ElectricGraph.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

Chunk3D* ElectricConsumer::Signalize(ChunkTerrain& t, const Vector3& pos, int energy, uint32_t& next) const {
    next = 0;
    Chunk3D* chunk = t.GetChunkByPos(pos);
    const uint32_t variant = (mVariant & CircuitSides::kAll) + (energy > 0 ? kPowered : 0);
    const BlockBase* target = t.materials->blockTypes.Find(ValueOfVariant(variant));
    // An unchanged state ends here, so a steady circuit writes no blocks and the caller sees null.
    if (!chunk || !target || target == this) {
        return nullptr;
    }
    // The new variant replaces the whole value, so the cell's ink has to be carried over.
    t.SetBlock(pos, BlockValue::WithInk(target->mValue, BlockValue::InkOf(t.GetBlockFull(pos))));
    target->PostSetOrRemove(*chunk, pos, true);
    next = target->mValue;
    return chunk;
}

void EB_Sensor::UpdateLogic(ChunkTerrain& t, ElectricNode& node) const {
    constexpr float kDusk = 0.2f;
    if (const Chunk3D* chunk = t.GetChunkByPos(node.Corner())) {
        const float sun = LightValue::ToColor(chunk->GetLight(node.Corner())).a;
        const float sky = Luminance(t.SkyColor);
        // Light 0.5 under a sky of 0.3 gives 0.15, which is dark enough to switch on.
        node.energyLevel = sun * sky > kDusk ? 0 : kFullEnergy;
    }
}

Chunk3D* BlockToggle::Trigger(ChunkTerrain& t, const Vector3& pos) const {
    const uint32_t ink = BlockValue::InkOf(t.GetBlockFull(pos));
    // The cell must change before the tick, which reads the source's energy from its node.
    Chunk3D* chunk = t.SetBlock(pos, BlockValue::WithInk(ValueOfVariant(mVariant ^ kPowered), ink));
    if (ElectricGraph* graph = ElectricGraph::Of(t)) {
        graph->Simulate();
    }
    return chunk;
}

} // namespace Brickvale
