#pragma once

#include "content/blocks/BlockCatalogue.h"
#include "legacy/BlockTerrain.h"
#include "support/EngineTest.h"
#include "world/materials/Materials.h"

namespace Testing {

/// A first-generation terrain on the game's block catalogue, stepped on the test's thread unless a test asks for
/// workers. Its target stands at the origin.
class LegacyTest : public EngineTest {
protected:
    LegacyTest();

    /// Initialises the terrain with a generator, and steps until it is idle.
    void Start(Brickvale::TerrainGenerationType generator, int range = 1, bool workers = false);
    /// Steps frames until nothing is left to load; false if that takes too long.
    [[nodiscard]] bool Settle(int maxFrames = 2000);
    /// Writes a cell and lets the pipeline take it up.
    void Put(Engine::Vector3 position, uint32_t cell);
    /// A channel of the light at a world position, whose chunk must be held.
    int LightAt(Engine::Vector3 position, int channel) const;

    Brickvale::Materials& materials;
    Engine::Node& target;
    Brickvale::BlockTerrain& terrain;
};

} // namespace Testing
