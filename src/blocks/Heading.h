#pragma once

#include "engine/math/Vector.h"

#include <cstdint>

namespace Brickvale {

/// The direction codes of one block class. They differ from class to class, and are stored in worlds.
struct HeadingCodes {
    uint32_t forward; ///< +z
    uint32_t right;   ///< +x
    uint32_t left;    ///< -x
    uint32_t back;    ///< -z

    /// The code of the level axis that is nearest to `direction`. A tie goes to z.
    uint32_t Of(const Engine::Vector3& direction) const {
        if (std::abs(direction.x) > std::abs(direction.z)) {
            return direction.x > 0 ? right : left;
        }
        return direction.z > 0 ? forward : back;
    }
};

/// The level neighbours of a cell.
inline constexpr Engine::Vector3 kLevelSteps[] = {Engine::Vector3::Back(), Engine::Vector3::Left(),
                                                  Engine::Vector3::Forward(), Engine::Vector3::Right()};

} // namespace Brickvale
