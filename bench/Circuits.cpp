/*
 * Measures two costs of the block world: one simulation step of a large electric circuit, and the
 * building of the block catalogue. The circuit is laid cell by cell in a generated terrain,
 * outside the timed loop, and its graph is checked for completeness before timing starts. Both
 * benchmarks also check their result in each iteration, so that a run which did no real work is
 * reported as an error and not as a fast time.
 */
#include "blocks/circuits/ElectricGraph.h"
#include "content/biomes/TerrainBuilder.h"
#include "content/blocks/BlockCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "world/generators/TerrainGenBase.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

#include <benchmark/benchmark.h>

using namespace Brickvale;
using namespace Engine;

namespace {

/// A floor of 100 x 100 cells of wire, with a closed switch in one corner and a row of lamps along the far edge.
void CircuitTick10000(benchmark::State& state) {
    constexpr int kSide = 100;
    constexpr float kFloor = 9;
    constexpr size_t kFlatGenerator = 1;
    constexpr uint32_t kOnTheFloor = 1;
    constexpr uint32_t kWire = BlockValue::Make(BlockValue::kWire, kOnTheFloor);
    constexpr uint32_t kClosedSwitch = BlockValue::Make(897, kOnTheFloor + 64);
    constexpr uint32_t kLitLamp = BlockValue::Make(898, kOnTheFloor + 64);

    Application app;
    Node& root = app.GetScene().Root();
    const TerrainObjects world = AddTerrain(root, AddBlockCatalogue(root));
    ChunkTerrain& terrain = world.terrain;
    ElectricGraph& graph = ElectricGraph::AddTo(terrain);
    terrain.terrainGenerator = world.generators.at(kFlatGenerator);
    terrain.terrainGenerator->Init(terrain);
    terrain.visibilityRange = 9;
    terrain.FinishPipelineDirect();

    Vector3 cell;
    constexpr int kHalfSide = kSide / 2;
    for (int i = 0; i < kSide * kSide; ++i) {
        const int row = i / kSide;
        // The grid is centred on the origin: the first cell is (-50, 9, -50) and the last (49, 9,
        // 49). The variable outlives the loop because the last cell, the corner opposite the
        // switch, is looked up afterwards.
        cell = {static_cast<float>(i % kSide - kHalfSide), kFloor, static_cast<float>(row - kHalfSide)};
        // Gives one switch, 100 lamps in row 99, and wire in the other 9,899 cells.
        terrain.SetBlock(cell, i == 0 ? kClosedSwitch : (row == kSide - 1 ? kLitLamp : kWire));
    }
    terrain.FinishPipelineDirect();

    ElectricNode* farthest = graph.GetNode(cell, kLitLamp);
    // Each cell must have become a node of its own, 10,000 in all, or the time would be that of a
    // smaller circuit.
    if (graph.NodeCount() != kSide * kSide || !farthest) {
        state.SkipWithError("The circuit is incomplete");
        return;
    }
    for ([[maybe_unused]] auto iteration : state) {
        // Cleared in each round, so that the energy found below can only come from this step and
        // not from an earlier one.
        farthest->energyLevel = 0;
        graph.Simulate();
        if (farthest->energyLevel == 0) {
            state.SkipWithError("The far corner has no energy");
            break;
        }
    }
}
BENCHMARK(CircuitTick10000)->Unit(benchmark::kMillisecond);

/// What every start pays: the atlas, the shapes and all block types.
void BuildBlockCatalogue(benchmark::State& state) {
    for ([[maybe_unused]] auto iteration : state) {
        // Made anew for each iteration, so the time includes setting up and tearing down the
        // application.
        Application app;
        if (!AddBlockCatalogue(app.GetScene().Root()).blockTypes.Find(BlockValue::kWire)) {
            state.SkipWithError("The catalogue is incomplete");
            break;
        }
    }
}
BENCHMARK(BuildBlockCatalogue)->Unit(benchmark::kMillisecond);

} // namespace
