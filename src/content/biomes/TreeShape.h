#pragma once

#include "engine/math/Vector.h"
#include "world/generators/Blueprint.h"

#include <cstdint>
#include <vector>

namespace Brickvale {

/// The recipe of a tree, as if turned on a lathe. Positions count from the cell in which it takes root.
struct TreeShape {
    /// A stack of round layers of leaves.
    struct Crown {
        /// The middle of the lowest layer.
        Engine::Vector3Int base;
        /// From the bottom up.
        std::vector<float> radii;
    };

    uint32_t trunk = 0;
    uint32_t leaves = 0;
    int trunkHeight = 0;
    /// Further cells of the trunk's block.
    std::vector<Engine::Vector3Int> branches;
    std::vector<Crown> crowns;

    /// The rims of the crowns are frayed, the same way every time, so that each quarter turn looks different.
    Blueprint Grow() const;
};

} // namespace Brickvale
