#pragma once

#include "engine/core/Bytes.h"
#include "engine/math/Color.h"
#include "engine/math/KeyCurve.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TerrainGenerators {

/// One kind of country.
struct BiomeMapping {
    std::string name;
    /// Its colour in the biome map.
    Engine::Color col;
    /// From the noise's height above the water, in 0..1, to the land's, as a share of the generator's height range.
    Engine::KeyCurve filter = Engine::KeyCurve::Linear(0, 0, 1, 1);
    /// Blueprint records.
    std::vector<Engine::Bytes> treePrefabsBDC;
    /// The surface block.
    uint32_t biomeMaterial = 2;
};

} // namespace TerrainGenerators
